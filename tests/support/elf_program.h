#pragma once

#include <QByteArray>
#include <cstring>
#include <elf.h>
#include <functional>

// A small program file of this computer's kind, as the programs' own carry a version block:
// header, section names, a version block naming `fileVersion`, the section table (none,
// ".shstrtab", ".verblock"), then `tail`. `damage` may change the header and the table before
// they are written.
inline QByteArray ElfProgram(const QByteArray& fileVersion, const QByteArray& tail = {},
                             const std::function<void(Elf64_Ehdr&, Elf64_Shdr*)>& damage = {}) {
    const QByteArray names("\0.shstrtab\0.verblock\0", 21);
    const QByteArray block =
        QByteArray("VERSIONINFO\0FileVersion\0", 24) + fileVersion + QByteArray("\0\0", 2);
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_ehsize = sizeof(Elf64_Ehdr);
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 3;
    header.e_shstrndx = 1;
    header.e_shoff = sizeof(Elf64_Ehdr) + names.size() + block.size();
    Elf64_Shdr sections[3] = {};
    sections[1].sh_name = 1;
    sections[1].sh_type = SHT_STRTAB;
    sections[1].sh_offset = sizeof(Elf64_Ehdr);
    sections[1].sh_size = names.size();
    sections[2].sh_name = 11;
    sections[2].sh_type = SHT_PROGBITS;
    sections[2].sh_offset = sizeof(Elf64_Ehdr) + names.size();
    sections[2].sh_size = block.size();
    if (damage)
        damage(header, sections);
    return QByteArray(reinterpret_cast<const char*>(&header), sizeof header) + names + block +
           QByteArray(reinterpret_cast<const char*>(sections), sizeof sections) + tail;
}

// The program with the FileVersion of its version block rewritten from `from` to `to` (texts of
// one length, so that nothing else moves); empty when the block does not name `from`.
inline QByteArray WithFileVersion(QByteArray program, const QByteArray& from,
                                  const QByteArray& to) {
    const QByteArray name("FileVersion\0", 12);
    const qsizetype at = program.indexOf(name + from + '\0');
    if (at < 0 || from.size() != to.size())
        return {};
    return program.replace(at + name.size(), from.size(), to);
}
