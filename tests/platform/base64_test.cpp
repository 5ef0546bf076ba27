#include "platform/base64.h"

#include <gtest/gtest.h>

namespace {

struct Base64Case {
    const char* name;
    QByteArray plain;
    QByteArray encoded;
};

QByteArray Repeat(char c, int count) {
    return QByteArray(count, c);
}

class Base64RoundTrip : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64RoundTrip, EncodesWithLineBreaksAndDecodesBack) {
    const Base64Case& c = GetParam();
    EXPECT_EQ(EncodeBase64Lines(c.plain), c.encoded);
    EXPECT_EQ(QByteArray::fromBase64(c.encoded), c.plain);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Base64RoundTrip,
    ::testing::Values(Base64Case{"empty", "", ""}, Base64Case{"one_byte", "a", "YQ=="},
                      Base64Case{"two_bytes", "ab", "YWI="},
                      Base64Case{"three_bytes", "abc", "YWJj"},
                      Base64Case{"cp949_hangul", QByteArray::fromHex("c4c9bdbac6aeb6f5"),
                                 "xMm9usautvU="},
                      // 56 bytes fill exactly one line of 76 characters.
                      Base64Case{"56_bytes", Repeat('x', 56), Repeat('x', 56).toBase64()},
                      // 57 bytes give 76 characters, then a line break only when more follows.
                      Base64Case{"57_bytes", Repeat('y', 57), Repeat('y', 57).toBase64()},
                      Base64Case{"58_bytes", Repeat('z', 58),
                                 Repeat('z', 58).toBase64().left(76) + "\r\n" +
                                     Repeat('z', 58).toBase64().mid(76)}),
    [](const auto& test) { return std::string(test.param.name); });

struct LenientCase {
    const char* name;
    QByteArray stored;
    QByteArray plain;
};

class Base64Lenient : public ::testing::TestWithParam<LenientCase> {};

// The channel file's values are read with Qt's decoder, which skips what lies outside the
// alphabet: values written by other tools, with line breaks or lost padding, still read.
TEST_P(Base64Lenient, SkipsCharactersOutsideTheAlphabet) {
    EXPECT_EQ(QByteArray::fromBase64(GetParam().stored), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Base64Lenient,
    ::testing::Values(LenientCase{"lost_double_padding", "YQ", "a"},
                      LenientCase{"lost_single_padding", "YWI", "ab"},
                      LenientCase{"line_breaks_inside", "YW\r\nJj", "abc"},
                      LenientCase{"blanks_and_padding_inside", " Y=W Jj ", "abc"},
                      LenientCase{"single_leftover_character_ignored", "YWJjZ", "abc"},
                      LenientCase{"nothing_in_the_alphabet", "==\r\n", ""}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
