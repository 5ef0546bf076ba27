#include "channel/update_protected.h"

#include <gtest/gtest.h>

namespace {

struct ProtectedCase {
    const char* name;
    const char* path;
    bool neverTouched;
};

class ProtectedNames : public ::testing::TestWithParam<ProtectedCase> {};

// What a release may carry: the machine's settings, the update's bookkeeping and DATA/ never,
// however the name is spelt; a program file or a name that merely starts alike always.
TEST_P(ProtectedNames, AreRecognisedHoweverSpelt) {
    const QStringList addedByProfile = ParseUpdateProtected(QStringLiteral(" LOGS/ ; notes.txt,"));
    EXPECT_EQ(UpdateNeverTouches(QString::fromUtf8(GetParam().path), addedByProfile),
              GetParam().neverTouched);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProtectedNames,
    ::testing::Values(ProtectedCase{"service_profile", "SERVICE.INI", true},
                      ProtectedCase{"service_profile_lower_case", "service.ini", true},
                      ProtectedCase{"local_settings", "DELVARO.INI", true},
                      ProtectedCase{"channel_file", "ZEVPATCH.ini", true},
                      ProtectedCase{"installed_release", "ZEVPATCH.release", true},
                      ProtectedCase{"journal", "ZEVPATCH.journal", true},
                      ProtectedCase{"staging_file", "ZEVPATCH.staging/new/DELVARO", true},
                      ProtectedCase{"hand_over_guard", "ZEVPATCH.handover", true},
                      ProtectedCase{"data_file", "DATA/service/KESTRAN_DEV.db3", true},
                      ProtectedCase{"data_backslash", "Data\\KUVENV.db3", true},
                      ProtectedCase{"data_folder_itself", "DATA/", true},
                      ProtectedCase{"leading_dot_slash", "./SERVICE.INI", true},
                      ProtectedCase{"profile_folder", "logs/today.txt", true},
                      ProtectedCase{"profile_file", "NOTES.TXT", true},
                      ProtectedCase{"client", "DELVARO", false},
                      ProtectedCase{"module", "notices_browser.so", false},
                      ProtectedCase{"name_starting_like_data", "DATABASE.dll", false},
                      ProtectedCase{"settings_below_a_folder", "sub/SERVICE.INI", false},
                      ProtectedCase{"profile_name_prefix", "notes.txt.bak", false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ProtectedNames, PathsOfAListAreNamedInTheirOrder) {
    EXPECT_EQ(PathsAnUpdateNeverTouches({"DELVARO", "DATA/a.db3", "a.dll", "SERVICE.INI"}),
              (QStringList{"DATA/a.db3", "SERVICE.INI"}));
    EXPECT_EQ(ParseUpdateProtected(QStringLiteral(",;  ")), QStringList());
}

} // namespace
