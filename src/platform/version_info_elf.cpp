// Version blocks of ELF program files: the block lives in the section ".verblock", written by
// cmake/VersionBlock.cmake.
#include "platform/version_info.h"

#include "platform/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstring>
#include <elf.h>

namespace {

const QByteArray kSectionName = QByteArrayLiteral(".verblock");
const QByteArray kBlockMagic = QByteArrayLiteral("VERSIONINFO");

[[noreturn]] void Fail(const QString& path, const QString& why) {
    throw Failure(QStringLiteral("%1: %2").arg(path, why));
}

QByteArray ReadAt(QFile& file, quint64 offset, quint64 size) {
    if (offset + size > static_cast<quint64>(file.size()) ||
        !file.seek(static_cast<qint64>(offset)))
        Fail(file.fileName(), QStringLiteral("the program file is truncated"));
    const QByteArray data = file.read(static_cast<qint64>(size));
    if (static_cast<quint64>(data.size()) != size)
        Fail(file.fileName(), file.errorString());
    return data;
}

// The bytes of the ".verblock" section, or empty when the file has none.
QByteArray ReadBlockSection(QFile& file) {
    const QByteArray ident = file.read(EI_NIDENT);
    if (ident.size() < EI_NIDENT || std::memcmp(ident.constData(), ELFMAG, SELFMAG) != 0 ||
        ident[EI_CLASS] != ELFCLASS64 || ident[EI_DATA] != ELFDATA2LSB)
        return {};
    Elf64_Ehdr header;
    std::memcpy(&header, ReadAt(file, 0, sizeof header).constData(), sizeof header);
    if (header.e_shoff == 0 || header.e_shentsize != sizeof(Elf64_Shdr) ||
        header.e_shstrndx >= header.e_shnum)
        return {};
    const QByteArray table =
        ReadAt(file, header.e_shoff, quint64(header.e_shnum) * sizeof(Elf64_Shdr));
    auto section = [&](int index) {
        Elf64_Shdr entry;
        std::memcpy(&entry, table.constData() + index * sizeof(Elf64_Shdr), sizeof entry);
        return entry;
    };
    const Elf64_Shdr names = section(header.e_shstrndx);
    const QByteArray nameTable = ReadAt(file, names.sh_offset, names.sh_size);
    for (int i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr entry = section(i);
        if (entry.sh_name >= static_cast<quint64>(nameTable.size()))
            continue;
        if (QByteArray(nameTable.constData() + entry.sh_name) == kSectionName)
            return ReadAt(file, entry.sh_offset, entry.sh_size);
    }
    return {};
}

QHash<QByteArray, QString> ParseBlock(const QString& path, const QByteArray& block) {
    QList<QByteArray> texts = block.split('\0');
    if (texts.isEmpty() || texts.first() != kBlockMagic)
        Fail(path, QStringLiteral("the version block is damaged"));
    QHash<QByteArray, QString> values;
    for (qsizetype i = 1; i + 1 < texts.size(); i += 2) {
        if (texts[i].isEmpty())
            break;
        values.insert(texts[i], QString::fromUtf8(texts[i + 1]));
    }
    return values;
}

} // namespace

TVersionInfo ReadVersionInfo(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(path, file.errorString());
    const QByteArray block = ReadBlockSection(file);
    if (block.isEmpty())
        return {};
    const QHash<QByteArray, QString> values = ParseBlock(path, block);
    TVersionInfo info;
    info.CompanyName = values.value("CompanyName");
    info.FileDescription = values.value("FileDescription");
    info.FileVersion = values.value("FileVersion");
    info.InternalName = values.value("InternalName");
    info.LegalCopyright = values.value("LegalCopyright");
    info.LegalTradeMarks = values.value("LegalTradeMarks");
    info.OriginalFilename = values.value("OriginalFilename");
    info.ProductName = values.value("ProductName");
    info.ProductVersion = values.value("ProductVersion");
    info.Comments = values.value("Comments");
    return info;
}

QString GetFileVersionText(const QString& path) {
    try {
        return ReadVersionInfo(path).FileVersion;
    } catch (const Failure&) {
        return QStringLiteral("0.0.0.0");
    }
}
