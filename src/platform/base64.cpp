#include "platform/base64.h"

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kLineLength = 76;

constexpr std::array<int, 256> MakeDecodeTable() {
    std::array<int, 256> table{};
    for (int& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<int, 256> kDecode = MakeDecodeTable();

} // namespace

QByteArray EncodeBase64Lines(const QByteArray& bytes) {
    const QByteArray plain = bytes.toBase64();
    QByteArray out;
    out.reserve(plain.size() + plain.size() / kLineLength * 2);
    for (qsizetype i = 0; i < plain.size(); i += kLineLength) {
        if (i > 0)
            out.append("\r\n");
        out.append(plain.mid(i, kLineLength));
    }
    return out;
}

QByteArray DecodeBase64Lenient(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    unsigned int group = 0;
    int count = 0;
    for (const char c : text) {
        const int value = kDecode[static_cast<unsigned char>(c)];
        if (value < 0)
            continue;
        group = (group << 6) | static_cast<unsigned int>(value);
        if (++count == 4) {
            out.append(static_cast<char>((group >> 16) & 0xff));
            out.append(static_cast<char>((group >> 8) & 0xff));
            out.append(static_cast<char>(group & 0xff));
            group = 0;
            count = 0;
        }
    }
    if (count == 3) {
        group <<= 6;
        out.append(static_cast<char>((group >> 16) & 0xff));
        out.append(static_cast<char>((group >> 8) & 0xff));
    } else if (count == 2) {
        group <<= 12;
        out.append(static_cast<char>((group >> 16) & 0xff));
    }
    return out;
}
