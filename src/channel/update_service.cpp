#include "channel/update_service.h"

#include "channel/update_protected.h"
#include "platform/failure.h"
#include "platform/profile_file.h"

#include <QFileInfo>

UpdateServiceValues ReadUpdateServiceValues(const QString& serviceIniPath) {
    if (!QFileInfo(serviceIniPath).isFile())
        throw Failure(QStringLiteral("서비스 설정 파일이 없습니다: %1").arg(serviceIniPath));
    const QMap<QString, QString> values = ProfileFile(serviceIniPath, ProfileFile::Encoding::Utf8)
                                              .readSectionOfExistingFile(QStringLiteral("SERVICE"));
    // The profile file answers keys in upper case.
    return {values.value(QStringLiteral("WEBHOST")),
            values.value(QStringLiteral("UPDATESIGNINGKEY")),
            ParseUpdateProtected(values.value(QStringLiteral("UPDATEPROTECTED"))),
            values.value(QStringLiteral("UPDATEUNSIGNED")).trimmed() == u'1'};
}

bool UpdateServiceValues::updatesUnchecked() const {
    return UpdateSigningKey.trimmed().isEmpty() && UpdateUnsigned;
}

QString UnsignedUpdatesWarning() {
    return QStringLiteral("주의: 업데이트 파일의 서명을 확인하지 않습니다. 업데이트 서버가 보내는 "
                          "파일이 그대로 설치됩니다 (SERVICE.INI의 UpdateUnsigned=1).");
}

QString WebHostUrl(const QString& webHost, const QString& path) {
    const bool namesScheme = webHost.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ||
                             webHost.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive);
    QString host = webHost;
    while (host.endsWith(u'/'))
        host.chop(1);
    return (namesScheme ? QString() : QStringLiteral("http://")) + host + path;
}
