#include "updater/update_manifest.h"

#include "platform/failure.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QByteArray kHeader = "UPDATE RELEASE 2";
const QByteArray kFirstFormHeader = "DELVARO RELEASE 1";

[[noreturn]] void Refuse(int line, const QString& why) {
    throw Failure(
        QStringLiteral("업데이트 목록이 올바르지 않습니다: %1번째 줄 (%2)").arg(line).arg(why));
}

QList<qint64> VersionParts(const QString& version) {
    QList<qint64> parts;
    for (const QString& part : version.split(u'.'))
        parts.append(part.toLongLong());
    return parts;
}

} // namespace

bool NameLeavesFolder(const QString& name) {
    static const QRegularExpression driveLetter(QStringLiteral("^[A-Za-z]:"));
    return name.isEmpty() || name == QStringLiteral("..") || name == QStringLiteral(".") ||
           name.contains(u'/') || name.contains(u'\\') || driveLetter.match(name).hasMatch() ||
           name.contains(QChar(0));
}

bool VersionIsAbove(const QString& version, const QString& other) {
    if (other.isEmpty())
        return !version.isEmpty();
    const QList<qint64> mine = VersionParts(version);
    const QList<qint64> theirs = VersionParts(other);
    for (qsizetype i = 0; i < std::max(mine.size(), theirs.size()); ++i) {
        const qint64 a = i < mine.size() ? mine[i] : 0;
        const qint64 b = i < theirs.size() ? theirs[i] : 0;
        if (a != b)
            return a > b;
    }
    return false;
}

QString ChannelFolder(const QString& remoteFolder) {
    QString folder = remoteFolder.trimmed();
    while (folder.endsWith(u'/'))
        folder.chop(1);
    return folder.startsWith(u'/') ? folder : u'/' + folder;
}

QByteArray WriteReleaseManifest(const ReleaseManifest& manifest) {
    QByteArray text = kHeader + "\nprogram " + manifest.program.toUtf8() + "\nchannel " +
                      manifest.channel.toUtf8() + "\nversion " + manifest.version.toUtf8() + '\n';
    for (const ReleaseFile& file : manifest.files)
        text += "file " + QByteArray::number(file.size) + ' ' + file.sha256.toHex() + ' ' +
                file.path.toUtf8() + '\n';
    return text;
}

ReleaseManifest ParseReleaseManifest(const QByteArray& text) {
    static const QRegularExpression versionLine(
        QStringLiteral("^version (\\d{1,9}(\\.\\d{1,9}){0,3})$"));
    static const QRegularExpression fileLine(
        QStringLiteral("^file (\\d{1,12}) ([0-9a-f]{64}) (.+)$"));
    static const QRegularExpression programLine(QStringLiteral("^program ([A-Za-z0-9_.-]{1,64})$"));
    static const QRegularExpression channelLine(QStringLiteral("^channel (/.{0,1000})$"));
    const QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.first() == kFirstFormHeader)
        Refuse(1, QStringLiteral("프로그램과 채널을 적지 않은 예전 형식입니다. 새 "
                                 "scripts/sign-update로 다시 서명해야 합니다"));
    if (lines.isEmpty() || lines.first() != kHeader)
        Refuse(1, QStringLiteral("머리줄이 없습니다"));
    ReleaseManifest manifest;
    // "program", "channel" and "version": each once.
    const auto takeOnce = [](QString& field, const QRegularExpressionMatch& match, int number) {
        if (!match.hasMatch())
            return false;
        if (!field.isEmpty())
            Refuse(number, QStringLiteral("같은 항목이 두 번 있습니다"));
        field = match.captured(1);
        return true;
    };
    QSet<QString> paths;
    qint64 total = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        const QString line = QString::fromUtf8(lines[i]);
        if (line.isEmpty() && i == lines.size() - 1)
            break;
        if (takeOnce(manifest.program, programLine.match(line), number) ||
            takeOnce(manifest.channel, channelLine.match(line), number) ||
            takeOnce(manifest.version, versionLine.match(line), number))
            continue;
        const auto file = fileLine.match(line);
        if (!file.hasMatch())
            Refuse(number, QStringLiteral("알 수 없는 줄입니다"));
        ReleaseFile entry{file.captured(3), file.captured(1).toLongLong(),
                          QByteArray::fromHex(file.captured(2).toLatin1())};
        if (entry.size > kMaxUpdateFileBytes)
            Refuse(number, QStringLiteral("파일이 너무 큽니다"));
        total += entry.size;
        if (total > kMaxUpdateRunBytes)
            Refuse(number, QStringLiteral("파일 크기의 합이 너무 큽니다"));
        for (const QString& part : entry.path.split(u'/'))
            if (NameLeavesFolder(part))
                Refuse(number, QStringLiteral("경로가 폴더 밖을 가리킵니다"));
        if (paths.contains(entry.path))
            Refuse(number, QStringLiteral("같은 파일이 두 번 있습니다"));
        if (manifest.files.size() >= kMaxReleaseFiles)
            Refuse(number, QStringLiteral("파일이 너무 많습니다"));
        paths.insert(entry.path);
        manifest.files.append(entry);
    }
    const int last = static_cast<int>(lines.size());
    if (manifest.program.isEmpty())
        Refuse(last, QStringLiteral("프로그램이 없습니다"));
    if (manifest.channel.isEmpty())
        Refuse(last, QStringLiteral("채널이 없습니다"));
    if (manifest.version.isEmpty())
        Refuse(last, QStringLiteral("버전이 없습니다"));
    return manifest;
}
