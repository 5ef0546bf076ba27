#include "channel/hand_over_guard.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kHour = 60 * 60;
constexpr qint64 kDay = 24 * kHour;
constexpr qint64 kNow = 1'800'000'000;

HandOverRecord Tried(const char* version, int attempts, qint64 lastAt) {
    HandOverRecord record;
    record.version = QString::fromLatin1(version);
    record.attempts = attempts;
    record.lastAt = lastAt;
    return record;
}

struct DueCase {
    const char* name;
    HandOverRecord record;
    const char* announced;
    bool due;
};

void PrintTo(const DueCase& c, std::ostream* out) {
    *out << c.name;
}

class HandOverRule : public ::testing::TestWithParam<DueCase> {};

// One hand-over an hour whatever is announced; the same version again an hour after its first
// try, then a day after each further one; a clock set back does not stop updates for good.
TEST_P(HandOverRule, AllowsOneAnHourAndBacksOffPerVersion) {
    EXPECT_EQ(HandOverIsDue(GetParam().record, GetParam().announced, kNow), GetParam().due);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HandOverRule,
    ::testing::Values(
        DueCase{"never_handed_over", {}, "1002", true},
        DueCase{"same_version_within_the_hour", Tried("1002", 1, kNow - kHour + 1), "1002", false},
        DueCase{"same_version_an_hour_after_the_first_try", Tried("1002", 1, kNow - kHour), "1002",
                true},
        DueCase{"same_version_an_hour_after_the_second_try", Tried("1002", 2, kNow - kHour), "1002",
                false},
        DueCase{"same_version_a_day_after_the_second_try", Tried("1002", 2, kNow - kDay), "1002",
                true},
        DueCase{"same_version_a_day_after_the_fifth_try", Tried("1002", 5, kNow - kDay), "1002",
                true},
        DueCase{"other_version_within_the_hour", Tried("1002", 1, kNow - 60), "1003", false},
        DueCase{"other_version_after_the_hour", Tried("1002", 3, kNow - kHour), "1003", true},
        DueCase{"clock_set_back_a_minute", Tried("1002", 1, kNow + 60), "1003", false},
        DueCase{"clock_set_back_two_days", Tried("1002", 2, kNow + 2 * kDay), "1002", true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(HandOverRecord, CountsTriesPerVersionAndSurvivesTheFile) {
    HandOverRecord record = RecordHandOver({}, "1002", kNow);
    record.outcome = QStringLiteral("서버 응답 \"550 x\"\r\n두 번째 줄");
    record = RecordHandOver(record, "1002", kNow + kHour);
    EXPECT_EQ(record.attempts, 2);
    EXPECT_TRUE(record.outcome.isEmpty()) << "a new try has said nothing yet";
    record.outcome = QStringLiteral("서버 응답 \"550 x\"\r\n두 번째 줄");
    record.reported = 1;

    QTemporaryDir folder;
    WriteHandOverRecord(folder.path(), record);
    const HandOverRecord read = ReadHandOverRecord(folder.path());
    EXPECT_EQ(read.version, "1002");
    EXPECT_EQ(read.attempts, 2);
    EXPECT_EQ(read.lastAt, kNow + kHour);
    EXPECT_EQ(read.reported, 1);
    EXPECT_EQ(read.outcome, QStringLiteral("서버 응답 \"550 x\"")) << "one line only";

    const HandOverRecord other = RecordHandOver(read, "1003", kNow + 2 * kHour);
    EXPECT_EQ(other.attempts, 1);
    EXPECT_EQ(other.reported, 0);
    EXPECT_EQ(ReadHandOverRecord(folder.path() + "/missing").attempts, 0);
}

} // namespace
