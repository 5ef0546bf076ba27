#include "channel/channel_files.h"
#include "platform/failure.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct VersionCase {
    const char* name;
    QByteArray server;
    const char* local;
    bool due;
};

class UpdateComparison : public ::testing::TestWithParam<VersionCase> {};

TEST_P(UpdateComparison, ComparesTheBodyAsTextWithTheDotlessVersion) {
    EXPECT_EQ(UpdateIsDue(GetParam().server, QString::fromLatin1(GetParam().local)),
              GetParam().due);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateComparison,
    ::testing::Values(VersionCase{"equal", "1001", "1.0.0.1", false},
                      VersionCase{"newer", "1002", "1.0.0.1", true},
                      VersionCase{"older", "1000", "1.0.0.1", false},
                      VersionCase{"shorter_text_ranks_above", "999", "1.0.0.0", true},
                      VersionCase{"textual_not_numeric", "1002", "1.0.0.10", true},
                      VersionCase{"prefix_ranks_first", "100", "1.0.0.1", false},
                      VersionCase{"longer_with_prefix_ranks_above", "10010", "1.0.0.1", true},
                      VersionCase{"empty_body", "", "1.0.0.1", false},
                      VersionCase{"blank_body", " \r\n", "1.0.0.1", false},
                      VersionCase{"no_local_version", "1", "", true},
                      VersionCase{"trailing_line_break", "1001\r\n", "1.0.0.1", false},
                      VersionCase{"surrounding_blanks", " 1002\n", "1.0.0.1", true}),
    [](const auto& test) { return std::string(test.param.name); });

struct NameCase {
    const char* name;
    QString (*rule)(const QString&);
    const char* input;
    const char* expected;
};

class DerivedNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(DerivedNames, FollowTheChannelRules) {
    EXPECT_EQ(GetParam().rule(QString::fromUtf8(GetParam().input)),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DerivedNames,
    ::testing::Values(
        NameCase{"channel_client", ChannelName, "/www/UPDATE/DELVARO", "DELVARO"},
        NameCase{"channel_trailing_slash", ChannelName, "/www/UPDATE/DELVARO/", "DELVARO/"},
        NameCase{"channel_case_kept", ChannelName, "/WWW/UPDATE/DELVARO", "/WWW/UPDATE/DELVARO"},
        NameCase{"client_windows_path", ClientBaseName, "C:\\DELVARO\\DELVARO.exe", "DELVARO"},
        NameCase{"client_posix_path", ClientBaseName, "/opt/delvaro/DELVARO", "DELVARO"},
        NameCase{"client_upper_case_extension_kept", ClientBaseName, "C:\\X\\A.EXE", "A.EXE"},
        NameCase{"client_empty", ClientBaseName, "", ""},
        NameCase{"run_file_new", UpdateRunSettingsFile, "/p/ZEVPATCH_NEW", "/p/ZEVPATCH.ini"},
        NameCase{"run_file_new_exe", UpdateRunSettingsFile, "/p/ZEVPATCH_NEW.exe",
                 "/p/ZEVPATCH.ini"},
        NameCase{"run_file_plain", UpdateRunSettingsFile, "/p/ZEVPATCH.exe", "/p/ZEVPATCH.ini"},
        NameCase{"run_file_folder_kept", UpdateRunSettingsFile, "/p_NEW/ZEVPATCH_NEW",
                 "/p_NEW/ZEVPATCH.ini"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ChannelFile, VersionFilePathOfTheClient) {
    EXPECT_EQ(VersionFileWebPath(ChannelName("/www/UPDATE/DELVARO")),
              "/UPDATE_CHK/DELVARO_UPDATE.txt");
    EXPECT_EQ(VersionFileWebPath(ChannelName("/www/UPDATE/DELVARO/")),
              "/UPDATE_CHK/DELVARO/_UPDATE.txt");
}

TEST(ChannelFile, WritesEncodedValuesOwnerOnlyAndReadsThemBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ZEVPATCH.ini");
    const ChannelSettings written{
        "update.example.kr", "5588", "배차관리", "Upd#Demo9", "/www/UPDATE/DELVARO",
        QString(57, u'가')};
    WriteChannelFile(path, written);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(
        content.startsWith("[SERVER]\r\nHOST=dXBkYXRlLmV4YW1wbGUua3I=\r\nPORT=NTU4OA==\r\n"));
    EXPECT_FALSE(content.contains("Upd#Demo9"));
    EXPECT_EQ(file.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ReadUser | QFileDevice::WriteUser);

    const ChannelSettings read = ReadChannelFile(path);
    EXPECT_EQ(read.Host, written.Host);
    EXPECT_EQ(read.Port, written.Port);
    EXPECT_EQ(read.Name, written.Name);
    EXPECT_EQ(read.Pass, written.Pass);
    EXPECT_EQ(read.Path, written.Path);
    EXPECT_EQ(read.Exe, written.Exe);
}

struct UnfitValue {
    const char* name;
    ChannelSettings settings;
    const char* key;
};

void PrintTo(const UnfitValue& c, std::ostream* out) {
    *out << c.name;
}

class ChannelValuesOutsideTheCodePage : public ::testing::TestWithParam<UnfitValue> {};

// Code page 949 would store "?" for what it lacks: the file is not written at all, and the
// message names the key.
TEST_P(ChannelValuesOutsideTheCodePage, AreRefusedAndNothingIsWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ZEVPATCH.ini");
    const QByteArray earlier = "[SERVER]\r\nPASS=b2xk\r\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    try {
        WriteChannelFile(path, GetParam().settings);
        ADD_FAILURE() << "written";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.message().startsWith(u"코드 페이지 949로 저장할 수 없는 문자가"))
            << failure.message().toStdString();
        EXPECT_TRUE(failure.message().endsWith(path + u' ' + QString::fromLatin1(GetParam().key)))
            << failure.message().toStdString();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
}

const ChannelSettings kFitting{
    "update.example.kr",   "5588", "배차관리", "Upd#Demo9", "/www/UPDATE/DELVARO",
    "/opt/delvaro/DELVARO"};

ChannelSettings With(QString ChannelSettings::*member, const char* value) {
    ChannelSettings settings = kFitting;
    settings.*member = QString::fromUtf8(value);
    return settings;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChannelValuesOutsideTheCodePage,
    ::testing::Values(
        UnfitValue{"emoji_in_password", With(&ChannelSettings::Pass, "Upd#😀"), "PASS"},
        UnfitValue{"letter_outside_the_code_page", With(&ChannelSettings::Name, "dĕlvaro"), "NAME"},
        UnfitValue{"emoji_in_host", With(&ChannelSettings::Host, "🚚.kr"), "HOST"},
        UnfitValue{"program_path_with_emoji", With(&ChannelSettings::Exe, "/home/김😀/DELVARO"),
                   "EXE"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ChannelFile, KoreanAndSymbolsOfTheCodePageFit) {
    for (const char* value : {"", "Upd#Demo9", "배차관리", "케스트란 ㈜ ①", "/www/UPDATE/DELVARO"})
        EXPECT_TRUE(FitsChannelValue(QString::fromUtf8(value))) << value;
    for (const char* value : {"😀", "dĕlvaro", "a🚚b"})
        EXPECT_FALSE(FitsChannelValue(QString::fromUtf8(value))) << value;
}

TEST(ChannelFile, ReadsValuesSplitOverLinesOrWithoutPadding) {
    EXPECT_EQ(DecodeChannelValue("NTU4OA"), "5588");
    EXPECT_EQ(DecodeChannelValue(""), "");
    EXPECT_EQ(EncodeChannelValue(""), "");
    EXPECT_EQ(DecodeChannelValue("xMm9usau\r\ntvU="), "케스트란");
}

TEST(ChannelFile, MissingFileReadsAsEmptySettings) {
    QTemporaryDir dir;
    const ChannelSettings read = ReadChannelFile(dir.filePath("ZEVPATCH.ini"));
    EXPECT_TRUE(read.Host.isEmpty());
    EXPECT_TRUE(read.Exe.isEmpty());
}

} // namespace
