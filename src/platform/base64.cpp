#include "platform/base64.h"

namespace {

constexpr int kLineLength = 76;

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
