#include "platform/failure.h"
#include "updater/update_service.h"
#include "updater/update_signature.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>

namespace {

struct Keys {
    QByteArray publicKey{crypto_sign_PUBLICKEYBYTES, '\0'};
    QByteArray secretKey{crypto_sign_SECRETKEYBYTES, '\0'};
    Keys() {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }
    QByteArray sign(const QByteArray& content) const {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(content.constData()),
                             static_cast<unsigned long long>(content.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return signature;
    }
};

TEST(UpdateSignature, HoldsOnlyForTheSignedContentAndKey) {
    const Keys publisher;
    const Keys other;
    const QByteArray program("\x7f"
                             "ELF program bytes",
                             18);
    const QByteArray signature = publisher.sign(program);
    EXPECT_TRUE(VerifyUpdateSignature(program, signature, publisher.publicKey));

    QByteArray tampered = program;
    tampered[5] = tampered[5] ^ 1;
    EXPECT_FALSE(VerifyUpdateSignature(tampered, signature, publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(program, other.sign(program), publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(program, signature.left(63), publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(program, signature.toBase64(), publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(program, QByteArray(), publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(program, signature, QByteArray()));
    EXPECT_TRUE(
        VerifyUpdateSignature(QByteArray(), publisher.sign(QByteArray()), publisher.publicKey));
}

TEST(UpdateSignature, KeyMustBeBase64OfThirtyTwoBytes) {
    const Keys publisher;
    EXPECT_EQ(DecodeUpdateSigningKey(QString::fromLatin1(publisher.publicKey.toBase64()) + " "),
              publisher.publicKey);
    for (const QString& bad : {QStringLiteral("abc"), QStringLiteral("%%%%"),
                               QString::fromLatin1(QByteArray(31, 'k').toBase64()),
                               QString::fromLatin1(QByteArray(33, 'k').toBase64())})
        EXPECT_THROW(DecodeUpdateSigningKey(bad), Failure) << bad.toStdString();
}

TEST(UpdateSignature, SignToolSignsEveryFileOfAFolder) {
    QTemporaryDir dir;
    const QString key = dir.filePath("publisher.key");
    QProcess tool;
    tool.start(QStringLiteral(SIGN_UPDATE_BINARY), {QStringLiteral("new-key"), key});
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0);
    const QByteArray printed = tool.readAllStandardOutput().trimmed();
    ASSERT_TRUE(printed.startsWith("UpdateSigningKey="));
    const QByteArray publicKey = DecodeUpdateSigningKey(QString::fromLatin1(printed.mid(17)));
    EXPECT_EQ(QFile(key).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    QDir(dir.path()).mkpath("release/sub");
    const QList<QPair<QString, QByteArray>> files = {{"release/DELVARO", "client"},
                                                     {"release/sub/한글.dat", "data"}};
    for (const auto& [name, content] : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    tool.start(QStringLiteral(SIGN_UPDATE_BINARY),
               {QStringLiteral("sign"), dir.filePath("release"), key});
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0);
    for (const auto& [name, content] : files) {
        QFile signature(dir.filePath(name + ".sig"));
        ASSERT_TRUE(signature.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_TRUE(VerifyUpdateSignature(content, signature.readAll(), publicKey));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("release/DELVARO.sig.sig")));
}

struct UrlCase {
    const char* host;
    const char* url;
};

class WebHostUrls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(WebHostUrls, NamePlainHttpUnlessTheHostNamesItsScheme) {
    EXPECT_EQ(WebHostUrl(QString::fromLatin1(GetParam().host), "/UPDATE_CHK/DELVARO_UPDATE.txt"),
              QString::fromLatin1(GetParam().url));
}

INSTANTIATE_TEST_SUITE_P(
    Table, WebHostUrls,
    ::testing::Values(UrlCase{"127.0.0.1:18080",
                              "http://127.0.0.1:18080/UPDATE_CHK/DELVARO_UPDATE.txt"},
                      UrlCase{"https://update.example:8443/",
                              "https://update.example:8443/UPDATE_CHK/DELVARO_UPDATE.txt"},
                      UrlCase{"HTTPS://Host", "HTTPS://Host/UPDATE_CHK/DELVARO_UPDATE.txt"},
                      UrlCase{"http://host//", "http://host/UPDATE_CHK/DELVARO_UPDATE.txt"}));

} // namespace
