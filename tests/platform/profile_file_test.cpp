#include "platform/failure.h"
#include "platform/profile_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

const QString kWindowsFixture = QStringLiteral(TEST_FIXTURES_DIR "/windows_DELVARO.INI");
const QString kSection = QStringLiteral("Var_Save");

TEST(ProfileFile, ReadsTheFileTheWindowsClientWrote) {
    const ProfileFile file(kWindowsFixture);
    EXPECT_EQ(file.readString(kSection, "USERID", "-"), "kestran01");
    EXPECT_EQ(file.readString(kSection, "오늘표시안함", "-"), "2026-12-01");
    EXPECT_EQ(file.readString(kSection, "타이틀", "-"), "케스트란 화주 배차");
    EXPECT_EQ(file.readString("var_save", "DUPLICATION", "-"), "1");
    EXPECT_EQ(file.readString(kSection, "missing", "fallback"), "fallback");
    EXPECT_EQ(file.readString("Other", "USERID", "fallback"), "fallback");
}

TEST(ProfileFile, WritesWhatTheWindowsClientWrites) {
    QTemporaryDir dir;
    const ProfileFile file(dir.filePath("DELVARO.INI"));
    file.writeString(kSection, "USERID", "kestran01");
    file.writeString(kSection, "SERVER_VERSION", "1001");
    file.writeString(kSection, "오늘표시안함", "2026-12-01");
    file.writeString(kSection, "타이틀", "케스트란 화주 배차");
    file.writeString(kSection, "duplication", "1");
    EXPECT_EQ(ReadAll(file.path()), ReadAll(kWindowsFixture));
}

TEST(ProfileFile, ReplacesAValueInPlaceAndKeepsEverythingElse) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.INI");
    WriteAll(path, "; comment\r\n[A]\r\nk=1\r\n\r\n[Var_Save]\r\n Key = old \r\nother=2\r\n\r\n"
                   "[B]\r\nKey=b\r\n");
    const ProfileFile file(path);
    file.writeString(kSection, "KEY", "new");
    file.writeString(kSection, "added", "3");
    file.writeString("C", "k", "c");
    EXPECT_EQ(ReadAll(path), QByteArray("; comment\r\n[A]\r\nk=1\r\n\r\n[Var_Save]\r\nKEY=new\r\n"
                                        "other=2\r\nadded=3\r\n\r\n[B]\r\nKey=b\r\n[C]\r\n"
                                        "k=c\r\n"));
    EXPECT_EQ(file.readString("B", "key", "-"), "b");
}

// A section that is not there yet follows the last line directly, as Windows writes it.
TEST(ProfileFile, AnAppendedSectionGetsNoBlankLineBeforeIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.INI");
    const struct {
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"[A]\r\nk=1\r\n", "[A]\r\nk=1\r\n[Var_Save]\r\nUSERID=demo\r\n"},
        {"[A]\r\nk=1\r\n\r\n", "[A]\r\nk=1\r\n\r\n[Var_Save]\r\nUSERID=demo\r\n"},
        {"", "[Var_Save]\r\nUSERID=demo\r\n"},
    };
    for (const auto& c : cases) {
        WriteAll(path, c.before);
        ProfileFile(path).writeString(kSection, "USERID", "demo");
        EXPECT_EQ(ReadAll(path), c.after) << c.before.toStdString();
    }
}

// Names match without regard to the case of ASCII letters only. In code page 949 the second
// byte of a two-byte character may look like an ASCII letter ("갂" is 81 41, "갵" 81 61):
// such characters are different names. Letters of other scripts keep their case as well.
TEST(ProfileFile, NamesFoldOnlyAsciiLettersOutsideTwoByteCharacters) {
    const struct {
        ProfileFile::Encoding encoding;
        const char* inFile; // UTF-8
        const char* asked;  // UTF-8
        bool same;
    } cases[] = {
        {ProfileFile::Encoding::Cp949, "Var_Save", "VAR_SAVE", true},
        {ProfileFile::Encoding::Cp949, "갂", "갂", true},
        {ProfileFile::Encoding::Cp949, "갂", "갵", false},
        {ProfileFile::Encoding::Cp949, "갶갂", "갃갵", false},
        {ProfileFile::Encoding::Cp949, "설정A", "설정a", true},
        {ProfileFile::Encoding::Cp949, "Ａ", "ａ", false},
        {ProfileFile::Encoding::Cp949, "Α", "α", false},
        {ProfileFile::Encoding::Utf8, "한A", "한a", true},
        {ProfileFile::Encoding::Utf8, "Ä", "ä", false},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("x.INI");
    for (const auto& c : cases) {
        const QString inFile = QString::fromUtf8(c.inFile);
        const QString asked = QString::fromUtf8(c.asked);
        SCOPED_TRACE((inFile + " / " + asked).toStdString());
        const ProfileFile file(path, c.encoding);
        QFile::remove(path);
        file.writeString(inFile, inFile, "old");
        const QByteArray written = ReadAll(path);

        EXPECT_EQ(file.readString(asked, inFile, "-"), c.same ? "old" : "-") << "section";
        EXPECT_EQ(file.readString(inFile, asked, "-"), c.same ? "old" : "-") << "key";
        file.writeString(asked, asked, "new");
        EXPECT_EQ(file.readString(inFile, inFile, "-"), c.same ? "new" : "old");
        EXPECT_EQ(ReadAll(path).size(), written.size() + (c.same ? 0 : written.size()))
            << "a different name gets its own section and key";
    }
}

// Notepad's "Unicode": UTF-16LE behind a byte-order mark. It reads like any settings file, and
// a write keeps its form, characters that code page 949 lacks included.
TEST(ProfileFile, Utf16FilesAreReadAndWrittenInTheirOwnForm) {
    const auto utf16 = [](const QString& text) {
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : text) {
            bytes += static_cast<char>(c.unicode() & 0xff);
            bytes += static_cast<char>(c.unicode() >> 8);
        }
        return bytes;
    };
    const QString before = QString::fromUtf8("; 메모장에서 저장\r\n[Var_Save]\r\nUSERID=홍길동\r\n"
                                             "타이틀=\"케스트란 \xF0\x9F\x9A\x9A 배차\"\r\n");
    const QString after = QString::fromUtf8("; 메모장에서 저장\r\n[Var_Save]\r\nUSERID=홍길동\r\n"
                                            "타이틀=\"케스트란 \xF0\x9F\x9A\x9A 배차\"\r\n"
                                            "SERVER_VERSION=1001\r\n[새 구역]\r\n키=값 ü\r\n");
    QTemporaryDir dir;
    const QString path = dir.filePath("DELVARO.INI");
    for (const ProfileFile::Encoding encoding :
         {ProfileFile::Encoding::Cp949, ProfileFile::Encoding::Utf8}) {
        SCOPED_TRACE(static_cast<int>(encoding));
        WriteAll(path, utf16(before));
        const ProfileFile file(path, encoding);
        EXPECT_EQ(file.readString("var_save", "userid", "-"), "홍길동");
        EXPECT_EQ(file.readString(kSection, "타이틀", "-"),
                  QString::fromUtf8("케스트란 \xF0\x9F\x9A\x9A 배차"));
        file.writeString(kSection, "SERVER_VERSION", "1001");
        file.writeString("새 구역", "키", QString::fromUtf8("값 ü"));
        EXPECT_EQ(ReadAll(path), utf16(after));
        EXPECT_EQ(file.readString("새 구역", "키", "-"), QString::fromUtf8("값 ü"));
    }
}

TEST(ProfileFile, ReadsValuesTheWayWindowsDoes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("x.INI");
    WriteAll(path, "[S]\nquoted=\"  a b  \"\nsingle='x'\nspaced =  v  \nfirst=1\nfirst=2\n"
                   "empty=\n");
    const ProfileFile file(path);
    EXPECT_EQ(file.readString("S", "quoted", "-"), "  a b  ");
    EXPECT_EQ(file.readString("S", "single", "-"), "x");
    EXPECT_EQ(file.readString("S", "spaced", "-"), "v");
    EXPECT_EQ(file.readString("S", "first", "-"), "1");
    EXPECT_EQ(file.readString("S", "empty", "-"), "");
}

TEST(ProfileFile, AValueCannotBreakIntoANewLine) {
    QTemporaryDir dir;
    const ProfileFile file(dir.filePath("x.INI"));
    file.writeString(kSection, "SERVER_VERSION", "1002\r\n[Other]\r\nk=v");
    EXPECT_EQ(file.readString(kSection, "SERVER_VERSION", "-"), "1002[Other]k=v");
    EXPECT_EQ(file.readString("Other", "k", "-"), "-");
}

TEST(ProfileFile, UnwritableFileRaises) {
    QTemporaryDir dir;
    WriteAll(dir.filePath("x.INI"), "not a folder");
    const ProfileFile blocked(dir.filePath("x.INI/inner.INI"));
    try {
        blocked.writeString("S", "k", "new");
        ADD_FAILURE() << "a file under a file was written";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.message().startsWith(
            QStringLiteral("설정 파일을 저장할 수 없습니다: ") + dir.filePath("x.INI/inner.INI")))
            << failure.message().toStdString();
    }
    EXPECT_EQ(blocked.readString("S", "k", "fallback"), "fallback");
}

TEST(ProfileFile, SecretFilesAreOwnerOnlyEvenWhenTheyExisted) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ZEVPATCH.ini");
    WriteAll(path, "[SERVER]\r\n");
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ReadOther);
    ProfileFile(path).writeStrings("SERVER", {{"PASS", "x"}, {"HOST", "y"}},
                                   ProfileFile::OwnerOnlyPermissions);
    EXPECT_EQ(QFile(path).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_EQ(ReadAll(path), "[SERVER]\r\nPASS=x\r\nHOST=y\r\n");
}

ino_t Inode(const QString& path) {
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Where the folder takes the temporary file, the file is replaced as a whole (a new file takes
// the old one's name), never rewritten in place.
TEST(ProfileFile, WritableFolderGetsAWholeNewFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("DELVARO.INI");
    WriteAll(path, "[Var_Save]\r\nUSERID=demo\r\n");
    const ino_t before = Inode(path);
    ProfileFile(path).writeString(kSection, "SERVER_VERSION", "1001");
    EXPECT_NE(Inode(path), before);
    EXPECT_EQ(ReadAll(path), "[Var_Save]\r\nUSERID=demo\r\nSERVER_VERSION=1001\r\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"DELVARO.INI"});
}

// The programs store the same values at every start; a file that already holds them, with the
// permissions asked for, is not written again. Anything else to change replaces it.
TEST(ProfileFile, AFileThatAlreadyHoldsTheValuesIsNotWrittenAgain) {
    constexpr QFileDevice::Permissions kOwnerOnly = ProfileFile::OwnerOnlyPermissions;
    constexpr QFileDevice::Permissions kReadable = kOwnerOnly | QFileDevice::ReadOther;
    const struct {
        const char* name;
        QFileDevice::Permissions before;
        QString value;
        std::optional<QFileDevice::Permissions> asked;
        bool replaced;
        QFileDevice::Permissions after;
    } cases[] = {
        {"same value", kReadable, "1001", std::nullopt, false, kReadable},
        {"same value, owner only as asked", kOwnerOnly, "1001", kOwnerOnly, false, kOwnerOnly},
        {"same value, readable by others", kReadable, "1001", kOwnerOnly, true, kOwnerOnly},
        {"another value", kReadable, "1002", std::nullopt, true, kReadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("DELVARO.INI");
        const QByteArray before = "[Var_Save]\r\nUSERID=demo\r\nSERVER_VERSION=1001\r\n";
        WriteAll(path, before);
        QFile(path).setPermissions(c.before);
        const ino_t inode = Inode(path);
        ProfileFile(path).writeStrings(kSection, {{"SERVER_VERSION", c.value}}, c.asked);
        EXPECT_EQ(Inode(path) != inode, c.replaced);
        EXPECT_EQ(ReadAll(path), QByteArray(before).replace("1001", c.value.toLatin1()));
        EXPECT_EQ(QFile(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  c.after);
    }
}

// A file that is there but cannot be read is neither read as empty where it must be read, nor
// rewritten (which would keep only the values being set). Its reading fails with an
// input/output error: a link to this process's memory file, whose first page is not mapped.
TEST(ProfileFile, UnreadableFileIsNotTakenForAnEmptyOne) {
    QTemporaryDir dir;
    const QString path = dir.filePath("SERVICE.INI");
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path));
    const ProfileFile file(path, ProfileFile::Encoding::Utf8);

    EXPECT_EQ(file.readString("SERVICE", "WebHost", "fallback"), "fallback");
    try {
        file.readSectionOfExistingFile("SERVICE");
        ADD_FAILURE() << "an unreadable file was read";
    } catch (const Failure& failure) {
        EXPECT_TRUE(
            failure.message().startsWith(QStringLiteral("설정 파일을 읽을 수 없습니다: ") + path))
            << failure.message().toStdString();
    }
    try {
        file.writeString("SERVICE", "WebHost", "x");
        ADD_FAILURE() << "an unreadable file was rewritten";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.message().startsWith(
            QStringLiteral("설정 파일을 읽을 수 없어 저장하지 않았습니다: ") + path))
            << failure.message().toStdString();
    }
}

TEST(ProfileFile, MissingFileThatMustBeReadIsReported) {
    QTemporaryDir dir;
    const ProfileFile file(dir.filePath("SERVICE.INI"));
    EXPECT_TRUE(file.readSection("SERVICE").isEmpty());
    try {
        file.readSectionOfExistingFile("SERVICE");
        ADD_FAILURE() << "a missing file was read";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.message(),
                  QStringLiteral("설정 파일이 없습니다: ") + dir.filePath("SERVICE.INI"));
    }
    WriteAll(dir.filePath("SERVICE.INI"), "[SERVICE]\nWebHost=127.0.0.1:8080\n");
    EXPECT_EQ(file.readSectionOfExistingFile("service").value("WEBHOST"), "127.0.0.1:8080");
}

} // namespace
