#include "platform/cp949.h"

#include "platform/failure.h"

#include <QList>
#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1))
            throw Failure(QStringLiteral("코드 페이지 949 변환을 쓸 수 없습니다"));
    }
    ~Converter() { iconv_close(handle_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Answers how many bytes an input sequence that cannot be converted takes, given the bytes
    // from it to the end of the input.
    using SkipWidth = size_t (*)(const char* at, size_t left);

    // Converts all of input; each sequence that cannot be converted (its width from `skip`) is
    // replaced by `replacement`.
    QByteArray convert(const QByteArray& input, const QByteArray& replacement, SkipWidth skip) {
        QByteArray output;
        output.reserve(input.size() * 2 + 8);
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = static_cast<size_t>(input.size());
        char buffer[4096];
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(handle_, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<qsizetype>(out - buffer));
            if (result != static_cast<size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: replace the offending sequence and go on after it.
            output.append(replacement);
            const size_t width = std::min(inLeft, skip(in, inLeft));
            in += width;
            inLeft -= width;
            iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        }
        return output;
    }

private:
    iconv_t handle_;
};

} // namespace

QByteArray ToCp949(const QString& text) {
    if (text.isEmpty())
        return {};
    Converter converter("CP949", "UTF-32LE");
    QByteArray utf32;
    const QList<uint> codePoints = text.toUcs4();
    utf32.resize(codePoints.size() * 4);
    for (qsizetype i = 0; i < codePoints.size(); ++i) {
        const uint cp = codePoints[i];
        utf32[i * 4] = static_cast<char>(cp & 0xff);
        utf32[i * 4 + 1] = static_cast<char>((cp >> 8) & 0xff);
        utf32[i * 4 + 2] = static_cast<char>((cp >> 16) & 0xff);
        utf32[i * 4 + 3] = static_cast<char>((cp >> 24) & 0xff);
    }
    return converter.convert(utf32, QByteArrayLiteral("?"),
                             [](const char*, size_t) -> size_t { return 4; });
}

QString FromCp949(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    Converter converter("UTF-8", "CP949");
    // Windows reads a lead byte and the byte after it as one character whatever that byte is,
    // so an invalid pair costs both bytes and the text goes on in step after it.
    return QString::fromUtf8(
        converter.convert(bytes, QByteArrayLiteral("?"), [](const char* at, size_t left) -> size_t {
            return IsCp949LeadByte(static_cast<unsigned char>(*at)) && left >= 2 ? 2 : 1;
        }));
}
