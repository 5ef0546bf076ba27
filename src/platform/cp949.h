#pragma once

#include <QByteArray>
#include <QString>

// Text in the Korean ANSI code page (code page 949), in which the Windows client keeps its
// files. Characters that the code page lacks become "?", as the Windows conversion does; so do
// bytes that are no character of it, an invalid two-byte code (a lead byte and whatever byte
// follows it) counting as one character.
QByteArray ToCp949(const QString& text);
QString FromCp949(const QByteArray& bytes);

// The first byte of a two-byte character (0x81 to 0xFE).
constexpr bool IsCp949LeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}
