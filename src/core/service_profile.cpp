#include "core/service_profile.h"

#include "channel/update_service.h"
#include "platform/failure.h"
#include "platform/profile_file.h"
#include "platform/program_location.h"

#include <QFileInfo>

QString ServiceProfile::webUrl(const QString& path) const {
    return WebHostUrl(WebHost, path);
}

QString ServiceProfile::FilePath() {
    return ProgramLocation::ProgramFolder() + QStringLiteral("SERVICE.INI");
}

ServiceProfile ServiceProfile::Load() {
    const QString path = FilePath();
    if (!QFileInfo(path).isFile())
        throw Failure(QStringLiteral("서비스 설정 파일이 없습니다: %1").arg(path));
    // A profile that cannot be read is no profile: read as empty, it would pass empty hosts and
    // accounts on to the update channel file.
    const QMap<QString, QString> values = ProfileFile(path, ProfileFile::Encoding::Utf8)
                                              .readSectionOfExistingFile(QStringLiteral("SERVICE"));
    auto read = [&](const char* key, const char* fallback = "") {
        return values.value(QString::fromLatin1(key).toUpper(), QString::fromUtf8(fallback));
    };
    ServiceProfile profile;
    profile.Backend = read("Backend", "embedded");
    profile.SqlHost = read("SqlHost");
    profile.SqlPort = read("SqlPort", "26000").toInt();
    profile.SqlReadHost = read("SqlReadHost").trimmed();
    profile.SqlUser = read("SqlUser", "sa");
    profile.SqlPassword = read("SqlPassword");
    profile.CompanyDb = read("CompanyDb", "KESTRAN_DEV");
    profile.CompanyPassword = read("CompanyPassword");
    profile.AdminCode = read("AdminCode");
    profile.TestCompanyName = read("TestCompanyName");
    profile.WebHost = read("WebHost");
    profile.WebSite = read("WebSite");
    profile.RepresentativePhone = read("RepresentativePhone");
    profile.SupportLine = read("SupportLine");
    profile.UpdateHost = read("UpdateHost");
    profile.UpdatePort = read("UpdatePort", "5588");
    profile.UpdateUser = read("UpdateUser");
    profile.UpdatePassword = read("UpdatePassword");
    profile.UpdaterSha256 = read("UpdaterSha256");
    profile.UpdateSigningKey = read("UpdateSigningKey");
    profile.UpdateUnsigned = read("UpdateUnsigned").trimmed() == u'1';
    profile.SmsSender = read("SmsSender");
    profile.OperatorName = read("OperatorName");
    profile.AppLink = read("AppLink");
    // A time-out that is no positive number of seconds keeps its default.
    auto seconds = [&](const char* key, int fallback) {
        bool ok = false;
        const int value = read(key).trimmed().toInt(&ok);
        return ok && value > 0 ? value : fallback;
    };
    profile.LockTimeout = seconds("LockTimeout", profile.LockTimeout);
    profile.StatementTimeout = seconds("StatementTimeout", profile.StatementTimeout);
    profile.ConnectTimeout = seconds("ConnectTimeout", profile.ConnectTimeout);
    return profile;
}
