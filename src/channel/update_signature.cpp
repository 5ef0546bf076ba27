#include "channel/update_signature.h"

#include "platform/failure.h"
#include "platform/library_on_demand.h"

#include <sodium.h>

namespace {

// libsodium is loaded at the first signature check (LibraryOnDemand): the client checks one
// only when it downloads the updater, and its start need not load the library.
struct SodiumFunctions {
    SodiumFunctions() {
        LibraryOnDemand library(QStringLiteral("sodium"), 23);
        verifyDetached = library.resolve<decltype(verifyDetached)>("crypto_sign_verify_detached");
        if (library.resolve<decltype(&sodium_init)>("sodium_init")() < 0)
            throw Failure(QStringLiteral("서명 확인 기능을 시작할 수 없습니다"));
    }

    decltype(&crypto_sign_verify_detached) verifyDetached;
};

const SodiumFunctions& Sodium() {
    static const SodiumFunctions functions;
    return functions;
}

} // namespace

QString SignatureFileOf(const QString& path) {
    return path + QStringLiteral(".sig");
}

QByteArray DecodeUpdateSigningKey(const QString& base64Key) {
    const auto decoded = QByteArray::fromBase64Encoding(base64Key.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        throw Failure(QStringLiteral("업데이트 서명 키(UpdateSigningKey)가 올바르지 않습니다"));
    return decoded.decoded;
}

bool VerifyUpdateSignature(QByteArrayView content, const QByteArray& signature,
                           const QByteArray& publicKey) {
    const SodiumFunctions& sodium = Sodium();
    if (signature.size() != crypto_sign_BYTES || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    return sodium.verifyDetached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                 reinterpret_cast<const unsigned char*>(content.data()),
                                 static_cast<unsigned long long>(content.size()),
                                 reinterpret_cast<const unsigned char*>(publicKey.constData())) ==
           0;
}
