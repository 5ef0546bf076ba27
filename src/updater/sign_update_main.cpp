// Signs update releases with the publisher's Ed25519 key. The secret key file holds base64 of
// the 32-byte seed; the programs know the public key from SERVICE.INI (UpdateSigningKey).
//
//   sign_update new-key SECRETKEYFILE     makes a key pair, prints the public key
//   sign_update public-key SECRETKEYFILE  prints the public key
//   sign_update release FOLDER CHANNEL SECRETKEYFILE
//                                         writes FOLDER/RELEASE.manifest (the client program
//                                         in FOLDER and its version, the channel: the update
//                                         server's folder it is meant for, then every file with
//                                         its size and SHA-256) and its signature
//                                         RELEASE.manifest.sig; refuses a folder that holds
//                                         files an update never touches
//   sign_update updater FILE SECRETKEYFILE
//                                         writes FILE.sig, the signed statement that FILE is
//                                         the updater of the version its version block names
//                                         (the updater download of the web host)
#include "channel/update_protected.h"
#include "channel/update_signature.h"
#include "platform/failure.h"
#include "platform/version_info.h"
#include "updater/update_manifest.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <sodium.h>

namespace {

// The client program whose version names the release.
const QStringList kClientNames = {QStringLiteral("DELVARO"), QStringLiteral("DELVARO.exe")};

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

bool WriteWhole(const QString& path, const QByteArray& content) {
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(content) == content.size() && out.commit();
}

QByteArray Signature(const QByteArray& content, const KeyPair& keys) {
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(content.constData()),
                         static_cast<unsigned long long>(content.size()), keys.secretKey);
    return signature;
}

int SignUpdater(const QString& path, const KeyPair& keys) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read %1").arg(path));
    // Only the updater itself is signed as the updater: its own version block says so.
    TVersionInfo version;
    try {
        version = ReadVersionInfo(path);
    } catch (const Failure& damaged) {
        return Fail(damaged.message());
    }
    if (version.InternalName != kUpdaterProgram || version.FileVersion.isEmpty())
        return Fail(QStringLiteral("%1 is not the updater %2 (its version block names \"%3\" "
                                   "of version \"%4\")")
                        .arg(path, kUpdaterProgram, version.InternalName, version.FileVersion));
    const SignedFileStatement statement =
        StatementOf(file.readAll(), kUpdaterPurpose, kUpdaterProgram, version.FileVersion);
    if (!WriteWhole(SignatureFileOf(path),
                    SignatureFileText(statement, Signature(SignedFileText(statement), keys))))
        return Fail(QStringLiteral("cannot write %1").arg(SignatureFileOf(path)));
    std::printf("updater %s\n", statement.version.toLatin1().constData());
    PrintPublicKey(keys);
    return 0;
}

int SignRelease(const QString& folder, const QString& channel, const KeyPair& keys) {
    const QDir root(folder);
    ReleaseManifest manifest;
    manifest.channel = ChannelFolder(channel);
    for (const QString& name : kClientNames)
        if (QFileInfo(root.filePath(name)).isFile() && manifest.version.isEmpty()) {
            manifest.program = QString(name).remove(QStringLiteral(".exe"));
            manifest.version = GetFileVersionText(root.filePath(name));
        }
    if (manifest.version.isEmpty())
        return Fail(QStringLiteral("no client program with a version in %1 (%2)")
                        .arg(folder, kClientNames.join(QStringLiteral(", "))));
    const QString manifestPath = root.filePath(kReleaseManifestName);
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path == manifestPath || path == SignatureFileOf(manifestPath))
            continue;
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
            return Fail(QStringLiteral("cannot read %1").arg(path));
        manifest.files.append({root.relativeFilePath(path), file.size(), hash.result()});
    }
    std::sort(manifest.files.begin(), manifest.files.end(),
              [](const ReleaseFile& a, const ReleaseFile& b) { return a.path < b.path; });
    // A used program folder holds the machine's settings and data: signed, they would replace
    // those of every machine that installs the release.
    QStringList paths;
    for (const ReleaseFile& file : std::as_const(manifest.files))
        paths.append(file.path);
    if (const QStringList kept = PathsAnUpdateNeverTouches(paths); !kept.isEmpty())
        return Fail(QStringLiteral("%1 holds files that no update may carry; remove them from the "
                                   "release folder: %2")
                        .arg(folder, kept.join(QStringLiteral(", "))));
    const QByteArray text = WriteReleaseManifest(manifest);
    try {
        // What the updater would refuse is not signed.
        ParseReleaseManifest(text);
    } catch (const Failure& refused) {
        return Fail(refused.message());
    }
    if (!WriteWhole(manifestPath, text) ||
        !WriteWhole(SignatureFileOf(manifestPath), Signature(text, keys)))
        return Fail(QStringLiteral("cannot write %1").arg(manifestPath));
    std::printf("release %s %s for %s: %lld files\n", manifest.program.toUtf8().constData(),
                manifest.version.toLatin1().constData(), manifest.channel.toUtf8().constData(),
                static_cast<long long>(manifest.files.size()));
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
    KeyPair keys;
    const QString keyFile = QString::fromLocal8Bit(argv[argc - 1]);
    const bool known = (command == QStringLiteral("public-key") && argc == 3) ||
                       (command == QStringLiteral("release") && argc == 5) ||
                       (command == QStringLiteral("updater") && argc == 4);
    if (!known) {
        std::fprintf(stderr, "usage: sign_update new-key KEYFILE | public-key KEYFILE | "
                             "release FOLDER CHANNEL KEYFILE | updater FILE KEYFILE\n");
        return 2;
    }
    if (!ReadKeys(keyFile, keys))
        return Fail(QStringLiteral("no usable key in %1").arg(keyFile));
    if (command == QStringLiteral("public-key")) {
        PrintPublicKey(keys);
        return 0;
    }
    const QString target = QString::fromLocal8Bit(argv[2]);
    return command == QStringLiteral("release")
               ? SignRelease(target, QString::fromLocal8Bit(argv[3]), keys)
               : SignUpdater(target, keys);
}
