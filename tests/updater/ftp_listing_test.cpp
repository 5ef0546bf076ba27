/*
 * Feeds hand-written FTP directory listings to ParseListing and checks the entries that come back.
 * A table of single lines covers Unix and DOS formats; each row is turned into code page 949 bytes
 * with a CR LF end, so decoding and line splitting are exercised along with the field rules. A
 * separate test passes a listing of several lines to check order and skipping. A line that is no
 * entry must yield nothing, rather than an entry with empty fields.
 */
#include "platform/cp949.h"
#include "updater/ftp_session.h"

#include <gtest/gtest.h>

namespace {

struct ListCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores.
    const char* name;
    const char* line; // UTF-8 here; the listing test sends it as code page 949
    bool parsed;
    // This and the two fields below are compared only when `parsed` is true; in rejected rows they
    // are fillers.
    FtpEntry::Kind kind;
    const char* entryName;
    qint64 size;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ListCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ListCase& c, std::ostream* out) {
    *out << c.name;
}

class ListLines : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListLines, AreReadAsTheServerMeantThem) {
    const ListCase& c = GetParam();
    // Through the whole listing path: code page 949 bytes and a CR LF line end.
    const QList<FtpEntry> entries =
        ParseListing(ToCp949(QString::fromUtf8(c.line)) + QByteArray("\r\n"));
    // A fatal check, because entries[0] is read below and does not exist in an empty list.
    ASSERT_EQ(entries.size(), c.parsed ? 1 : 0);
    if (!c.parsed)
        return;
    EXPECT_EQ(entries[0].kind, c.kind);
    EXPECT_EQ(entries[0].name, QString::fromUtf8(c.entryName));
    EXPECT_EQ(entries[0].size, c.size);
}

using K = FtpEntry::Kind;

// The name starts after the one blank that follows the time, so two blanks before "lead" give "
// lead". A link's name ends before " -> ". A Unix folder keeps its listed 4096, a DOS folder gets
// 0. 5368709120 does not fit in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, ListLines,
    ::testing::Values(
        ListCase{"unix_file", "-rw-r--r--   1 owner group    7045120 Sep 02  3:47 music.mp3", true,
                 K::File, "music.mp3", 7045120},
        ListCase{"unix_folder", "drwxr-xr-x 2 user group 4096 Jan 01 12:00 name", true, K::Folder,
                 "name", 4096},
        ListCase{"unix_year_instead_of_time", "-rw-r--r-- 1 user group 10 Jan 01  2019 old.txt",
                 true, K::File, "old.txt", 10},
        ListCase{"unix_name_with_blanks", "-rw-r--r-- 1 user group 5 Mar 14 09:26 my file .txt",
                 true, K::File, "my file .txt", 5},
        ListCase{"unix_name_with_leading_blank", "-rw-r--r-- 1 user group 5 Mar 14 09:26  lead",
                 true, K::File, " lead", 5},
        ListCase{"unix_korean_name", "-rw-r--r-- 1 user group 12 Mar 14 09:26 한글 파일.txt", true,
                 K::File, "한글 파일.txt", 12},
        ListCase{"unix_no_group", "-rw-r--r-- 1 ftp 77 Mar 14 09:26 a.dll", true, K::File, "a.dll",
                 77},
        ListCase{"unix_numeric_owner_and_group", "-rw-r--r-- 1 1000 1000 77 Mar 14 09:26 a.dll",
                 true, K::File, "a.dll", 77},
        ListCase{"unix_numeric_name", "-rw-r--r-- 1 u g 77 Mar 14 09:26 2024", true, K::File,
                 "2024", 77},
        ListCase{"unix_over_4_gib", "-rw-r--r-- 1 u g 5368709120 Mar 14 09:26 huge.bin", true,
                 K::File, "huge.bin", 5368709120LL},
        ListCase{"unix_acl_mark", "-rw-r--r--+ 1 u g 3 Mar 14 09:26 acl.txt", true, K::File,
                 "acl.txt", 3},
        ListCase{"unix_link", "lrwxrwxrwx 1 u g 7 Mar 14 09:26 latest -> v2/app", true, K::Link,
                 "latest", 7},
        ListCase{"unix_device", "crw-rw---- 1 root tty 4, 0 Mar 14 09:26 tty0", false, K::Other, "",
                 0},
        ListCase{"unix_pipe", "prw-r--r-- 1 u g 0 Mar 14 09:26 fifo", true, K::Other, "fifo", 0},
        ListCase{"dos_folder", "01-15-24  03:21PM       <DIR>          name", true, K::Folder,
                 "name", 0},
        ListCase{"dos_file", "01-15-24  03:21PM                12345 setup.exe", true, K::File,
                 "setup.exe", 12345},
        ListCase{"dos_file_with_blanks", "01-15-24  03:21PM                  9 read me.txt", true,
                 K::File, "read me.txt", 9},
        ListCase{"dos_korean_folder", "12-31-2023  11:59AM       <DIR>          업데이트 폴더",
                 true, K::Folder, "업데이트 폴더", 0},
        ListCase{"dos_24_hour_time", "01-15-24  15:21       3000000000 big.bin", true, K::File,
                 "big.bin", 3000000000LL},
        ListCase{"total_line", "total 12", false, K::Other, "", 0},
        ListCase{"blank_line", "", false, K::Other, "", 0},
        ListCase{"garbage", "226 Transfer complete.", false, K::Other, "", 0},
        ListCase{"garbage_permissions_only", "drwxr-xr-x", false, K::Other, "", 0},
        ListCase{"unix_size_not_a_number", "-rw-r--r-- 1 u g 1x Mar 14 09:26 a", false, K::Other,
                 "", 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Listing, KeepsTheServersOrderAndSkipsWhatIsNoEntry) {
    // Mixes CR LF with bare LF and leaves the last line without an end. Of the five lines "total
    // 3" and "garbage" drop out, which leaves three.
    const QByteArray listing = ToCp949(QStringLiteral("total 3\r\n"
                                                      "drwxr-xr-x 2 u g 4096 Jan 01 12:00 sub\r\n"
                                                      "garbage\n"
                                                      "-rw-r--r-- 1 u g 1 Jan 01 12:00 가.txt\n"
                                                      "-rw-r--r-- 1 u g 2 Jan 01 12:00 b.txt"));
    const QList<FtpEntry> entries = ParseListing(listing);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].name, "sub");
    EXPECT_EQ(entries[1].name, QStringLiteral("가.txt"));
    EXPECT_EQ(entries[2].name, "b.txt");
    EXPECT_EQ(entries[2].size, 2);
}

} // namespace
