#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Signed updates: the publisher signs every file it serves with its Ed25519 key and puts the
// detached signature, exactly 64 raw bytes, beside it as "<file>.sig". The programs know the
// public key from SERVICE.INI (`UpdateSigningKey`, base64 of the 32-byte key).

constexpr qsizetype kUpdateSignatureBytes = 64;

// The signature file of a file: path + ".sig".
QString SignatureFileOf(const QString& path);

// The public key from its base64 text. Throws Failure when it is not a 32-byte key.
QByteArray DecodeUpdateSigningKey(const QString& base64Key);

// True when `signature` (64 raw bytes) is the key's signature of `content`.
bool VerifyUpdateSignature(QByteArrayView content, const QByteArray& signature,
                           const QByteArray& publicKey);
