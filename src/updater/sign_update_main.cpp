// Signs the files of an update release: for every file below a folder it writes "<file>.sig",
// the detached Ed25519 signature (64 raw bytes) that the update run checks with the public key
// of SERVICE.INI (UpdateSigningKey). The secret key file holds base64 of the 32-byte seed.
//
//   sign_update new-key SECRETKEYFILE      makes a key pair, prints the public key
//   sign_update public-key SECRETKEYFILE   prints the public key
//   sign_update sign FOLDER SECRETKEYFILE  signs every file of FOLDER (sub-folders included)
#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <cstdio>
#include <sodium.h>

namespace {

struct KeyPair {
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
};

int Fail(const QString& text) {
    std::fprintf(stderr, "sign_update: %s\n", text.toLocal8Bit().constData());
    return 1;
}

void PrintPublicKey(const KeyPair& keys) {
    const QByteArray key(reinterpret_cast<const char*>(keys.publicKey), sizeof keys.publicKey);
    std::printf("UpdateSigningKey=%s\n", key.toBase64().constData());
}

bool ReadKeys(const QString& path, KeyPair& keys) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray seed = QByteArray::fromBase64(file.readAll().trimmed());
    if (seed.size() != crypto_sign_SEEDBYTES)
        return false;
    crypto_sign_seed_keypair(keys.publicKey, keys.secretKey,
                             reinterpret_cast<const unsigned char*>(seed.constData()));
    return true;
}

int NewKey(const QString& path) {
    if (QFile::exists(path))
        return Fail(QStringLiteral("key file exists already: %1").arg(path));
    unsigned char seed[crypto_sign_SEEDBYTES];
    randombytes_buf(seed, sizeof seed);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("cannot write %1").arg(path));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QByteArray(reinterpret_cast<const char*>(seed), sizeof seed).toBase64() + '\n');
    if (!file.commit())
        return Fail(QStringLiteral("cannot write %1").arg(path));
    KeyPair keys;
    ReadKeys(path, keys);
    PrintPublicKey(keys);
    return 0;
}

int SignFolder(const QString& folder, const KeyPair& keys) {
    int signedFiles = 0;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.endsWith(QStringLiteral(".sig")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return Fail(QStringLiteral("cannot read %1").arg(path));
        const qint64 size = file.size();
        const uchar* content = size > 0 ? file.map(0, size) : nullptr;
        if (size > 0 && !content)
            return Fail(QStringLiteral("cannot read %1").arg(path));
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, content, static_cast<unsigned long long>(size),
                             keys.secretKey);
        QSaveFile out(path + QStringLiteral(".sig"));
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(signature), sizeof signature) !=
                sizeof signature ||
            !out.commit())
            return Fail(QStringLiteral("cannot write %1.sig").arg(path));
        ++signedFiles;
    }
    std::printf("%d files signed\n", signedFiles);
    PrintPublicKey(keys);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (sodium_init() < 0)
        return Fail(QStringLiteral("libsodium cannot start"));
    const QString command = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (command == QStringLiteral("new-key") && argc == 3)
        return NewKey(QString::fromLocal8Bit(argv[2]));
    if (command == QStringLiteral("public-key") && argc == 3) {
        KeyPair keys;
        if (!ReadKeys(QString::fromLocal8Bit(argv[2]), keys))
            return Fail(QStringLiteral("no usable key in %1").arg(argv[2]));
        PrintPublicKey(keys);
        return 0;
    }
    if (command == QStringLiteral("sign") && argc == 4) {
        KeyPair keys;
        if (!ReadKeys(QString::fromLocal8Bit(argv[3]), keys))
            return Fail(QStringLiteral("no usable key in %1").arg(argv[3]));
        return SignFolder(QString::fromLocal8Bit(argv[2]), keys);
    }
    std::fprintf(stderr, "usage: sign_update new-key KEYFILE | public-key KEYFILE | "
                         "sign FOLDER KEYFILE\n");
    return 2;
}
