#include "channel/update_signature.h"

#include "platform/failure.h"
#include "platform/library_on_demand.h"

#include <QCryptographicHash>
#include <QRegularExpression>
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

const QByteArray kStatementHeader = "UPDATE SIGNATURE 2";

[[noreturn]] void RefuseSignature(const QString& why) {
    throw Failure(QStringLiteral("서명이 맞지 않습니다: %1").arg(why));
}

// The signed statement and the signature of a signature file; throws when it has not the form.
SignedFileStatement ParseSignatureFile(const QByteArray& text, QByteArray& signedLines,
                                       QByteArray& signature) {
    static const QRegularExpression form(QStringLiteral(
        "^UPDATE SIGNATURE 2\npurpose ([a-z]{1,32})\nprogram ([A-Za-z0-9_.-]{1,64})\n"
        "version (\\d{1,9}(?:\\.\\d{1,9}){0,3})\nsize (\\d{1,12})\nsha256 ([0-9a-f]{64})\n"
        "signature ([A-Za-z0-9+/=]{1,100})\n?$"));
    const auto match = form.match(QString::fromLatin1(text));
    if (!text.startsWith(kStatementHeader + '\n') || !match.hasMatch())
        RefuseSignature(QStringLiteral("용도와 버전을 적은 서명 파일이 아닙니다 (예전 형식)"));
    signedLines = text.left(text.indexOf("\nsignature ") + 1);
    signature = QByteArray::fromBase64(match.captured(6).toLatin1());
    return {match.captured(1), match.captured(2), match.captured(3), match.captured(4).toLongLong(),
            QByteArray::fromHex(match.captured(5).toLatin1())};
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

SignedFileStatement StatementOf(QByteArrayView content, const QString& purpose,
                                const QString& program, const QString& version) {
    return {purpose, program, version, content.size(),
            QCryptographicHash::hash(content, QCryptographicHash::Sha256)};
}

QByteArray SignedFileText(const SignedFileStatement& statement) {
    return kStatementHeader + "\npurpose " + statement.purpose.toUtf8() + "\nprogram " +
           statement.program.toUtf8() + "\nversion " + statement.version.toUtf8() + "\nsize " +
           QByteArray::number(statement.size) + "\nsha256 " + statement.sha256.toHex() + '\n';
}

QByteArray SignatureFileText(const SignedFileStatement& statement, const QByteArray& signature) {
    return SignedFileText(statement) + "signature " + signature.toBase64() + '\n';
}

SignedFileStatement VerifySignedFile(QByteArrayView content, const QByteArray& signatureFile,
                                     const QByteArray& publicKey, const QString& purpose,
                                     const QString& program) {
    QByteArray signedLines;
    QByteArray signature;
    const SignedFileStatement statement = ParseSignatureFile(signatureFile, signedLines, signature);
    if (!VerifyUpdateSignature(signedLines, signature, publicKey))
        RefuseSignature(QStringLiteral("서명 키가 다르거나 서명한 뒤 바뀌었습니다"));
    if (statement.purpose != purpose)
        RefuseSignature(QStringLiteral("다른 용도(%1)의 서명입니다").arg(statement.purpose));
    if (statement.program != program)
        RefuseSignature(QStringLiteral("다른 프로그램(%1)의 서명입니다").arg(statement.program));
    if (statement.size != content.size() ||
        statement.sha256 != QCryptographicHash::hash(content, QCryptographicHash::Sha256))
        RefuseSignature(QStringLiteral("서명된 크기와 해시가 내용과 다릅니다 (%1 %2)")
                            .arg(statement.program, statement.version));
    return statement;
}
