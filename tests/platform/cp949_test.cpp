#include "platform/cp949.h"

#include <gtest/gtest.h>

namespace {

// Bytes of code page 949 and the text Windows reads from them. A lead byte (0x81 to 0xFE) and
// the byte after it make one character whatever that byte is: a pair that is no character
// becomes one "?", and reading goes on in step after both bytes.
TEST(Cp949, DecodesAsWindowsDoesAfterAnInvalidPair) {
    const struct {
        const char* what;
        QByteArray bytes;
        const char* text; // UTF-8
    } cases[] = {
        {"ASCII", "Var_Save=1", "Var_Save=1"},
        {"a syllable of KS X 1001", "\xB0\xA1", "가"},
        {"a syllable of the extension", "\x81\x41\x81\x61", "갂갵"},
        {"the last syllable", "\xC6\x52", "힣"},
        {"a pair past the last syllable",
         "\xC6\x53"
         "A",
         "?A"},
        {"a letter after a Hanja lead byte", "\xCA\x41\xB0\xA1", "?가"},
        {"an unassigned symbol before a syllable", "\xA2\xF0\xB0\xA1", "?가"},
        {"a blank after a lead byte", "\xB0\x20=\xB0\xA1", "?=가"},
        {"0xFF after a lead byte",
         "\xB0\xFF"
         "A",
         "?A"},
        {"a brace after a lead byte",
         "\x81\x7B"
         "x",
         "?x"},
        {"the single byte 0x80", "\x80\xB0\xA1", "?가"},
        {"the single byte 0xFF", "\xFF\xB0\xA1", "?가"},
        {"a lead byte at the end", "\xB0\xA1\xB0", "가?"},
        {"invalid pairs in a row", "\xCA\x41\xCA\x41\xC6\x52", "??힣"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FromCp949(c.bytes), QString::fromUtf8(c.text)) << c.what;
}

TEST(Cp949, EncodesWhatTheCodePageHoldsAndMarksTheRest) {
    EXPECT_EQ(ToCp949(QStringLiteral("케스트란 Var_Save")),
              QByteArray("\xC4\xC9\xBD\xBA\xC6\xAE\xB6\xF5 Var_Save"));
    EXPECT_EQ(ToCp949(QString::fromUtf8("가\xF0\x9F\x98\x80나")), QByteArray("\xB0\xA1?\xB3\xAA"));
}

} // namespace
