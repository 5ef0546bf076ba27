// Version blocks of ELF program files: the block lives in the section ".verblock", written by
// cmake/VersionBlock.cmake. Also the check that a file is a program this computer runs.
#include "platform/version_info.h"

#include "platform/failure.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstddef>
#include <cstring>
#include <elf.h>
#include <optional>

namespace {

const QByteArray kSectionName = QByteArrayLiteral(".verblock");
const QByteArray kBlockMagic = QByteArrayLiteral("VERSIONINFO");

[[noreturn]] void FailDamaged(const QString& path) {
    throw Failure(QStringLiteral("프로그램 파일이 손상되었습니다: %1").arg(path));
}

// The `size` bytes at `offset`. Offsets and sizes come from the file itself, so they are
// checked against its length without adding them (a sum could wrap round to a small number).
QByteArray ReadAt(QFile& file, quint64 offset, quint64 size) {
    const quint64 length = static_cast<quint64>(file.size());
    if (size > length || offset > length - size)
        FailDamaged(file.fileName());
    if (!file.seek(static_cast<qint64>(offset)))
        throw Failure(QStringLiteral("프로그램 파일을 읽을 수 없습니다: %1 (%2)")
                          .arg(file.fileName(), file.errorString()));
    const QByteArray data = file.read(static_cast<qint64>(size));
    if (static_cast<quint64>(data.size()) != size)
        throw Failure(QStringLiteral("프로그램 파일을 읽을 수 없습니다: %1 (%2)")
                          .arg(file.fileName(), file.errorString()));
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
        throw Failure(QStringLiteral("프로그램 파일의 버전 정보가 손상되었습니다: %1").arg(path));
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
        throw Failure(QStringLiteral("프로그램 파일을 읽을 수 없습니다: %1 (%2)")
                          .arg(path, file.errorString()));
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

namespace {

// What makes a program runnable here, taken from the running program's own header.
struct ProgramKind {
    char elfClass = 0;
    char byteOrder = 0;
    quint16 machine = EM_NONE;
};

// The header fields that decide the kind; e_type and e_machine lie at the same place in the
// 32-bit and the 64-bit header. Empty when `content` is no ELF program header.
std::optional<ProgramKind> KindOfProgram(const QByteArray& content) {
    if (content.size() < EI_NIDENT || std::memcmp(content.constData(), ELFMAG, SELFMAG) != 0 ||
        content[EI_VERSION] != EV_CURRENT)
        return std::nullopt;
    const char elfClass = content[EI_CLASS];
    const qsizetype headerSize = elfClass == ELFCLASS64   ? qsizetype(sizeof(Elf64_Ehdr))
                                 : elfClass == ELFCLASS32 ? qsizetype(sizeof(Elf32_Ehdr))
                                                          : 0;
    if (headerSize == 0 || content.size() < headerSize)
        return std::nullopt;
    // Read in this computer's byte order; a file of the other order fails the comparison of
    // byteOrder anyway.
    quint16 type = 0;
    quint16 machine = 0;
    std::memcpy(&type, content.constData() + offsetof(Elf64_Ehdr, e_type), sizeof type);
    std::memcpy(&machine, content.constData() + offsetof(Elf64_Ehdr, e_machine), sizeof machine);
    if (type != ET_EXEC && type != ET_DYN)
        return std::nullopt;
    return ProgramKind{elfClass, content[EI_DATA], machine};
}

std::optional<ProgramKind> RunningProgramKind() {
    QFile self(QStringLiteral("/proc/self/exe"));
    if (!self.open(QIODevice::ReadOnly))
        return std::nullopt;
    return KindOfProgram(self.read(sizeof(Elf64_Ehdr)));
}

} // namespace

bool IsProgramForThisComputer(const QByteArray& content) {
    static const std::optional<ProgramKind> running = RunningProgramKind();
    const std::optional<ProgramKind> kind = KindOfProgram(content);
    return running && kind && kind->elfClass == running->elfClass &&
           kind->byteOrder == running->byteOrder && kind->machine == running->machine;
}
