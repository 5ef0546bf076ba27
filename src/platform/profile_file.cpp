#include "platform/profile_file.h"

#include "platform/cp949.h"
#include "platform/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <unistd.h>

namespace {

using Lines = QList<QByteArray>;
using Encoding = ProfileFile::Encoding;

enum class Load { Read, Missing, Unreadable };

// Notepad's "Unicode": UTF-16LE behind a byte-order mark.
const QByteArray kUtf16Mark = QByteArrayLiteral("\xFF\xFE");

// A file's lines without their line ends, in the file's own encoding, except that a UTF-16LE
// file's lines are held in UTF-8 (every byte of its line structure is then ASCII, as in the
// other encodings) and written back in UTF-16LE.
struct FileLines {
    Lines lines;
    bool utf16 = false;
    QByteArray bytes; // as read, to tell a write that changes nothing

    Encoding lineEncoding(Encoding ansi) const { return utf16 ? Encoding::Utf8 : ansi; }
};

// Reads the file's lines. A file that exists but cannot be read as a whole (no permission, an
// input/output error) is not an empty file: it answers Unreadable with the reason in `error`.
Load LoadLines(const QString& path, FileLines& file, QString& error) {
    if (!QFileInfo::exists(path))
        return Load::Missing;
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly)) {
        error = input.errorString();
        return Load::Unreadable;
    }
    QByteArray content = input.readAll();
    if (input.error() != QFileDevice::NoError) {
        error = input.errorString();
        return Load::Unreadable;
    }
    file.bytes = content;
    file.utf16 = content.startsWith(kUtf16Mark);
    if (file.utf16) {
        const QByteArrayView units = QByteArrayView(content).sliced(kUtf16Mark.size());
        content =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(units.data()), units.size() / 2)
                .toUtf8();
    }
    Lines& lines = file.lines;
    lines = content.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return Load::Read;
}

bool IsSectionHeader(const QByteArray& trimmed) {
    return trimmed.startsWith('[') && trimmed.contains(']');
}

QByteArray SectionName(const QByteArray& trimmed) {
    return trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed();
}

unsigned char AsciiLower(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Names match without regard to the case of ASCII letters. In code page 949 the byte after a
// lead byte belongs to a two-byte character even where it looks like an ASCII letter ("갂" is
// 81 41), so it is compared exactly; UTF-8 has no ASCII bytes inside its characters.
bool SameName(const QByteArray& a, const QByteArray& b, Encoding encoding) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (encoding == Encoding::Cp949 && IsCp949LeadByte(x) && i + 1 < a.size()) {
            if (x != y || a[i + 1] != b[i + 1])
                return false;
            ++i;
        } else if (AsciiLower(x) != AsciiLower(y)) {
            return false;
        }
    }
    return true;
}

// Index of the header line of `section`, or -1.
qsizetype FindSection(const Lines& lines, const QByteArray& section, Encoding encoding) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray trimmed = lines[i].trimmed();
        if (IsSectionHeader(trimmed) && SameName(SectionName(trimmed), section, encoding))
            return i;
    }
    return -1;
}

// The name with its ASCII letters in upper case, as names are keyed once read.
QString AsciiUpper(QString name) {
    for (QChar& c : name)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return name;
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

void SetEntry(Lines& lines, Encoding encoding, const QByteArray& section, const QByteArray& key,
              const QByteArray& value) {
    const QByteArray entry = key + '=' + value;
    const qsizetype header = FindSection(lines, section, encoding);
    if (header < 0) {
        // Windows appends the section right after the last line, without a blank line.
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
        if (SplitEntry(lines[i], entryKey, oldValue) && SameName(entryKey, key, encoding)) {
            lines[i] = entry;
            return;
        }
        if (!trimmed.isEmpty())
            insertAt = i + 1;
    }
    lines.insert(insertAt, entry);
}

// The permissions of owner, group and others, without the ones Qt adds for the current user.
QFileDevice::Permissions ModeBits(QFileDevice::Permissions permissions) {
    constexpr QFileDevice::Permissions kUserFlags =
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    return permissions & ~kUserFlags;
}

[[noreturn]] void FailToWrite(const QString& path, const QString& error) {
    throw Failure(QStringLiteral("설정 파일을 저장할 수 없습니다: %1 (%2)").arg(path, error));
}

// Rewrites an existing file in place: used only where the folder refuses the temporary file
// (a program folder the user may not change, holding files the user may). The file is opened
// without truncation, so a file that cannot be opened keeps its content.
void RewriteInPlace(const QString& path, const QByteArray& content,
                    std::optional<QFileDevice::Permissions> permissions, const QString& refusal) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        FailToWrite(path, refusal);
    // Only the owner may change the permissions; a file of another owner keeps its own.
    if (permissions)
        file.setPermissions(*permissions);
    if (file.write(content) != content.size() || !file.resize(content.size()) || !file.flush() ||
        ::fsync(file.handle()) != 0)
        FailToWrite(path, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        FailToWrite(path, file.errorString());
}

// Replaces the file as a whole through a temporary file renamed over it, so that a failed
// write leaves the old file; where the folder refuses the temporary file, an existing file is
// rewritten in place instead.
void Replace(const QString& path, const QByteArray& content,
             std::optional<QFileDevice::Permissions> permissions) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const QFileInfo target(path);
        const bool folderRefuses =
            ::access(QFile::encodeName(target.absolutePath()).constData(), W_OK) != 0;
        if (file.error() == QFileDevice::OpenError && folderRefuses && target.isFile())
            return RewriteInPlace(path, content, permissions, file.errorString());
        FailToWrite(path, file.errorString());
    }
    if (permissions)
        file.setPermissions(*permissions);
    if (file.write(content) != content.size() || !file.commit())
        FailToWrite(path, file.errorString());
}

} // namespace

ProfileFile::ProfileFile(QString path, Encoding encoding)
    : path_(std::move(path)), encoding_(encoding) {}

namespace {

QByteArray Encode(const QString& text, Encoding encoding) {
    return encoding == Encoding::Cp949 ? ToCp949(text) : text.toUtf8();
}

QString Decode(const QByteArray& bytes, Encoding encoding) {
    return encoding == Encoding::Cp949 ? FromCp949(bytes) : QString::fromUtf8(bytes);
}

// Every key of the section with its value, the keys in ASCII upper case.
QMap<QString, QString> SectionValues(const FileLines& file, Encoding ansi, const QString& section) {
    const Encoding encoding = file.lineEncoding(ansi);
    const Lines& lines = file.lines;
    QMap<QString, QString> values;
    const qsizetype header = FindSection(lines, Encode(section, encoding), encoding);
    if (header < 0)
        return values;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        if (IsSectionHeader(lines[i].trimmed()))
            break;
        QByteArray key, value;
        const QString name =
            SplitEntry(lines[i], key, value) ? AsciiUpper(Decode(key, encoding)) : QString();
        if (!name.isEmpty() && !values.contains(name))
            values.insert(name, Decode(StripQuotes(value), encoding));
    }
    return values;
}

} // namespace

QString ProfileFile::readString(const QString& section, const QString& key,
                                const QString& fallback) const {
    return readSection(section).value(AsciiUpper(key), fallback);
}

QMap<QString, QString> ProfileFile::readSection(const QString& section) const {
    FileLines file;
    QString error;
    if (LoadLines(path_, file, error) != Load::Read)
        return {};
    return SectionValues(file, encoding_, section);
}

QMap<QString, QString> ProfileFile::readSectionOfExistingFile(const QString& section) const {
    FileLines file;
    QString error;
    switch (LoadLines(path_, file, error)) {
    case Load::Read:
        break;
    case Load::Missing:
        throw Failure(QStringLiteral("설정 파일이 없습니다: %1").arg(path_));
    case Load::Unreadable:
        throw Failure(QStringLiteral("설정 파일을 읽을 수 없습니다: %1 (%2)").arg(path_, error));
    }
    return SectionValues(file, encoding_, section);
}

void ProfileFile::writeString(const QString& section, const QString& key, const QString& value,
                              std::optional<QFileDevice::Permissions> permissions) const {
    writeStrings(section, {{key, value}}, permissions);
}

void ProfileFile::writeStrings(const QString& section, const Entries& entries,
                               std::optional<QFileDevice::Permissions> permissions) const {
    FileLines file;
    QString error;
    // Rewriting a file that could not be read would drop every other value it holds.
    const Load load = LoadLines(path_, file, error);
    if (load == Load::Unreadable)
        throw Failure(QStringLiteral("설정 파일을 읽을 수 없어 저장하지 않았습니다: %1 (%2)")
                          .arg(path_, error));
    const Encoding encoding = file.lineEncoding(encoding_);
    const QByteArray sectionBytes = Encode(section, encoding);
    for (const auto& [key, value] : entries) {
        // One settings line cannot carry a line break; a value keeps the rest of its text.
        QByteArray valueBytes = Encode(value, encoding);
        valueBytes.replace('\r', QByteArray()).replace('\n', QByteArray());
        SetEntry(file.lines, encoding, sectionBytes, Encode(key, encoding), valueBytes);
    }
    QByteArray content;
    for (const QByteArray& line : file.lines)
        content += line + "\r\n";
    if (file.utf16) {
        const QString text = QString::fromUtf8(content);
        content = kUtf16Mark;
        for (const QChar c : text) {
            content += static_cast<char>(c.unicode() & 0xff);
            content += static_cast<char>(c.unicode() >> 8);
        }
    }
    // The programs store the same values at every start: a file that already holds them is
    // left alone rather than rewritten and flushed to disk again.
    const bool unchanged = load == Load::Read && content == file.bytes &&
                           (!permissions || ModeBits(QFile::permissions(path_)) == *permissions);
    if (!unchanged)
        Replace(path_, content, permissions);
}
