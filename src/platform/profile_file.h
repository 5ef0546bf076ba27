#pragma once

#include <QFileDevice>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>

// A private profile (INI) file read and written the way Windows does it: sections and keys
// matched without regard to the case of ASCII letters (letters inside two-byte characters and
// other scripts' letters are compared as they are), the first match winning, values trimmed and
// stripped of one pair of enclosing quotes; written lines are "key=value" with CR LF line ends,
// a new section appended right after the last line. The file is in its encoding (code page 949
// or UTF-8), or in UTF-16LE when it starts with that byte-order mark, and is written back in the
// form it had. Every call opens, reads or rewrites, and closes the file; nothing is cached.
class ProfileFile {
public:
    enum class Encoding { Cp949, Utf8 };

    explicit ProfileFile(QString path, Encoding encoding = Encoding::Cp949);

    const QString& path() const { return path_; }

    // The value, or `fallback` when the file, the section or the key is missing.
    QString readString(const QString& section, const QString& key, const QString& fallback) const;

    // Every key of the section with its value, in one read (keys as written in the file). A
    // missing or unreadable file reads as empty.
    QMap<QString, QString> readSection(const QString& section) const;
    // The same for a file that must be there: throws Failure when it is missing or cannot be
    // read, rather than reading as empty.
    QMap<QString, QString> readSectionOfExistingFile(const QString& section) const;

    // Sets the key, creating the file and the section when missing. The file is replaced as a
    // whole through a temporary file, so a failed write leaves the old file; only where the
    // folder refuses the temporary file is an existing, writable file rewritten in place. With
    // `permissions` the file gets exactly those (files holding a secret); otherwise an existing
    // file keeps its own. Throws Failure when the file cannot be written, and when it exists but
    // cannot be read (its other values would be lost).
    void writeString(const QString& section, const QString& key, const QString& value,
                     std::optional<QFileDevice::Permissions> permissions = std::nullopt) const;
    // Sets several keys of one section in one rewrite: all of them or none.
    using Entries = QList<QPair<QString, QString>>;
    void writeStrings(const QString& section, const Entries& entries,
                      std::optional<QFileDevice::Permissions> permissions = std::nullopt) const;

    static constexpr QFileDevice::Permissions OwnerOnlyPermissions =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner;

private:
    QString path_;
    Encoding encoding_;
};
