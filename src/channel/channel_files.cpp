#include "channel/channel_files.h"

#include "platform/base64.h"
#include "platform/cp949.h"
#include "platform/failure.h"
#include "platform/profile_file.h"

#include <QFileInfo>

namespace {

const QString kSection = QStringLiteral("SERVER");

QString FileNamePart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

QString WithIniExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return (dot < 0 ? fileName : fileName.left(dot)) + QStringLiteral(".ini");
}

QString SiblingFile(const QString& programFile, const QString& fileName) {
    return QFileInfo(programFile).absolutePath() + u'/' + fileName;
}

} // namespace

QString EncodeChannelValue(const QString& value) {
    QByteArray encoded = EncodeBase64Lines(ToCp949(value));
    encoded.replace("\r\n", "");
    return QString::fromLatin1(encoded);
}

QString DecodeChannelValue(const QString& stored) {
    return FromCp949(QByteArray::fromBase64(stored.toLatin1()));
}

bool FitsChannelValue(const QString& value) {
    return FromCp949(ToCp949(value)) == value;
}

void WriteChannelFile(const QString& iniPath, const ChannelSettings& settings) {
    const QList<QPair<QString, QString>> values = {
        {QStringLiteral("HOST"), settings.Host}, {QStringLiteral("PORT"), settings.Port},
        {QStringLiteral("NAME"), settings.Name}, {QStringLiteral("PASS"), settings.Pass},
        {QStringLiteral("PATH"), settings.Path}, {QStringLiteral("EXE"), settings.Exe}};
    ProfileFile::Entries entries;
    for (const auto& [key, value] : values) {
        // The code page would store "?" in place of what it lacks: a password or a host that
        // silently differs from the one given.
        if (!FitsChannelValue(value))
            throw Failure(
                QStringLiteral("코드 페이지 949로 저장할 수 없는 문자가 있어 업데이트 설정을 "
                               "저장하지 않았습니다: %1 %2")
                    .arg(iniPath, key));
        entries.append({key, EncodeChannelValue(value)});
    }
    ProfileFile(iniPath).writeStrings(kSection, entries, ProfileFile::OwnerOnlyPermissions);
}

ChannelSettings ReadChannelFile(const QString& iniPath) {
    const ProfileFile file(iniPath);
    auto read = [&](const char* key) {
        return DecodeChannelValue(file.readString(kSection, QString::fromLatin1(key), {}));
    };
    return {read("HOST"), read("PORT"), read("NAME"), read("PASS"), read("PATH"), read("EXE")};
}

QString ChannelName(const QString& remotePath) {
    return QString(remotePath).remove(QStringLiteral("/www/UPDATE/"));
}

QString ClientBaseName(const QString& exePath) {
    return FileNamePart(exePath).remove(QStringLiteral(".exe"));
}

QString VersionFileWebPath(const QString& channelName) {
    return QStringLiteral("/UPDATE_CHK/") + channelName + QStringLiteral("_UPDATE.txt");
}

QString UpdateRunSettingsFile(const QString& updaterProgramFile) {
    const QString name = FileNamePart(updaterProgramFile).remove(QStringLiteral("_NEW"));
    return SiblingFile(updaterProgramFile, WithIniExtension(name));
}

bool UpdateIsDue(const QByteArray& serverVersionBody, const QString& localFileVersion) {
    const QByteArray server = serverVersionBody.trimmed();
    if (server.isEmpty())
        return false;
    const QByteArray local = QString(localFileVersion).remove(u'.').toUtf8();
    return server > local;
}

namespace {

QString ProgramFileName(const char* baseName) {
#ifdef Q_OS_WIN
    return QString::fromLatin1(baseName) + QStringLiteral(".exe");
#else
    return QString::fromLatin1(baseName);
#endif
}

} // namespace

QString UpdaterProgramName() {
    return ProgramFileName("ZEVPATCH_NEW");
}
