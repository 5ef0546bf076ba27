#include "platform/profile_file.h"

#include "platform/cp949.h"
#include "platform/failure.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

namespace {

using Lines = QList<QByteArray>;

bool LoadLines(const QString& path, Lines& lines) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return true;
}

bool IsSectionHeader(const QByteArray& trimmed) {
    return trimmed.startsWith('[') && trimmed.contains(']');
}

QByteArray SectionName(const QByteArray& trimmed) {
    return trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed();
}

bool SameName(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Index of the header line of `section`, or -1.
qsizetype FindSection(const Lines& lines, const QByteArray& section) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray trimmed = lines[i].trimmed();
        if (IsSectionHeader(trimmed) && SameName(SectionName(trimmed), section))
            return i;
    }
    return -1;
}

// Splits "key=value"; false for lines without "=" and for comments.
bool SplitEntry(const QByteArray& line, QByteArray& key, QByteArray& value) {
    const QByteArray trimmed = line.trimmed();
    if (trimmed.startsWith(';'))
        return false;
    const qsizetype equals = trimmed.indexOf('=');
    if (equals < 0)
        return false;
    key = trimmed.left(equals).trimmed();
    value = trimmed.mid(equals + 1).trimmed();
    return true;
}

QByteArray StripQuotes(const QByteArray& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

void SetEntry(Lines& lines, const QByteArray& section, const QByteArray& key,
              const QByteArray& value) {
    const QByteArray entry = key + '=' + value;
    const qsizetype header = FindSection(lines, section);
    if (header < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QByteArray());
        lines.append('[' + section + ']');
        lines.append(entry);
        return;
    }
    qsizetype insertAt = header + 1;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        const QByteArray trimmed = lines[i].trimmed();
        if (IsSectionHeader(trimmed))
            break;
        QByteArray entryKey, oldValue;
        if (SplitEntry(lines[i], entryKey, oldValue) && SameName(entryKey, key)) {
            lines[i] = entry;
            return;
        }
        if (!trimmed.isEmpty())
            insertAt = i + 1;
    }
    lines.insert(insertAt, entry);
}

} // namespace

ProfileFile::ProfileFile(QString path, Encoding encoding)
    : path_(std::move(path)), encoding_(encoding) {}

QByteArray ProfileFile::encode(const QString& text) const {
    return encoding_ == Encoding::Cp949 ? ToCp949(text) : text.toUtf8();
}

QString ProfileFile::decode(const QByteArray& bytes) const {
    return encoding_ == Encoding::Cp949 ? FromCp949(bytes) : QString::fromUtf8(bytes);
}

QString ProfileFile::readString(const QString& section, const QString& key,
                                const QString& fallback) const {
    return readSection(section).value(key.toUpper(), fallback);
}

QMap<QString, QString> ProfileFile::readSection(const QString& section) const {
    QMap<QString, QString> values;
    Lines lines;
    if (!LoadLines(path_, lines))
        return values;
    const qsizetype header = FindSection(lines, encode(section));
    if (header < 0)
        return values;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        if (IsSectionHeader(lines[i].trimmed()))
            break;
        QByteArray key, value;
        const QString name = SplitEntry(lines[i], key, value) ? decode(key).toUpper() : QString();
        if (!name.isEmpty() && !values.contains(name))
            values.insert(name, decode(StripQuotes(value)));
    }
    return values;
}

void ProfileFile::writeString(const QString& section, const QString& key, const QString& value,
                              std::optional<QFileDevice::Permissions> permissions) const {
    writeStrings(section, {{key, value}}, permissions);
}

void ProfileFile::writeStrings(const QString& section, const Entries& entries,
                               std::optional<QFileDevice::Permissions> permissions) const {
    Lines lines;
    LoadLines(path_, lines);
    const QByteArray sectionBytes = encode(section);
    for (const auto& [key, value] : entries) {
        // One settings line cannot carry a line break; a value keeps the rest of its text.
        QByteArray valueBytes = encode(value);
        valueBytes.replace('\r', QByteArray()).replace('\n', QByteArray());
        SetEntry(lines, sectionBytes, encode(key), valueBytes);
    }

    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("%1: %2").arg(path_, file.errorString()));
    if (permissions)
        file.setPermissions(*permissions);
    for (const QByteArray& line : lines) {
        file.write(line);
        file.write("\r\n", 2);
    }
    if (!file.commit())
        throw Failure(QStringLiteral("%1: %2").arg(path_, file.errorString()));
}
