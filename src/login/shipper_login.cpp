#include "login/shipper_login.h"

#include "core/data_module.h"
#include "core/local_settings.h"
#include "core/login_store.h"
#include "core/session_context.h"
#include "layout/layout_seeding.h"
#include "platform/failure.h"
#include "platform/program_location.h"

#include <QRandomGenerator>

namespace {

const QString kTestCompanyDb = QStringLiteral("KESTRAN_DEV_TEST");

// After a refused login the cursor goes to the first of id and password that is blank.
LoginField FirstBlankField(const QString& id, const QString& password) {
    if (id.trimmed().isEmpty())
        return LoginField::Id;
    if (password.trimmed().isEmpty())
        return LoginField::Password;
    return LoginField::None;
}

LoginPrompt Refusal(const QString& message, const LoginEntry& entry) {
    return {message, LoginField::None, FirstBlankField(entry.id, entry.password)};
}

// The server and account of a company's database as its directory row (with this company
// password) names them, since companies live on servers of their own; the service's own server
// and account when the directory names no server for it (the test company need not be listed).
ConnectionSettings CompanyServer(TFrmDM& dm, const QString& database,
                                 const QString& companyPassword) {
    const std::optional<CompanyDirectoryRow> company =
        LoginStore(dm.QKUVCUSTOMER).findCompany(database, companyPassword);
    if (company && !company->WCSIP.trimmed().isEmpty())
        return {database, company->WCSIP, company->MSSQLID, company->MSSQLPW, company->WCSPORT};
    const ServiceProfile& profile = dm.profile();
    return {database, profile.SqlHost, profile.SqlUser, profile.SqlPassword, profile.SqlPort};
}

} // namespace

ShipperLogin::ShipperLogin(TFrmDM& dm, SessionContext& session) : dm_(dm), session_(session) {}

std::optional<QString> ShipperLogin::openLocalLayoutFile() {
    DatabaseConnection& local = dm_.SQLITEDB;
    local.close();
    local.setSettings(
        {ProgramLocation::ProgramFolder() + QStringLiteral("DATA/KUVENV.db3"), {}, {}, {}, 0});
    try {
        local.open();
    } catch (const Failure& error) {
        return error.message();
    }
    return std::nullopt;
}

QString ShipperLogin::companyPassword() const {
    return dm_.profile().CompanyPassword.toUpper();
}

void ShipperLogin::forgetCompanyAccount() {
    keptHost_.clear();
    keptUser_.clear();
    keptPassword_.clear();
}

QString ShipperLogin::findCompany(const QString& companyPassword) {
    forgetCompanyAccount();
    session_.CompanyDb = dm_.profile().CompanyDb;
    const CompanyDirectoryRow company = LoginStore(dm_.QKUVCUSTOMER)
                                            .findCompany(session_.CompanyDb, companyPassword)
                                            .value_or(CompanyDirectoryRow());
    keptHost_ = VarSaveReadString(QStringLiteral("TESTIP"), company.WCSIP);
    keptPort_ = VarSaveReadInteger(QStringLiteral("TESTPORT"), company.WCSPORT);
    keptUser_ = company.MSSQLID;
    keptPassword_ = company.MSSQLPW;
    return company.WCSNAME;
}

bool ShipperLogin::connectCompany() {
    if (dm_.ConnectCrm(session_.CompanyDb, keptHost_, keptUser_, keptPassword_, keptPort_))
        return true;
    session_.CompanyDb.clear();
    forgetCompanyAccount();
    return false;
}

QString ShipperLogin::rememberedId() const {
    return VarSaveReadString(QStringLiteral("USERID"), QString());
}

bool ShipperLogin::isAdministratorCode(const QString& id) const {
    const QString code = dm_.profile().AdminCode;
    return !code.isEmpty() && id.trimmed().compare(code, Qt::CaseInsensitive) == 0;
}

IdCheck ShipperLogin::checkId(const QString& typedId) {
    const QString id = typedId.trimmed();
    if (id.isEmpty())
        return {};
    if (isAdministratorCode(id)) {
        QString challenge;
        for (int i = 0; i < 7; ++i)
            challenge += QChar(u'0' + QRandomGenerator::global()->bounded(9));
        return {{QString(), LoginField::Password, LoginField::Password}, challenge};
    }
    if (session_.CompanyDb.isEmpty())
        return {{QString(), LoginField::None, LoginField::Password}, std::nullopt};
    const std::optional<CustomerUser> user = LoginStore(dm_.QLOGIN).findUser(id);
    if (!user)
        return {{UnknownId, LoginField::Id, LoginField::Id}, QString()};
    if (user->CULOGINYN)
        return {{QString(), LoginField::None, LoginField::Password}, std::nullopt};
    return {{NotApproved, LoginField::None, LoginField::Id}, std::nullopt};
}

std::optional<LoginPrompt> ShipperLogin::checkAdministratorAnswer(const QString& challenge,
                                                                  const QString& answer) {
    if (answer.size() == 6 && !AdministratorAnswerIsValid(challenge, answer))
        return LoginPrompt{WrongAdministratorAnswer};
    return std::nullopt;
}

bool ShipperLogin::AdministratorAnswerIsValid(const QString& challenge, const QString& answer) {
    if (challenge.size() != 7 || answer.size() != 6)
        return false;
    auto digit = [](QChar c) { return c.digitValue(); };
    for (QChar c : challenge + answer)
        if (digit(c) < 0)
            return false;
    QString expected;
    expected += challenge[0];
    expected += challenge[2];
    expected += challenge[4];
    expected += QChar(u'0' + (digit(challenge[1]) + digit(challenge[3])) % 10);
    expected += QChar(u'0' + (digit(challenge[5]) + digit(challenge[6])) % 10);
    int sum = 0;
    for (QChar c : expected)
        sum += digit(c);
    expected += QChar(u'0' + sum % 10);
    return answer == expected;
}

std::optional<LoginPrompt> ShipperLogin::logIn(const LoginEntry& entry) {
    if (entry.companyName.trimmed().isEmpty() || entry.companyPassword.trimmed().isEmpty())
        return Refusal(NoCompany, entry);
    if (entry.id.trimmed().isEmpty() || entry.password.trimmed().isEmpty())
        return Refusal(NoIdOrPassword, entry);
    session_.RemoteSite = LookupRemoteSite(QStringLiteral("KUVSALE"));
    EnsureDefaultLayoutRow(dm_.Q_SQLLITE, {QStringLiteral("127"), QStringLiteral("WSD_INET"),
                                           QStringLiteral("정보망"), QString(), QStringLiteral("Y"),
                                           QStringLiteral("Y"), QStringLiteral("N"), 60, 1, 0});
    if (session_.CompanyDb == kTestCompanyDb) {
        session_.CompanyCode = QStringLiteral("W-00000242");
        session_.CompanyName = dm_.profile().TestCompanyName;
    } else {
        session_.CompanyCode = QStringLiteral("W-00000240");
        session_.CompanyName =
            VarSaveReadString(QStringLiteral("WCSNAME"), QStringLiteral("케스트란"));
        session_.CompanyDb = VarSaveReadString(QStringLiteral("WCSDB"), dm_.profile().CompanyDb);
    }
    const ConnectionSettings server = CompanyServer(dm_, session_.CompanyDb, entry.companyPassword);
    if (!dm_.ConnectCrm(server.Database, server.Host, server.User, server.Password, server.Port))
        return Refusal(QString(), entry);

    const std::optional<CustomerUser> user =
        LoginStore(dm_.QLOGIN).checkLogin(entry.id.trimmed(), entry.password.trimmed());
    if (!user)
        return LoginPrompt{WrongPassword, LoginField::Password, LoginField::Password};
    session_.CustomerCode = user->CUCODE;
    session_.CustomerName = user->CUST_NAME;
    session_.CustomerPhone = user->CUST_PHONE;
    session_.CustomerNewDate = user->WS_NEWDATE;
    session_.CustomerId = user->CUST_ID;
    session_.CustomerPassword = user->CUST_PW;
    VarSaveWriteString(QStringLiteral("USERID"), entry.id);
    if (VarSaveReadString(QStringLiteral("duplication"), QString()).isEmpty())
        VarSaveWriteString(QStringLiteral("duplication"), QStringLiteral("1"));
    return std::nullopt;
}

QString ShipperLogin::LookupRemoteSite(const QString& programName) {
    if (programName.isEmpty())
        return {};
    Query& query = dm_.QKUVCUSTOMER;
    try {
        return LoginStore(query).findRemoteSite(programName);
    } catch (const std::exception&) {
        // The support site is optional: a failing lookup leaves it empty.
        query.Close();
        return {};
    }
}
