/*
 * Exercises update signing end to end: signature checks on bytes in memory, the signing tool run
 * as a separate process on temporary folders, and the parsers that read what the tool writes. Keys
 * supplies a fresh libsodium key pair for the in-memory tests, while the tool tests create a key
 * file with new-key first, since every later command needs it. Two signed forms appear: a release
 * manifest with a raw signature in a file beside it, and a signature file whose text states
 * purpose, program and version. The table-driven tests share one convention, an empty refusal text
 * for input that must be accepted. Version ranking and web host URLs are checked at the end.
 */
#include "channel/update_service.h"
#include "channel/update_signature.h"
#include "elf_program.h"
#include "platform/failure.h"
#include "platform/version_info.h"
#include "updater/update_manifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sodium.h>

namespace {

// A throwaway Ed25519 key pair. Two instances never share a key in practice, which is what lets a
// second one play the wrong signer.
struct Keys {
    // Default member initializers cannot use parentheses, hence braces. Both buffers must have
    // their full size before the constructor runs, because libsodium writes straight into them.
    QByteArray publicKey{crypto_sign_PUBLICKEYBYTES, '\0'};
    QByteArray secretKey{crypto_sign_SECRETKEYBYTES, '\0'};
    Keys() {
        // sodium_init answers 0 the first time and 1 when the library is already initialised, so
        // the second Keys in a process gets 1. Only -1 is a failure.
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                            reinterpret_cast<unsigned char*>(secretKey.data()));
    }
    // Makes a detached signature: the 64 bytes alone, without the content. The length pointer may
    // be null because the size is fixed at crypto_sign_BYTES.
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
    // The literal is split because the E of ELF is a hex digit and would be read as part of the
    // \x7f escape. The length 18 is the one escaped byte plus the 17 characters that follow.
    const QByteArray program("\x7f"
                             "ELF program bytes",
                             18);
    const QByteArray signature = publisher.sign(program);
    EXPECT_TRUE(VerifyUpdateSignature(program, signature, publisher.publicKey));

    QByteArray tampered = program;
    // Flips the lowest bit of one byte: index 5 is the p of "program", which becomes q. The length
    // stays 18, so only the signature can reveal the change.
    tampered[5] = tampered[5] ^ 1;
    EXPECT_FALSE(VerifyUpdateSignature(tampered, signature, publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(program, other.sign(program), publisher.publicKey));
    // One byte short of the required 64. The next check passes the right signature as Base64 text,
    // 88 characters long, which must not be decoded on the caller's behalf.
    EXPECT_FALSE(VerifyUpdateSignature(program, signature.left(63), publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(program, signature.toBase64(), publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(program, QByteArray(), publisher.publicKey));
    EXPECT_FALSE(VerifyUpdateSignature(program, signature, QByteArray()));
    // Empty content is legitimate and has a valid signature of its own, unlike the empty signature
    // and the empty key just above, which are refused.
    EXPECT_TRUE(
        VerifyUpdateSignature(QByteArray(), publisher.sign(QByteArray()), publisher.publicKey));
}

TEST(UpdateSignature, KeyMustBeBase64OfThirtyTwoBytes) {
    const Keys publisher;
    // The added space shows that surrounding blanks in a configured key are tolerated.
    EXPECT_EQ(DecodeUpdateSigningKey(QString::fromLatin1(publisher.publicKey.toBase64()) + " "),
              publisher.publicKey);
    // Keys of 31, 32 and 33 bytes all encode to 44 Base64 characters and differ only in padding,
    // so the size has to be checked on the decoded bytes, not on the text.
    for (const QString& bad : {QStringLiteral("abc"), QStringLiteral("%%%%"),
                               QString::fromLatin1(QByteArray(31, 'k').toBase64()),
                               QString::fromLatin1(QByteArray(33, 'k').toBase64())})
        EXPECT_THROW(DecodeUpdateSigningKey(bad), Failure) << bad.toStdString();
}

// The signing tool writes one manifest for a release folder, naming the client program it holds,
// its version and the channel, and signs it once.
TEST(UpdateSignature, SignToolWritesTheSignedManifestOfARelease) {
    QTemporaryDir dir;
    const QString key = dir.filePath("publisher.key");
    QProcess tool;
    tool.start(QStringLiteral(SIGN_UPDATE_BINARY), {QStringLiteral("new-key"), key});
    ASSERT_TRUE(tool.waitForFinished(10000));
    ASSERT_EQ(tool.exitCode(), 0);
    const QByteArray printed = tool.readAllStandardOutput().trimmed();
    ASSERT_TRUE(printed.startsWith("UpdateSigningKey="));
    // Skips the 17 characters of "UpdateSigningKey=", which the assertion above has just
    // confirmed. Decoding throws if the rest is not a 32-byte key.
    const QByteArray publicKey = DecodeUpdateSigningKey(QString::fromLatin1(printed.mid(17)));
    // The key file holds the secret half, so neither the group nor other users may read it.
    EXPECT_EQ(QFile(key).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    // Signs the folder in its present state and can be called repeatedly, as the one QProcess is
    // restarted each time. A timeout and a nonzero exit code both come back as false. The channel
    // is passed without its leading slash and with a trailing one; the manifest must show it as
    // /www/UPDATE/DELVARO_TEST.
    const auto release = [&] {
        tool.start(QStringLiteral(SIGN_UPDATE_BINARY),
                   {QStringLiteral("release"), dir.filePath("release"),
                    QStringLiteral("www/UPDATE/DELVARO_TEST/"), key});
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    };
    QDir(dir.path()).mkpath("release/sub");
    // Covers a subfolder, a name outside ASCII and a file of zero bytes, all of which have to be
    // listed.
    const QList<QPair<QString, QByteArray>> files = {{"sub/한글.dat", "data"}, {"z.txt", ""}};
    for (const auto& [name, content] : files) {
        // Each file is closed when its QFile leaves scope, so the content is on disk before the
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
    // clientFile lives until the end of the test, so it needs an explicit close; otherwise the
    // tool could read a file whose buffered bytes were not yet written.
    clientFile.close();
    ASSERT_TRUE(release());
    ASSERT_TRUE(release()) << "signing again replaces the manifest, never lists it";

    QFile manifestFile(dir.filePath("release/RELEASE.manifest"));
    QFile signatureFile(dir.filePath("release/RELEASE.manifest.sig"));
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    ASSERT_TRUE(signatureFile.open(QIODevice::ReadOnly));
    const QByteArray text = manifestFile.readAll();
    // The signature covers the manifest's exact bytes, so it is checked on the text as read,
    // before parsing. The .sig file holds the raw 64 bytes, as a Base64 signature would be refused
    // here.
    EXPECT_TRUE(VerifyUpdateSignature(text, signatureFile.readAll(), publicKey));
    const ReleaseManifest manifest = ParseReleaseManifest(text);
    EXPECT_EQ(manifest.program, "DELVARO");
    EXPECT_EQ(manifest.channel, "/www/UPDATE/DELVARO_TEST");
    EXPECT_EQ(manifest.version, "1.0.0.2");
    // Flattens each entry to "path size hash", with the first 8 hex digits of the SHA-256, so that
    // one list comparison covers everything and prints readably when it fails.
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
    // The comparison is exact and ordered: DELVARO, then sub/, then z.txt. It also proves that
    // neither the manifest nor its signature was listed, although both were in the folder during
    // the second signing.
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("DELVARO %1 %2").arg(client.size()).arg(hashOf(client)),
                           QStringLiteral("sub/한글.dat 4 %1").arg(hashOf("data")),
                           QStringLiteral("z.txt 0 %1").arg(hashOf(""))}));
}

// Runs the signing tool; answers its exit code and keeps what it said on stderr.
int RunSignTool(const QStringList& arguments, QByteArray* said = nullptr) {
    QProcess tool;
    tool.start(QStringLiteral(SIGN_UPDATE_BINARY), arguments);
    // A tool that does not finish within 30 seconds is reported as -1, and said is then left
    // untouched. The QProcess destructor ends the process.
    if (!tool.waitForFinished(30000))
        return -1;
    if (said)
        *said = tool.readAllStandardError();
    return tool.exitCode();
}

// Creates missing parent folders first. It must return void because ASSERT_TRUE returns from the
// enclosing function; a failure ends this helper and marks the test failed, but the caller carries
// on.
void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened reads as empty, the same as an empty file. Checks that need to know
// whether a file exists use QFileInfo::exists instead.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A used program folder signed as a release would hand its settings and data to every machine
// that installs it: the tool refuses it, naming every such file, and writes no manifest.
TEST(UpdateSignature, SignToolRefusesAFolderHoldingWhatNoUpdateCarries) {
    QTemporaryDir dir;
    const QString key = dir.filePath("publisher.key");
    ASSERT_EQ(RunSignTool({"new-key", key}), 0);
    const QString folder = dir.filePath("release");
    WriteFile(folder + "/DELVARO", ElfProgram("1.0.0.2"));
    WriteFile(folder + "/doc/guide.txt", "guide");
    // Signing succeeds while the folder holds only the client and a guide, so the later refusal
    // can only come from the files added next.
    ASSERT_EQ(RunSignTool({"release", folder, "/www/UPDATE/DELVARO", key}), 0);
    // Database files directly in DATA, deeper in it and in a lower-case data folder, plus settings
    // files with upper-case and lower-case endings.
    const QStringList kept = {"DATA/service/KESTRAN_DEV.db3",
                              "DATA/KUVENV.db3",
                              "DELVARO.INI",
                              "SERVICE.INI",
                              "ZEVPATCH.ini",
                              "ZEVPATCH.release",
                              "data/x.db3"};
    for (const QString& name : kept)
        WriteFile(folder + u'/' + name, "machine's own");
    // Removes the manifest left by the successful run; without this, the last check could not tell
    // that the refused run wrote none.
    QFile::remove(folder + "/RELEASE.manifest");
    QByteArray said;
    EXPECT_NE(RunSignTool({"release", folder, "/www/UPDATE/DELVARO", key}, &said), 0);
    // Every name must appear, so the tool has to gather all offending files before it gives up
    // rather than stop at the first.
    for (const QString& name : kept)
        EXPECT_TRUE(said.contains(name.toUtf8()))
            << said.toStdString() << " lacks " << name.toStdString();
    EXPECT_FALSE(said.contains("guide.txt")) << said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + "/RELEASE.manifest"));
}

// Only the updater is signed as the updater: its signature file names the purpose, the program
// and the version of its version block, and holds for its content alone.
TEST(UpdateSignature, SignToolSignsOnlyTheUpdaterAsTheUpdater) {
    QTemporaryDir dir;
    const QString key = dir.filePath("publisher.key");
    ASSERT_EQ(RunSignTool({"new-key", key}), 0);
    QProcess printer;
    // Reads the public key back from the key file. RunSignTool keeps only stderr, so the printed
    // key needs a process of its own. The 17 characters skipped below are again the
    // "UpdateSigningKey=" prefix.
    printer.start(QStringLiteral(SIGN_UPDATE_BINARY), {"public-key", key});
    ASSERT_TRUE(printer.waitForFinished(10000));
    const QByteArray publicKey = DecodeUpdateSigningKey(
        QString::fromLatin1(printer.readAllStandardOutput().trimmed().mid(17)));

    // Works on a copy because the tool writes the .sig file next to the program it signs. The
    // copy's name also differs from the updater's, so a file name need not match to be signed.
    const QString updater = dir.filePath("ZEVPATCH_NEW");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEVPATCH_BINARY), updater));
    ASSERT_EQ(RunSignTool({"updater", updater, key}), 0);
    const QByteArray content = ReadFile(updater);
    // Throws Failure unless signature, purpose, program and content all hold, so the lines after
    // it run only for an accepted file.
    const SignedFileStatement statement = VerifySignedFile(
        content, ReadFile(updater + ".sig"), publicKey, kUpdaterPurpose, kUpdaterProgram);
    EXPECT_EQ(statement.version, GetFileVersionText(QStringLiteral(ZEVPATCH_BINARY)));
    EXPECT_TRUE(ReadFile(updater + ".sig").startsWith("UPDATE SIGNATURE 2\npurpose updater\n"));

    // The client, under the updater's name or its own, and a program without a version block.
    const QString client = dir.filePath("DELVARO");
    ASSERT_TRUE(QFile::copy(QStringLiteral(DELVARO_BINARY), client));
    // The client's bytes under the file name that was signed successfully above: the name fits, so
    // the refusal has to come from the content.
    const QString renamed = dir.filePath("other/ZEVPATCH_NEW");
    // QFile::copy does not create folders, so the target folder has to exist first.
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(DELVARO_BINARY), renamed));
    const QString unnamed = dir.filePath("tool");
    WriteFile(unnamed, ElfProgram("1.0.0.2"));
    for (const QString& other : {client, renamed, unnamed}) {
        QByteArray said;
        EXPECT_NE(RunSignTool({"updater", other, key}, &said), 0) << other.toStdString();
        EXPECT_TRUE(said.contains("is not the updater")) << said.toStdString();
        EXPECT_FALSE(QFileInfo::exists(other + ".sig")) << other.toStdString();
    }
}

// One way of spoiling a signature file and the refusal it must cause. An empty function means that
// step is skipped. The name becomes part of the test's name, so it must be unique and made of
// letters, digits and underscores.
struct StatementCase {
    const char* name;
    // Spoils the statement before it is signed, or the signature file after.
    std::function<void(SignedFileStatement&)> beforeSigning;
    // Receives the finished file and returns its replacement; content and publisher are passed so
    // that a case can sign something anew.
    std::function<QByteArray(const QByteArray& signatureFile, const QByteArray& content,
                             const Keys& publisher)>
        afterSigning;
    const char* refusal; // part of the refusal; empty: accepted
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StatementCase. It makes failures show the case's name.
void PrintTo(const StatementCase& c, std::ostream* out) {
    *out << c.name;
}

class SignedFileStatements : public ::testing::TestWithParam<StatementCase> {};

// A signature file holds only for what it says it signs: the updater's purpose and name, this
// content, the publisher's key, and the statement as signed.
TEST_P(SignedFileStatements, HoldOnlyForWhatTheySay) {
    const Keys publisher;
    const QByteArray content = ElfProgram("1.0.0.3", "updater body");
    SignedFileStatement statement =
        StatementOf(content, kUpdaterPurpose, kUpdaterProgram, QStringLiteral("1.0.0.3"));
    // A change made here is signed along with the rest, so the signature itself stays valid and
    // the refusal has to come from comparing the statement with what the caller expects.
    if (GetParam().beforeSigning)
        GetParam().beforeSigning(statement);
    QByteArray file = SignatureFileText(statement, publisher.sign(SignedFileText(statement)));
    // A change made here leaves the statement out of step with its signature, or replaces the file
    // altogether.
    if (GetParam().afterSigning)
        file = GetParam().afterSigning(file, content, publisher);
    try {
        const SignedFileStatement held =
            VerifySignedFile(content, file, publisher.publicKey, kUpdaterPurpose, kUpdaterProgram);
        // Reached only when the file was accepted, which is right only for a case without a
        // refusal text.
        EXPECT_STREQ(GetParam().refusal, "") << "accepted";
        EXPECT_EQ(held.version, "1.0.0.3");
    } catch (const Failure& failure) {
        // Needed besides the next check, because every message contains the empty string: without
        // it, a case meant to be accepted would pass when refused.
        EXPECT_TRUE(*GetParam().refusal) << failure.message().toStdString();
        EXPECT_TRUE(failure.message().contains(QString::fromUtf8(GetParam().refusal)))
            << failure.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SignedFileStatements,
    ::testing::Values(
        StatementCase{"updater", {}, {}, ""},
        StatementCase{"another_purpose",
                      [](SignedFileStatement& s) { s.purpose = QStringLiteral("release"); },
                      {},
                      "다른 용도(release)"},
        StatementCase{"another_program",
                      [](SignedFileStatement& s) { s.program = QStringLiteral("DELVARO"); },
                      {},
                      "다른 프로그램(DELVARO)"},
        StatementCase{"another_content",
                      [](SignedFileStatement& s) { s.sha256[0] = char(s.sha256[0] ^ 1); },
                      {},
                      "크기와 해시"},
        StatementCase{
            "another_size", [](SignedFileStatement& s) { s.size += 1; }, {}, "크기와 해시"},
        StatementCase{"version_changed_after_signing",
                      {},
                      [](const QByteArray& file, const QByteArray&, const Keys&) {
                          // Works on a copy, as replace changes its object in place. The signature
                          // line stays as it was and no longer matches the text above it.
                          return QByteArray(file).replace("version 1.0.0.3", "version 9.9.9.9");
                      },
                      "서명한 뒤 바뀌었습니다"},
        StatementCase{"another_key",
                      {},
                      [](const QByteArray& file, const QByteArray&, const Keys&) {
                          const Keys other;
                          // Keeps everything before the signature line. The search is
                          // case-sensitive, so the SIGNATURE in the header line does not match.
                          // The other key then signs those lines, giving a well-formed file with a
                          // consistent signature from the wrong signer.
                          const QByteArray lines = file.left(file.indexOf("signature "));
                          return lines + "signature " + other.sign(lines).toBase64() + '\n';
                      },
                      "서명 키가 다르거나"},
        // The first form: 64 raw bytes over the program, as the tool's "sign-file" wrote.
        StatementCase{"raw_signature_of_the_content",
                      {},
                      [](const QByteArray&, const QByteArray& content, const Keys& publisher) {
                          // The publisher's key did sign this content, yet the file is refused: a
                          // bare signature does not say for what purpose or program it was made.
                          return publisher.sign(content);
                      },
                      "예전 형식"},
        StatementCase{"trailing_line",
                      {},
                      [](const QByteArray& file, const QByteArray&, const Keys&) {
                          // The signature is still correct for the lines before it; the extra line
                          // after it breaks the layout, which is reported with the same message as
                          // the old form.
                          return file + "purpose updater\n";
                      },
                      "예전 형식"}),
    [](const auto& test) { return std::string(test.param.name); });

// A manifest text and the refusal it must cause. These are parsed without any signature, so the
// parser alone has to reject bad input.
struct ManifestText {
    const char* name;
    QByteArray text;
    const char* refusal; // part of the refusal; empty: accepted
};

void PrintTo(const ManifestText& c, std::ostream* out) {
    *out << c.name;
}

class ManifestTexts : public ::testing::TestWithParam<ManifestText> {};

TEST_P(ManifestTexts, AreReadOrRefusedWithTheLine) {
    try {
        const ReleaseManifest manifest = ParseReleaseManifest(GetParam().text);
        EXPECT_STREQ(GetParam().refusal, "") << "accepted";
        EXPECT_EQ(manifest.version, "1.0.0.2");
    } catch (const Failure& failure) {
        // Guards the cases meant to be accepted, whose empty refusal text any message would
        // contain.
        EXPECT_TRUE(*GetParam().refusal) << failure.message().toStdString();
        EXPECT_TRUE(failure.message().contains(QString::fromUtf8(GetParam().refusal)))
            << failure.message().toStdString();
    }
}

// 64 hex digits, the length of a SHA-256 in text form. No file is hashed here, so only the form
// matters.
const QByteArray kHash(64, 'a');

const QByteArray kHead =
    "UPDATE RELEASE 2\nprogram DELVARO\nchannel /www/UPDATE/DELVARO\nversion 1.0.0.2\n";

// The well-formed case has spaces in its path, so a path runs to the end of its line. Missing
// entries are refused by what is lacking, bad lines by their number. A channel must start with a
// slash here, although the signing tool accepts one without. Paths that could leave the folder are
// refused in each spelling: parent steps, a leading slash, backslashes and a drive letter. The
// size 4294967297 is 2^32 + 1, which would shrink to 1 if cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, ManifestTexts,
    ::testing::Values(
        ManifestText{"well_formed", kHead + "file 4 " + kHash + " a b/c d.txt\n", ""},
        ManifestText{"no_header", "version 1.0.0.2\n", "1번째 줄"},
        ManifestText{"first_form", "DELVARO RELEASE 1\nversion 1.0.0.2\nfile 4 " + kHash + " a\n",
                     "1번째 줄 (프로그램과 채널을 적지 않은 예전 형식"},
        ManifestText{"no_program",
                     "UPDATE RELEASE 2\nchannel /www/UPDATE/DELVARO\nversion 1.0.0.2\n",
                     "프로그램이 없습니다"},
        ManifestText{"no_channel", "UPDATE RELEASE 2\nprogram DELVARO\nversion 1.0.0.2\n",
                     "채널이 없습니다"},
        ManifestText{"no_version",
                     "UPDATE RELEASE 2\nprogram DELVARO\nchannel /www/UPDATE/DELVARO\nfile 4 " +
                         kHash + " a\n",
                     "버전이 없습니다"},
        ManifestText{"channel_twice", kHead + "channel /www/UPDATE/OTHER\n",
                     "5번째 줄 (같은 항목이 두 번"},
        ManifestText{"relative_channel",
                     "UPDATE RELEASE 2\nprogram DELVARO\nchannel www/UPDATE\nversion 1.0.0.2\n",
                     "3번째 줄 (알 수 없는 줄"},
        ManifestText{"parent_folder", kHead + "file 4 " + kHash + " ../SERVICE.INI\n",
                     "5번째 줄 (경로가 폴더 밖"},
        ManifestText{"absolute_path", kHead + "file 4 " + kHash + " /etc/passwd\n", "폴더 밖"},
        ManifestText{"backslash", kHead + "file 4 " + kHash + " sub\\..\\x\n", "폴더 밖"},
        ManifestText{"drive_letter", kHead + "file 4 " + kHash + " C:x\n", "폴더 밖"},
        ManifestText{"named_twice", kHead + "file 4 " + kHash + " a\nfile 4 " + kHash + " a\n",
                     "6번째 줄 (같은 파일"},
        ManifestText{"file_over_4_gibibytes", kHead + "file 4294967297 " + kHash + " a\n",
                     "너무 큽니다"},
        ManifestText{"short_hash", kHead + "file 4 " + kHash.left(63) + " a\n", "알 수 없는 줄"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ReleaseVersions, RankPartByPartAsNumbers) {
    EXPECT_TRUE(VersionIsAbove("1.0.0.10", "1.0.0.9"));
    // The first differing part decides: the third is 1 against 0, so the missing fourth part does
    // not matter.
    EXPECT_TRUE(VersionIsAbove("1.0.1", "1.0.0.9"));
    EXPECT_FALSE(VersionIsAbove("1.0.0.2", "1.0.0.2"));
    EXPECT_FALSE(VersionIsAbove("1.0.0.1", "1.0.0.2"));
    // Equal versions are not above one another, and leaving out trailing zero parts does not lift
    // a version either. An empty version, in the next check, ranks below a real one.
    EXPECT_FALSE(VersionIsAbove("1.0", "1.0.0.0"));
    EXPECT_TRUE(VersionIsAbove("1.0.0.1", ""));
}

struct UrlCase {
    const char* host;
    const char* url;
};

class WebHostUrls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(WebHostUrls, NamePlainHttpUnlessTheHostNamesItsScheme) {
    // The path brings its own leading slash, so slashes at the end of the host have to go to avoid
    // doubling them.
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
