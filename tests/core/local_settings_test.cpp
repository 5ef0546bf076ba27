/*
 * Checks the settings file kept beside the program and the filter that strips text to a number.
 * For each LocalSettings test, SetUp points ProgramLocation at a folder of its own before anything
 * is read or written, so the VarSave calls meet in one DELVARO.INI there. The tests compare the
 * file's exact bytes as well as the values read back.
 */
#include "core/local_settings.h"
#include "core/text_filters.h"
#include "platform/program_location.h"
#include "program_folder.h"

#include <gtest/gtest.h>

namespace {

class LocalSettings : public ::testing::Test {
protected:
    void SetUp() override { ProgramLocation::Use(folder.path("DELVARO")); }
    ProgramFolder folder;
};

TEST_F(LocalSettings, FileIsNamedLikeTheProgram) {
    EXPECT_EQ(LocalSettingsFile(), folder.path("DELVARO.INI"));
    // The program's path may come with or without an extension; both lead to the same INI name.
    ProgramLocation::Use(folder.path("DELVARO.exe"));
    EXPECT_EQ(LocalSettingsFile(), folder.path("DELVARO.INI"));
}

TEST_F(LocalSettings, WrittenValueIsSeenByTheNextRead) {
    EXPECT_EQ(VarSaveReadString("USERID", "none"), "none");
    VarSaveWriteString("USERID", " kim01 ");
    // Blanks around a value go into the file as given and are dropped on reading.
    EXPECT_EQ(folder.read("DELVARO.INI"), "[Var_Save]\r\nUSERID= kim01 \r\n");
    EXPECT_EQ(VarSaveReadString("USERID", "none"), "kim01");
    VarSaveWriteString("타이틀", "화주 배차");
    // The new key goes below the first. Korean text takes two bytes a syllable, so the three of
    // 타이틀 make six, where UTF-8 would need nine.
    EXPECT_EQ(folder.read("DELVARO.INI"), QByteArray("[Var_Save]\r\nUSERID= kim01 \r\n") +
                                              QByteArray::fromHex("c5b8c0ccc6b2") + "=" +
                                              QByteArray::fromHex("c8adc1d6") + " " +
                                              QByteArray::fromHex("b9e8c2f7") + "\r\n");
}

TEST_F(LocalSettings, BooleansAndIntegers) {
    struct Case {
        const char* stored;
        bool asBool;
        int asInteger;
    };
    // Text that is no number gives the integer default, -7. Numbers other than 0 are true, -1
    // included.
    for (const Case& c : {Case{"1", true, 1}, Case{"0", false, 0}, Case{"abc", false, -7},
                          Case{"", false, -7}, Case{"2", true, 2}, Case{"-1", true, -1}}) {
        SCOPED_TRACE(c.stored);
        VarSaveWriteString("duplication", c.stored);
        EXPECT_EQ(VarSaveReadBool("duplication", false), c.asBool);
        EXPECT_EQ(VarSaveReadInteger("duplication", -7), c.asInteger);
    }
    EXPECT_FALSE(VarSaveReadBool("missing", false));
    EXPECT_TRUE(VarSaveReadBool("missing", true));
    EXPECT_EQ(VarSaveReadInteger("TESTPORT", 26000), 26000);
}

TEST(DigitsOnly, KeepsDigitsSignsAndDots) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // Signs and dots stay where they stand, and "0" is the answer when nothing is left.
    for (const Case& c :
         {Case{" 12-34.5 ", "12-34.5"}, Case{"a1b2c3", "123"}, Case{"", "0"}, Case{"  ", "0"},
          Case{"가나다", "0"}, Case{"010 1234 5678", "01012345678"}, Case{"1,000", "1000"}}) {
        EXPECT_EQ(DigitsOnly(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
    }
}

} // namespace
