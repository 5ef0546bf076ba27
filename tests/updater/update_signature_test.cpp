/*
 * Exercises the update chain from key pair to signed release manifest, then the version ranking
 * and URL building beside it. The in-process signature checks use key pairs generated on the spot,
 * while the release test runs the real signing tool as a separate process and reads its results
 * back through the same decode, verify and parse functions. That test depends on its order: key
 * first, then folder contents, then signing, then reading. The manifest and URL rules are tables
 * of cases fed to one parameterised body each.
 */
#include "channel/update_service.h"
#include "channel/update_signature.h"
#include "elf_program.h"
#include "platform/failure.h"
#include "updater/update_manifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>

namespace {

struct Keys {
    QByteArray publicKey{crypto_sign_PUBLICKEYBYTES, '\0'};
    QByteArray secretKey{crypto_sign_SECRETKEYBYTES, '\0'};
    Keys() {
        // Must run before the key pair is generated. It returns 1 when the library is already
        // initialised, as for the second Keys in a test, so the check is for any non-negative
        // result rather than 0.
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }
    QByteArray sign(const QByteArray& content) const {
        QByteArray signature(crypto_sign_BYTES, '\0');
        // The signature is detached, so only its 64 bytes are written and the content is not
        // copied along. The null argument declines the length output, which is fixed for this
        // scheme.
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
    // The literal is split because E is a hex digit and would otherwise be absorbed into the \x7f
    // escape. The length is 1 + 17 = 18 bytes, without the terminating null.
    const QByteArray program("\x7f"
                             "ELF program bytes",
                             18);
    const QByteArray signature = publisher.sign(program);
    EXPECT_TRUE(VerifyUpdateSignature(program, signature, publisher.publicKey));

    QByteArray tampered = program;
    // Index 5 is the 'p' of "program"; flipping its lowest bit gives 'q', so a single changed bit
    // has to break the signature.
    tampered[5] = tampered[5] ^ 1;
    EXPECT_FALSE(VerifyUpdateSignature(tampered, signature, publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(program, other.sign(program), publisher.publicKey));
    // One byte short of the 64 a signature has. This and the next cases show that a wrong length,
    // Base64 text or an empty value gives false rather than an exception.
    EXPECT_FALSE(VerifyUpdateSignature(program, signature.left(63), publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(program, signature.toBase64(), publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(program, QByteArray(), publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(program, signature, QByteArray()));
    // Empty content is not a special case: it verifies when it carries a genuine signature.
    EXPECT_TRUE(
        VerifyUpdateSignature(QByteArray(), publisher.sign(QByteArray()), publisher.publicKey));
}

TEST(UpdateSignature, KeyMustBeBase64OfThirtyTwoBytes) {
    const Keys publisher;
    EXPECT_EQ(DecodeUpdateSigningKey(QString::fromLatin1(publisher.publicKey.toBase64()) + " "),
              publisher.publicKey);
    // "abc" is too short, "%%%%" lies outside the Base64 alphabet, and the 31 and 33 byte keys sit
    // on either side of the required 32.
    for (const QString& bad : {QStringLiteral("abc"), QStringLiteral("%%%%"),
                               QString::fromLatin1(QByteArray(31, 'k').toBase64()),
                               QString::fromLatin1(QByteArray(33, 'k').toBase64())})
        EXPECT_THROW(DecodeUpdateSigningKey(bad), Failure) << bad.toStdString();
}

// The signing tool writes one manifest for a release folder, with the version of the client
// program it holds, and signs it once.
TEST(UpdateSignature, SignToolWritesTheSignedManifestOfARelease) {
    QTemporaryDir dir;
    const QString key = dir.filePath("publisher.key");
    QProcess tool;
    tool.start(QStringLiteral(SIGN_UPDATE_BINARY), {QStringLiteral("new-key"), key});
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0);
    const QByteArray printed = tool.readAllStandardOutput().trimmed();
    ASSERT_TRUE(printed.startsWith("UpdateSigningKey="));
    // "UpdateSigningKey=" is 17 characters long, so mid(17) leaves just the Base64 key.
    const QByteArray publicKey = DecodeUpdateSigningKey(QString::fromLatin1(printed.mid(17)));
    // Masking with the two read bits and expecting an empty set means neither group nor others can
    // read the secret key file.
    EXPECT_EQ(QFile(key).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    // Reuses the one QProcess, which works because each run is waited for before the next start.
    // It returns a bool so that the caller can expect either a refusal or a success.
    const auto release = [&] {
        tool.start(QStringLiteral(SIGN_UPDATE_BINARY),
                   {QStringLiteral("release"), dir.filePath("release"), key});
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    };
    QDir(dir.path()).mkpath("release/sub");
    const QList<QPair<QString, QByteArray>> files = {{"sub/한글.dat", "data"}, {"z.txt", ""}};
    for (const auto& [name, content] : files) {
        // Scoped to the loop body, so each file is flushed and closed by its destructor before the
        // tool reads the folder.
        QFile file(dir.filePath("release/" + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    EXPECT_FALSE(release()) << "a release without its client has no version";

    const QByteArray client = ElfProgram("1.0.0.2");
    QFile clientFile(dir.filePath("release/DELVARO"));
    ASSERT_TRUE(clientFile.open(QIODevice::WriteOnly));
    clientFile.write(client);
    // clientFile stays in scope, so it needs an explicit close to get its buffered bytes to disk
    // before the other process reads them.
    clientFile.close();
    ASSERT_TRUE(release());
    ASSERT_TRUE(release()) << "signing again replaces the manifest, never lists it";

    QFile manifestFile(dir.filePath("release/RELEASE.manifest"));
    QFile signatureFile(dir.filePath("release/RELEASE.manifest.sig"));
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(signatureFile.open(QIODevice::ReadOnly));
    const QByteArray text = manifestFile.readAll();
    EXPECT_TRUE(VerifyUpdateSignature(text, signatureFile.readAll(), publicKey));
    const ReleaseManifest manifest = ParseReleaseManifest(text);
    EXPECT_EQ(manifest.version, "1.0.0.2");
    // Each entry is flattened to "path size hash", with the first 8 hex digits of the SHA-256, so
    // one list comparison covers content, order and count.
    QStringList listed;
    for (const ReleaseFile& file : manifest.files) {
        listed.append(QStringLiteral("%1 %2 %3")
                          .arg(file.path)
                          .arg(file.size)
                          .arg(QString::fromLatin1(file.sha256.toHex().left(8))));
    }
    const auto hashOf = [](const QByteArray& content) {
        return QString::fromLatin1(
            QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex().left(8));
    };
    // The comparison is order-sensitive: uppercase D sorts before s and z. An extra entry for the
    // manifest or its signature, both present during the second run, would also fail it.
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("DELVARO %1 %2").arg(client.size()).arg(hashOf(client)),
                           QStringLiteral("sub/한글.dat 4 %1").arg(hashOf("data")),
                           QStringLiteral("z.txt 0 %1").arg(hashOf(""))}));
}

struct ManifestText {
    const char* name;
    QByteArray text;
    const char* refusal; // part of the refusal; empty: accepted
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ManifestText. Failures then show the case name instead of a dump of the struct.
void PrintTo(const ManifestText& c, std::ostream* out) {
    *out << c.name;
}

class ManifestTexts : public ::testing::TestWithParam<ManifestText> {};

// Acceptance and refusal share one body: a parsed manifest requires an empty refusal text, a
// thrown Failure requires a non-empty one found in its message.
TEST_P(ManifestTexts, AreReadOrRefusedWithTheLine) {
    try {
        const ReleaseManifest manifest = ParseReleaseManifest(GetParam().text);
        EXPECT_STREQ(GetParam().refusal, "") << "accepted";
        EXPECT_EQ(manifest.version, "1.0.0.2");
    } catch (const Failure& failure) {
        // Checks that the first character is not the terminator, meaning a refusal was expected.
        // Without it an accepted-case failure would slip through, since every string contains the
        // empty string.
        EXPECT_TRUE(*GetParam().refusal) << failure.message().toStdString();
        EXPECT_TRUE(failure.message().contains(QString::fromUtf8(GetParam().refusal)))
            << failure.message().toStdString();
    }
}

// 64 hex digits, the length of a SHA-256 in text form; the short_hash case cuts it to 63.
const QByteArray kHash(64, 'a');

INSTANTIATE_TEST_SUITE_P(
    Table, ManifestTexts,
    ::testing::Values(
        ManifestText{"well_formed",
                     "DELVARO RELEASE 1\nversion 1.0.0.2\nfile 4 " + kHash + " a b/c d.txt\n", ""},
        ManifestText{"no_header", "version 1.0.0.2\n", "1번째 줄"},
        ManifestText{"no_version", "DELVARO RELEASE 1\nfile 4 " + kHash + " a\n",
                     "버전이 없습니다"},
        ManifestText{"parent_folder",
                     "DELVARO RELEASE 1\nversion 1.0.0.2\nfile 4 " + kHash + " ../SERVICE.INI\n",
                     "3번째 줄 (경로가 폴더 밖"},
        ManifestText{"absolute_path",
                     "DELVARO RELEASE 1\nversion 1.0.0.2\nfile 4 " + kHash + " /etc/passwd\n",
                     "폴더 밖"},
        ManifestText{"backslash",
                     "DELVARO RELEASE 1\nversion 1.0.0.2\nfile 4 " + kHash + " sub\\..\\x\n",
                     "폴더 밖"},
        ManifestText{"drive_letter",
                     "DELVARO RELEASE 1\nversion 1.0.0.2\nfile 4 " + kHash + " C:x\n", "폴더 밖"},
        ManifestText{"named_twice",
                     "DELVARO RELEASE 1\nversion 1.0.0.2\nfile 4 " + kHash + " a\nfile 4 " + kHash +
                         " a\n",
                     "4번째 줄 (같은 파일"},
        ManifestText{"file_over_4_gibibytes",
                     "DELVARO RELEASE 1\nversion 1.0.0.2\nfile 4294967297 " + kHash + " a\n",
                     "너무 큽니다"},
        ManifestText{"short_hash",
                     "DELVARO RELEASE 1\nversion 1.0.0.2\nfile 4 " + kHash.left(63) + " a\n",
                     "알 수 없는 줄"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ReleaseVersions, RankPartByPartAsNumbers) {
    EXPECT_TRUE(VersionIsAbove("1.0.0.10", "1.0.0.9"));
    EXPECT_TRUE(VersionIsAbove("1.0.1", "1.0.0.9"));
    EXPECT_FALSE(VersionIsAbove("1.0.0.2", "1.0.0.2"));
    EXPECT_FALSE(VersionIsAbove("1.0.0.1", "1.0.0.2"));
    EXPECT_FALSE(VersionIsAbove("1.0", "1.0.0.0"));
    EXPECT_TRUE(VersionIsAbove("1.0.0.1", ""));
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
