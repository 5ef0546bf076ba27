#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Signed updates: the publisher signs with its Ed25519 key a text that says what it signs (a
// release manifest, or the statement of a single file below) and puts the signature beside the
// file as "<file>.sig". The programs know the public key from SERVICE.INI (`UpdateSigningKey`,
// base64 of the 32-byte key).

constexpr qsizetype kUpdateSignatureBytes = 64;

// The signature file of a file: path + ".sig".
QString SignatureFileOf(const QString& path);

// The public key from its base64 text. Throws Failure when it is not a 32-byte key.
QByteArray DecodeUpdateSigningKey(const QString& base64Key);

// True when `signature` (64 raw bytes) is the key's signature of `content`.
bool VerifyUpdateSignature(QByteArrayView content, const QByteArray& signature,
                           const QByteArray& publicKey);

// What the publisher signs of a single file it serves: what the file is for, which program of
// which version it is, and its size and SHA-256, so that a signature made for one thing is not
// taken for another. Its signature file holds the signed lines and then the signature:
//
//     UPDATE SIGNATURE 2
//     purpose updater
//     program ZEVPATCH_NEW
//     version 1.0.0.3
//     size 2345678
//     sha256 9f86d08...(64 hex digits)
//     signature <base64 of the 64 bytes>
struct SignedFileStatement {
    QString purpose; // kUpdaterPurpose
    QString program; // the program's name without ".exe"
    QString version; // "1.0.0.3"
    qint64 size = 0;
    QByteArray sha256; // 32 raw bytes
};

// The purpose and program of the updater download of the web host.
inline const QString kUpdaterPurpose = QStringLiteral("updater");
inline const QString kUpdaterProgram = QStringLiteral("ZEVPATCH_NEW");

// The statement of `content`.
SignedFileStatement StatementOf(QByteArrayView content, const QString& purpose,
                                const QString& program, const QString& version);
// The lines that are signed.
QByteArray SignedFileText(const SignedFileStatement& statement);
// The signature file: the signed lines and the signature line.
QByteArray SignatureFileText(const SignedFileStatement& statement, const QByteArray& signature);

// Checks the signature file of `content`: it must be of the form above, signed with the key,
// made for `purpose` and `program`, and name exactly this content. Answers the statement;
// throws Failure saying in Korean what does not hold.
SignedFileStatement VerifySignedFile(QByteArrayView content, const QByteArray& signatureFile,
                                     const QByteArray& publicKey, const QString& purpose,
                                     const QString& program);
