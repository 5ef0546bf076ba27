#pragma once

#include <QByteArray>

// Standard base64 with a CR LF after every 76 output characters (every 57 input bytes).
QByteArray EncodeBase64Lines(const QByteArray& bytes);
