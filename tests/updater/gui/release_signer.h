#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

// A publisher's key pair made by the signing tool of the release (sign_update), and its
// signatures: what SERVICE.INI names as UpdateSigningKey, the signed manifest of a release and
// the signature file that lies beside the updater download.
class ReleaseSigner {
public:
    ReleaseSigner() {
        const QByteArray printed = tool({QStringLiteral("new-key"), keyFile()}).trimmed();
        if (!printed.startsWith("UpdateSigningKey="))
            throw std::runtime_error("the signing tool made no key");
        publicKey_ = QString::fromLatin1(printed.mid(17));
    }

    // Base64 of the public key, as SERVICE.INI holds it.
    const QString& publicKey() const { return publicKey_; }

    // Writes the signed release manifest of `folder` (RELEASE.manifest and its ".sig") for the
    // update server's folder `channel`.
    void signRelease(const QString& folder,
                     const QString& channel = QStringLiteral("/www/UPDATE/DELVARO")) const {
        tool({QStringLiteral("release"), folder, channel, keyFile()});
    }

    // The signature file of the updater program `content`.
    QByteArray signUpdater(const QByteArray& content) const {
        QTemporaryDir release;
        QFile file(release.filePath(QStringLiteral("ZEVPATCH_NEW")));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            throw std::runtime_error("cannot write the file to sign");
        file.close();
        tool({QStringLiteral("updater"), file.fileName(), keyFile()});
        QFile signature(file.fileName() + QStringLiteral(".sig"));
        if (!signature.open(QIODevice::ReadOnly))
            throw std::runtime_error("the signing tool wrote no signature");
        return signature.readAll();
    }

    // The secret key file (base64 of the seed), for a test that signs what the tool refuses.
    QString keyFile() const { return dir_.filePath(QStringLiteral("publisher.key")); }

private:
    QByteArray tool(const QStringList& arguments) const {
        QProcess process;
        process.start(QStringLiteral(SIGN_UPDATE_BINARY), arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            throw std::runtime_error("the signing tool failed");
        return process.readAllStandardOutput();
    }

    QTemporaryDir dir_;
    QString publicKey_;
};
