#include "core/data_module.h"

#include "core/local_settings.h"
#include "platform/failure.h"
#include "platform/messages.h"
#include "platform/program_location.h"
#include "platform/single_instance.h"

#include <QCoreApplication>

namespace {

TFrmDM* current = nullptr;

std::unique_ptr<DbBackend> ServiceBackend(const ServiceProfile& profile) {
    return DbBackend::ForService(profile.Backend,
                                 ProgramLocation::ProgramFolder() + QStringLiteral("DATA/service"));
}

ConnectionSettings ServiceSettings(const ServiceProfile& profile, const QString& database) {
    return {database, profile.SqlHost, profile.SqlUser, profile.SqlPassword, profile.SqlPort};
}

} // namespace

TFrmDM::TFrmDM(const ServiceProfile& profile, QObject* parent)
    : QObject(parent), KUVCRMDB(QStringLiteral("KUVCRMDB"), ServiceBackend(profile)),
      KUVORDERDB(QStringLiteral("KUVORDERDB"), ServiceBackend(profile)),
      SQLITEDB(QStringLiteral("SQLITEDB"), DbBackend::SqliteFile()), QLOGIN(KUVCRMDB),
      ZQuery1(KUVCRMDB), ZQuery2(KUVCRMDB), ZQuery3(KUVCRMDB), QZEVPUB(KUVCRMDB),
      R_QUERY3(KUVCRMDB), QKUVCUSTOMER(KUVORDERDB), QKUVGONGJI(KUVORDERDB), QVERSION(KUVORDERDB),
      Q_SQLLITE(SQLITEDB), profile_(profile),
      singleInstance_(new SingleInstance(ProgramLocation::ProgramFolder(), this)) {
    ConnectionSettings company = ServiceSettings(profile, QStringLiteral("KUVSALE"));
    company.ReadHost = profile.SqlReadHost;
    KUVCRMDB.setSettings(company);
    KUVCRMDB.setHourglass(true);
    const StoreTimeouts timeouts{profile.LockTimeout, profile.StatementTimeout,
                                 profile.ConnectTimeout};
    KUVCRMDB.setTimeouts(timeouts);
    KUVORDERDB.setTimeouts(timeouts);
    SQLITEDB.setTimeouts(timeouts);
    KUVORDERDB.setSettings(ServiceSettings(profile, QStringLiteral("KUVORDER")));
    KUVORDERDB.setHourglass(true);
    connect(singleInstance_, &SingleInstance::showRequested, this, &TFrmDM::showRequested);
    current = this;
}

TFrmDM::~TFrmDM() {
    DataModuleDestroy();
    if (current == this)
        current = nullptr;
}

TFrmDM& TFrmDM::instance() {
    Q_ASSERT(current);
    return *current;
}

bool TFrmDM::DataModuleCreate() {
    // The SQL Server client alias of the Windows client library has no counterpart here: the
    // connections are given host and port directly.
    try {
        KUVORDERDB.open();
    } catch (const Failure& error) {
        // A full server would refuse the login's connections as well: the user is told once
        // and starts again later.
        if (error.kind() == Failure::Kind::ServerFull) {
            Messages::instance().error(QStringLiteral("에러"), error.message(), error.details());
            return false;
        }
        Messages::instance().error(
            QStringLiteral("에러"),
            QStringLiteral("[고객 통합관리시스템] 연결설정에 실패하였습니다."));
    }
    if (IsAlreadyRunning(QCoreApplication::applicationName()) &&
        !VarSaveReadBool(QStringLiteral("duplication"), false)) {
        Messages::instance().information(QStringLiteral(
            "현재 고객통합관리시스템 프로그램이 실행중입니다.\r\r프로그램을 종료합니다."));
        return false;
    }
    return true;
}

void TFrmDM::DataModuleDestroy() {
    KUVORDERDB.close();
    KUVCRMDB.close();
    SQLITEDB.close();
}

bool TFrmDM::ConnectCrm(const QString& database, const QString& host, const QString& user,
                        const QString& password, int port) {
    KUVCRMDB.close();
    // The standby of the service's server serves the searches of a company on that server; a
    // company on a server of its own reads there alone.
    const bool onServiceServer = host == profile_.SqlHost && port == profile_.SqlPort;
    KUVCRMDB.setSettings(
        {database, host, user, password, port, onServiceServer ? profile_.SqlReadHost : QString()});
    try {
        KUVCRMDB.open();
        return true;
    } catch (const Failure& error) {
        Messages::instance().error(QStringLiteral("프로그램 실행실패"),
                                   error.message() + QStringLiteral("\r\r") + profile_.SupportLine +
                                       QStringLiteral("\r\r(등록업체 확인체크)"),
                                   error.details());
        return false;
    }
}

std::unique_ptr<DatabaseConnection> TFrmDM::OpenCrmConnection() const {
    auto connection =
        std::make_unique<DatabaseConnection>(KUVCRMDB.name(), ServiceBackend(profile_));
    ConnectionSettings settings = KUVCRMDB.settings();
    settings.Database = KUVCRMDB.currentDatabase();
    connection->setSettings(settings);
    connection->setTimeouts(
        {profile_.LockTimeout, profile_.StatementTimeout, profile_.ConnectTimeout});
    connection->open();
    return connection;
}

bool TFrmDM::IsAlreadyRunning(const QString& title) {
    return singleInstance_->anotherCopyIsRunning(title);
}
