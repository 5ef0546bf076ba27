#pragma once

#include <QByteArray>

// Standard base64 with a CR LF after every 76 output characters (every 57 input bytes).
QByteArray EncodeBase64Lines(const QByteArray& bytes);

// Decodes base64 leniently: every character outside the alphabet (line breaks, "=") is
// skipped; a final group of three or two characters gives two or one bytes.
QByteArray DecodeBase64Lenient(const QByteArray& text);
