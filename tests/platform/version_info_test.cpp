#include "elf_program.h"
#include "platform/failure.h"
#include "platform/version_info.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <elf.h>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A copy of the built client whose version block has `from` replaced by `to`.
QString PatchedClient(const QTemporaryDir& dir, const QByteArray& from, const QByteArray& to) {
    QFile built(QStringLiteral(DELVARO_BINARY));
    EXPECT_TRUE(built.open(QIODevice::ReadOnly));
    QByteArray program = built.readAll();
    const qsizetype at = program.indexOf(QByteArray("VERSIONINFO\0CompanyName", 23));
    EXPECT_GE(at, 0);
    const qsizetype field = program.indexOf(from, at);
    EXPECT_GE(field, 0);
    program.replace(field, from.size(), to);
    const QString path = dir.filePath("DELVARO");
    QFile copy(path);
    EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(program);
    return path;
}

TEST(VersionInfo, ReadsTheBlockOfTheBuiltPrograms) {
    const TVersionInfo client = ReadVersionInfo(QStringLiteral(DELVARO_BINARY));
    EXPECT_EQ(client.FileVersion, "1.0.0.1");
    EXPECT_EQ(client.ProductVersion, "1.0.0.1");
    EXPECT_EQ(client.InternalName, "DELVARO");
    EXPECT_EQ(client.OriginalFilename, "DELVARO");
    EXPECT_FALSE(client.CompanyName.isEmpty());
    EXPECT_EQ(ReadVersionInfo(QStringLiteral(ZEVPATCH_BINARY)).InternalName, "ZEVPATCH_NEW");
    EXPECT_EQ(GetFileVersionText(QStringLiteral(ZEVPATCH_BINARY)), "1.0.0.1");
}

TEST(VersionInfo, FilesWithoutABlockGiveEmptyTexts) {
    QTemporaryDir dir;
    QFile script(dir.filePath("script"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n");
    script.close();
    for (const QString& path : {QStringLiteral("/bin/true"), dir.filePath("script"),
                                dir.filePath("missing"), dir.path()}) {
        SCOPED_TRACE(path.toStdString());
        const TVersionInfo info = ReadVersionInfo(path);
        EXPECT_TRUE(info.FileVersion.isEmpty());
        EXPECT_TRUE(info.CompanyName.isEmpty());
        EXPECT_EQ(GetFileVersionText(path), "");
    }
}

TEST(VersionInfo, BlockWithoutFileVersionGivesAnEmptyText) {
    QTemporaryDir dir;
    const QString path = PatchedClient(dir, "FileVersion", "FileVersioX");
    const TVersionInfo info = ReadVersionInfo(path);
    EXPECT_EQ(info.FileVersion, "");
    EXPECT_EQ(info.ProductVersion, "1.0.0.1");
}

TEST(VersionInfo, DamagedBlockReadsAsZeroVersion) {
    QTemporaryDir dir;
    const QString path = PatchedClient(dir, "VERSIONINFO", "XERSIONINFO");
    EXPECT_EQ(GetFileVersionText(path), "0.0.0.0");
}

// A small program file whose version block names "9.8.7.6"; `damage` may change its header
// and section table.
QByteArray CraftedProgram(const std::function<void(Elf64_Ehdr&, Elf64_Shdr*)>& damage) {
    return ElfProgram("9.8.7.6", {}, damage);
}

QString WriteProgram(const QTemporaryDir& dir, const QByteArray& content) {
    const QString path = dir.filePath("DELVARO");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

TEST(VersionInfo, CraftedProgramIsRead) {
    QTemporaryDir dir;
    const QString path = WriteProgram(dir, CraftedProgram([](Elf64_Ehdr&, Elf64_Shdr*) {}));
    EXPECT_EQ(ReadVersionInfo(path).FileVersion, "9.8.7.6");
}

struct DamagedProgram {
    const char* name;
    std::function<void(Elf64_Ehdr&, Elf64_Shdr*)> damage;
    const char* message; // followed by ": " and the path
};

void PrintTo(const DamagedProgram& c, std::ostream* out) {
    *out << c.name;
}

class DamagedPrograms : public ::testing::TestWithParam<DamagedProgram> {};

// Offsets and sizes read from the file are checked without adding them: a sum that wraps round
// must not pass for a place inside the file.
TEST_P(DamagedPrograms, AreReportedAsDamaged) {
    QTemporaryDir dir;
    const QString path = WriteProgram(dir, CraftedProgram(GetParam().damage));
    try {
        ReadVersionInfo(path);
        ADD_FAILURE() << "a damaged program file was read";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(),
                  QString::fromUtf8(GetParam().message) + QStringLiteral(": ") + path);
    }
    EXPECT_EQ(GetFileVersionText(path), "0.0.0.0");
}

constexpr quint64 kWrapsFrom(quint64 end) {
    return ~quint64(0) - end + 1; // added to anything from `end` on, it wraps round
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedPrograms,
    ::testing::Values(
        DamagedProgram{"block_size_wraps_round",
                       [](Elf64_Ehdr&, Elf64_Shdr* sections) {
                           sections[2].sh_size = kWrapsFrom(sections[2].sh_offset);
                       },
                       "프로그램 파일이 손상되었습니다"},
        DamagedProgram{"block_offset_wraps_round",
                       [](Elf64_Ehdr&, Elf64_Shdr* sections) {
                           sections[2].sh_offset = kWrapsFrom(8);
                           sections[2].sh_size = 16;
                       },
                       "프로그램 파일이 손상되었습니다"},
        DamagedProgram{"names_size_wraps_round",
                       [](Elf64_Ehdr&, Elf64_Shdr* sections) {
                           sections[1].sh_size = kWrapsFrom(sections[1].sh_offset);
                       },
                       "프로그램 파일이 손상되었습니다"},
        DamagedProgram{"section_table_past_the_end",
                       [](Elf64_Ehdr& header, Elf64_Shdr*) { header.e_shoff = 1 << 20; },
                       "프로그램 파일이 손상되었습니다"},
        DamagedProgram{"section_table_offset_wraps_round",
                       [](Elf64_Ehdr& header, Elf64_Shdr*) { header.e_shoff = kWrapsFrom(64); },
                       "프로그램 파일이 손상되었습니다"},
        DamagedProgram{"block_past_the_end",
                       [](Elf64_Ehdr&, Elf64_Shdr* sections) { sections[2].sh_size = 4096; },
                       "프로그램 파일이 손상되었습니다"},
        DamagedProgram{"block_without_its_mark",
                       [](Elf64_Ehdr&, Elf64_Shdr* sections) { sections[2].sh_offset += 1; },
                       "프로그램 파일의 버전 정보가 손상되었습니다"}),
    [](const auto& test) { return std::string(test.param.name); });

struct ProgramKindCase {
    const char* name;
    std::function<QByteArray()> content;
    bool runs;
};

void PrintTo(const ProgramKindCase& c, std::ostream* out) {
    *out << c.name;
}

QByteArray BuiltProgram() {
    QFile built(QStringLiteral(ZEVPATCH_BINARY));
    return built.open(QIODevice::ReadOnly) ? built.read(4096) : QByteArray();
}

QByteArray BuiltProgramWith(qsizetype offset, quint16 value) {
    QByteArray program = BuiltProgram();
    std::memcpy(program.data() + offset, &value, sizeof value);
    return program;
}

class ProgramKinds : public ::testing::TestWithParam<ProgramKindCase> {};

TEST_P(ProgramKinds, OnlyProgramsOfThisComputerRun) {
    EXPECT_EQ(IsProgramForThisComputer(GetParam().content()), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgramKinds,
    ::testing::Values(
        ProgramKindCase{"built_program", BuiltProgram, true},
        ProgramKindCase{"system_program",
                        [] {
                            QFile program(QStringLiteral("/bin/true"));
                            return program.open(QIODevice::ReadOnly) ? program.readAll()
                                                                     : QByteArray();
                        },
                        true},
        ProgramKindCase{"empty", [] { return QByteArray(); }, false},
        ProgramKindCase{"version_number", [] { return QByteArray("1002"); }, false},
        ProgramKindCase{"script", [] { return QByteArray("#!/bin/sh\necho\n"); }, false},
        ProgramKindCase{"header_cut_short", [] { return BuiltProgram().left(63); }, false},
        ProgramKindCase{"other_machine",
                        [] {
                            quint16 running = 0;
                            std::memcpy(&running,
                                        BuiltProgram().constData() +
                                            offsetof(Elf64_Ehdr, e_machine),
                                        sizeof running);
                            return BuiltProgramWith(offsetof(Elf64_Ehdr, e_machine),
                                                    running == EM_386 ? EM_ARM : EM_386);
                        },
                        false},
        ProgramKindCase{
            "class_32_bit",
            [] { return BuiltProgram().replace(EI_CLASS, 1, QByteArray(1, ELFCLASS32)); }, false},
        ProgramKindCase{
            "big_endian",
            [] { return BuiltProgram().replace(EI_DATA, 1, QByteArray(1, ELFDATA2MSB)); }, false},
        ProgramKindCase{"object_file",
                        [] { return BuiltProgramWith(offsetof(Elf64_Ehdr, e_type), ET_REL); },
                        false},
        ProgramKindCase{"core_dump",
                        [] { return BuiltProgramWith(offsetof(Elf64_Ehdr, e_type), ET_CORE); },
                        false}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
