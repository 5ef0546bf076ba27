#include "channel/channel_files.h"
#include "channel/update_protected.h"
#include "elf_program.h"
#include "ftp_peer.h"
#include "http_peer.h"
#include "message_recorder.h"
#include "platform/curl_transfer.h"
#include "platform/failure.h"
#include "program_folder.h"
#include "updater/ftp_session.h"
#include "updater/gui/release_signer.h"
#include "updater/update_manifest.h"
#include "updater/update_run.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <sodium.h>

namespace {

const QString kRoot = QStringLiteral("/www/UPDATE/DELVARO");

// A program file of this computer's kind whose version block names `fileVersion`, as the
// client's own would.
QByteArray ClientProgram(const QByteArray& fileVersion, const QByteArray& tail = {}) {
    return ElfProgram(fileVersion, tail);
}

// Keeps what the run tells its window.
struct RecordingObserver : UpdateRunObserver {
    QStringList steps;
    QStringList captions;
    QStringList nowWork;
    QList<QPair<qint64, qint64>> totals;
    QList<qint64> finished;
    // Latched by TotalProgress: one report with fewer bytes done than the report before it clears
    // the flag for good. Only the done part is compared; the total is checked by the tests
    // themselves.
    bool totalsNeverShrink = true;

    void StepText(const QString& text) override { steps.append(text); }
    void NowWork(const QString& text) override { nowWork.append(text); }
    void Caption(const QString& text) override { captions.append(text); }
    void TotalProgress(qint64 done, qint64 total) override {
        // The first report has nothing to be compared with, and last() on an empty list is not
        // allowed, hence the emptiness test first.
        if (!totals.isEmpty() && done < totals.last().first)
            totalsNeverShrink = false;
        totals.append({done, total});
    }
    void FileFinished(qint64 size) override { finished.append(size); }
};

class UpdateRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        recorder = new MessageRecorder;
        // The unique_ptr hands the recorder over to Messages, while the raw pointer stays behind
        // for reading the texts. It must not be deleted here, nor used once TearDown has put the
        // previous instance back.
        previous = Messages::install(std::unique_ptr<Messages>(recorder));
        folder.write("DELVARO", ClientProgram("1.0.0.1"));
        web.serve("/UPDATE_CHK/DELVARO_UPDATE.txt", "1002");
        writeService({});
        writeChannel(ftp.port(), kRoot, folder.path("DELVARO"));
        ftp.makeFolder(kRoot);
    }
    void TearDown() override { Messages::install(std::move(previous)); }

    // Without a key the service takes unsigned updates on purpose (UpdateUnsigned=1), as the
    // cases of this fixture that are not about signatures do.
    void writeService(const QString& signingKey, bool unsignedChosen = true) {
        folder.writeServiceProfile(
            {{"WebHost", web.hostAndPort()},
             {"UpdateSigningKey", signingKey},
             {"UpdateUnsigned", signingKey.isEmpty() && unsignedChosen ? "1" : ""}});
    }
    void writeChannel(int port, const QString& path, const QString& exe,
                      const QString& password = QStringLiteral("Upd#Test9")) {
        WriteChannelFile(folder.path("ZEVPATCH.ini"),
                         {QStringLiteral("127.0.0.1"), QString::number(port),
                          QStringLiteral("delvaro"), password, path, exe});
    }
    void serve(const QString& relative, const QByteArray& content) {
        ftp.serve(kRoot + u'/' + relative, content);
    }
    // Runs the update as the window's activation does; answers the error that stopped it.
    QString run() {
        UpdateRun update(observer, folder.path());
        EXPECT_TRUE(update.LoadChannelSettings(folder.path("ZEVPATCH.ini")));
        try {
            update.Run();
        } catch (const Failure& failure) {
            planned = update.PlannedDownloads();
            return failure.message();
        }
        planned = update.PlannedDownloads();
        return {};
    }
    int retrievals() const { return ftp.commands().filter(QRegularExpression("^RETR ")).size(); }
    QStringList messages() const { return recorder->texts(); }
    // What a run may leave behind: files half received, signatures, its staging folder and
    // journal.
    QStringList leftovers() const {
        QStringList found;
        QDirIterator files(folder.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString name = QDir(folder.path()).relativeFilePath(files.next());
            if (name.endsWith(".part") || name.endsWith(".sig") ||
                name.startsWith(kStagingFolderName) || name == kInstallJournalFileName)
                found.append(name);
        }
        return found;
    }

    ProgramFolder folder;
    FtpPeer ftp;
    HttpPeer web;
    // Not owned: it points at the object given to Messages in SetUp.
    MessageRecorder* recorder = nullptr;
    std::unique_ptr<Messages> previous;
    RecordingObserver observer;
    QList<PlannedDownload> planned;
};

TEST_F(UpdateRunTest, EqualVersionDownloadsNothing) {
    web.serve("/UPDATE_CHK/DELVARO_UPDATE.txt", "1001");
    serve("DELVARO", ClientProgram("1.0.0.2"));
    serve("a.dll", "new");
    folder.write("a.dll", "old");

    EXPECT_EQ(run(), "");
    EXPECT_EQ(folder.read("a.dll"), "old");
    EXPECT_EQ(folder.read("DELVARO"), ClientProgram("1.0.0.1"));
    EXPECT_EQ(retrievals(), 0);
    EXPECT_TRUE(planned.isEmpty());
    EXPECT_EQ(web.requestedPaths(), QStringList{"/UPDATE_CHK/DELVARO_UPDATE.txt"});
    EXPECT_EQ(observer.captions.last(),
              QStringLiteral("[DELVARO] 프로그램 업데이트 중... (S) 1001 (L) 1.0.0.1"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// Covers a complete unsigned run: which files are chosen, in what order, how progress is counted
// and which FTP commands are used. Both ZEVPATCH_NEW names are left out, while ZEVPATCH.exe is an
// ordinary file and arrives.
TEST_F(UpdateRunTest, NewerVersionDownloadsEveryFileButTheUpdater) {
    const QByteArray client = ClientProgram("1.0.0.2", QByteArray(70000, 'c'));
    serve("DELVARO", client);
    serve("a.dll", "library");
    serve("ZEVPATCH_NEW.exe", "windows updater");
    serve("ZEVPATCH_NEW", "updater");
    serve("ZEVPATCH.exe", "old updater name");
    serve("sub/b.dat", "b");
    serve(QStringLiteral("sub/깊은 폴더/한글 파일.txt"), "korean");
    ftp.makeFolder(kRoot + "/empty");
    folder.write("ZEVPATCH_NEW", "running updater");
    folder.write("a.dll", "old library");

    EXPECT_EQ(run(), "");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(folder.read("DELVARO"), client);
    EXPECT_EQ(folder.read("a.dll"), "library");
    EXPECT_EQ(folder.read("ZEVPATCH.exe"), "old updater name");
    EXPECT_EQ(folder.read("sub/b.dat"), "b");
    EXPECT_EQ(folder.read(QStringLiteral("sub/깊은 폴더/한글 파일.txt")), "korean");
    // Folders are made only for files that arrive.
    EXPECT_FALSE(QFileInfo::exists(folder.path("empty")));
    // The local file of this name keeps its content although the server offers another one, and
    // the .exe variant is not created at all.
    EXPECT_EQ(folder.read("ZEVPATCH_NEW"), "running updater");
    EXPECT_FALSE(folder.exists("ZEVPATCH_NEW.exe"));
    EXPECT_EQ(leftovers(), QStringList());

    // Last entry of each listing first; a folder's files before the entries listed above it.
    QStringList order;
    for (const PlannedDownload& file : planned)
        order.append(file.remotePath.mid(kRoot.size() + 1));
    // Traced from the end of the root listing: sub comes first, and within it the nested folder
    // before b.dat; empty adds nothing; then a.dll, ZEVPATCH.exe and DELVARO. In this release the
    // client is therefore the last file to be planned.
    EXPECT_EQ(order, (QStringList{QStringLiteral("sub/깊은 폴더/한글 파일.txt"), "sub/b.dat",
                                  "a.dll", "ZEVPATCH.exe", "DELVARO"}));
    // The sizes of the five planned files: the client, "library" (7), "old updater name" (16), "b"
    // (1) and "korean" (6). The two skipped updater files must not be part of the total, or
    // progress would not reach its end.
    const qint64 total = client.size() + 7 + 16 + 1 + 6;
    ASSERT_FALSE(observer.totals.isEmpty());
    // The first report comes before any byte has arrived and already carries the full total, so
    // the total has to be known before downloading begins.
    EXPECT_EQ(observer.totals.first(), qMakePair(qint64(0), total));
    EXPECT_EQ(observer.totals.last().second, total);
    EXPECT_TRUE(observer.totalsNeverShrink);
    EXPECT_EQ(observer.finished.size(), 5);
    EXPECT_EQ(observer.steps,
              (QStringList{"서버에 접속중입니다.", "서버에 접속되었습니다..",
                           "UPDATE를 위해 정보를 수집중에 있습니다.", "Update File 체크중 입니다.",
                           "UPDATE FILE을 다운로드 받고 있습니다."}));

    // One login serves the whole run; listings come from LIST, and the run logs out.
    const QStringList commands = ftp.commands();
    EXPECT_EQ(commands.filter(QRegularExpression("^USER ")).size(), 1);
    EXPECT_FALSE(commands.filter(QRegularExpression("^(MLSD|MLST|NLST)")).size() > 0);
    // One listing for each folder: the root, empty, sub and the folder nested in sub. The
    // file-less folder is listed too, since its content is unknown until then.
    EXPECT_EQ(commands.filter(QRegularExpression("^LIST")).size(), 4);
    EXPECT_EQ(commands.last(), "QUIT");
}

// The same walk with the peer's DOS-style listing. It includes a folder with a Korean name, so
// both telling folders from files and reading names must work in that format.
TEST_F(UpdateRunTest, DosListingServerIsWalkedAlike) {
    ftp.useDosListing();
    serve("a.dll", "library");
    serve(QStringLiteral("하위/b.dat"), "bb");

    EXPECT_EQ(run(), "");
    EXPECT_EQ(folder.read("a.dll"), "library");
    EXPECT_EQ(folder.read(QStringLiteral("하위/b.dat")), "bb");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// The settings name a client that does not exist, so there is no local version and the (L) part of
// the caption stays empty. Even the announced version 0 then leads to a full download; with a
// client present, 0 would be below 1001.
TEST_F(UpdateRunTest, ExeWithoutClientStartsAFullDownload) {
    writeChannel(ftp.port(), kRoot, folder.path("elsewhere/DELVARO"));
    web.serve("/UPDATE_CHK/DELVARO_UPDATE.txt", "0");
    serve("a.dll", "library");

    EXPECT_EQ(run(), "");
    EXPECT_EQ(folder.read("a.dll"), "library");
    EXPECT_EQ(observer.captions.last(),
              QStringLiteral("[DELVARO] 프로그램 업데이트 중... (S) 0 (L) "));
}

// With nothing to fetch the run still makes its one web request, ends without an error or a
// message, and reports no total progress, so a window must not count on such a report.
TEST_F(UpdateRunTest, EmptyRemoteFolderStillAsksForTheVersion) {
    EXPECT_EQ(run(), "");
    EXPECT_TRUE(planned.isEmpty());
    EXPECT_EQ(retrievals(), 0);
    EXPECT_EQ(web.requestedPaths(), QStringList{"/UPDATE_CHK/DELVARO_UPDATE.txt"});
    EXPECT_TRUE(observer.totals.isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

// A closed port, a wrong password and port 0 end alike: one message with the fixed text, and run()
// returns normally instead of throwing. The version is not asked for, because the connection comes
// first.
TEST_F(UpdateRunTest, FailedConnectionShowsTheThreeLines) {
    const QString expected =
        QStringLiteral("Update서버에 연결할수 없습니다.\r\r인터넷이 연결이 "
                       "되어 있지 않거나\r\r서버에 접속할수 없는 계정입니다.\r");
    EXPECT_EQ(UpdateRun::ConnectionFailureText(), expected);
    for (const auto& [port, password] :
         {qMakePair(ClosedLoopbackPort(), QStringLiteral("Upd#Test9")),
          qMakePair(ftp.port(), QStringLiteral("wrong")),
          qMakePair(0, QStringLiteral("Upd#Test9"))}) {
        // The recorder collects over the whole test, so it is emptied to let each case be compared
        // with exactly one message.
        recorder->clear();
        writeChannel(port, kRoot, folder.path("DELVARO"), password);
        EXPECT_EQ(run(), "");
        EXPECT_EQ(messages(), QStringList{expected}) << port;
    }
    EXPECT_TRUE(web.requestedPaths().isEmpty());
}

// Unlike a failed connection, these faults end the run with a Failure whose text names the path
// concerned. The remote folder is reported with the trailing slash that the settings add to it,
// and the session is still closed with QUIT.
TEST_F(UpdateRunTest, MissingRemoteFolderOrVersionFileStopsTheRun) {
    writeChannel(ftp.port(), "/www/UPDATE/NOWHERE", folder.path("DELVARO"));
    EXPECT_TRUE(run().contains("/www/UPDATE/NOWHERE/"));
    EXPECT_EQ(ftp.commands().last(), "QUIT");

    writeChannel(ftp.port(), kRoot, folder.path("DELVARO"));
    serve("a.dll", "library");
    web.answer("/UPDATE_CHK/DELVARO_UPDATE.txt", {.status = 404});
    EXPECT_TRUE(run().contains("/UPDATE_CHK/DELVARO_UPDATE.txt"));
    // A successful web answer whose body is no version number is treated like a missing file. Were
    // it read as some number, a busy page could start an update or hide one.
    web.answer("/UPDATE_CHK/DELVARO_UPDATE.txt", {.body = "<html>busy</html>"});
    EXPECT_TRUE(run().contains("/UPDATE_CHK/DELVARO_UPDATE.txt"));
    EXPECT_FALSE(folder.exists("a.dll"));
}

// A server that refuses one file of a release, or drops the connection in the middle of it,
// installs none of it: a new client beside an old module would not start.
TEST_F(UpdateRunTest, RefusedOrDroppedFileOfAReleaseInstallsNoneOfIt) {
    const QList<std::pair<const char*, std::function<void(FtpPeer&, const QString&)>>> spoilers = {
        {"refused", [](FtpPeer& peer, const QString& path) { peer.refuse(path); }},
        {"dropped", [](FtpPeer& peer, const QString& path) { peer.dropMidway(path); }}};
    for (const auto& [name, spoil] : spoilers) {
        UpdateRunTest::TearDown();
        recorder = new MessageRecorder;
        previous = Messages::install(std::unique_ptr<Messages>(recorder));
        serve("DELVARO", ClientProgram("1.0.0.2"));
        serve("a.dll", "library");
        serve("notices_browser.so", QByteArray(400000, 'n'));
        serve("z.dat", "zz");
        folder.write("notices_browser.so", "old module");
        folder.write("a.dll", "old library");
        spoil(ftp, kRoot + "/notices_browser.so");

        EXPECT_EQ(run(), "") << name;
        ASSERT_EQ(messages().size(), 1) << name;
        EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("처리 실패!!!\r\n"))) << name;
        EXPECT_TRUE(messages()[0].contains(kRoot + "/notices_browser.so")) << name;
        EXPECT_EQ(folder.read("DELVARO"), ClientProgram("1.0.0.1")) << name;
        EXPECT_EQ(folder.read("notices_browser.so"), "old module") << name;
        EXPECT_EQ(folder.read("a.dll"), "old library") << name;
        EXPECT_FALSE(folder.exists("z.dat")) << name;
        EXPECT_EQ(leftovers(), QStringList()) << name;
    }
}

TEST_F(UpdateRunTest, NamesLeavingTheProgramFolderAreRefused) {
    serve("a.dll", "library");
    const QString folderLine = QStringLiteral("drwxr-xr-x 2 u g 4096 Jan 01 12:00 %1");
    const QString fileLine = QStringLiteral("-rw-r--r-- 1 u g 4 Jan 01 12:00 %1");
    const QStringList hostile = {"../evil.txt", "..\\evil.txt", "/tmp/evil.txt",
                                 "C:evil.txt",  "c:\\evil.txt", "sub/../../evil.txt"};
    for (const QString& name : hostile)
        ftp.addListLine(kRoot + "/", fileLine.arg(name));
    ftp.addListLine(kRoot + "/", folderLine.arg(".."));
    ftp.addListLine(kRoot + "/", folderLine.arg("."));
    ftp.addListLine(kRoot + "/", folderLine.arg("..\\up"));
    ftp.addListLine(kRoot + "/", fileLine.arg(".."));

    EXPECT_EQ(run(), "");
    EXPECT_EQ(folder.read("a.dll"), "library");
    // "." and ".." folders are the listing's own entries, passed over without a word; a file
    // called ".." is not. Every refused name is listed in one box at the end.
    QStringList expected;
    for (const QString& name :
         QStringList{"..", "..\\up"} + QList(hostile.rbegin(), hostile.rend()))
        expected.append(u'"' + kRoot + u'/' + name +
                        QStringLiteral("\" (이름이 프로그램 폴더 밖을 가리킵니다)"));
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("업데이트 서버의 다음 이름은 받지 않았습니다.\r\n") +
                          expected.join("\r\n")});
    EXPECT_EQ(retrievals(), 1);
    ASSERT_EQ(planned.size(), 1);
    QDirIterator outside(QFileInfo(folder.path()).dir().absolutePath(), {"*evil*"}, QDir::Files,
                         QDirIterator::Subdirectories);
    EXPECT_FALSE(outside.hasNext()) << outside.next().toStdString();
}

TEST_F(UpdateRunTest, SizesBeyondTwoGibibytesArePlanned) {
    serve("a.dll", "library");
    ftp.addListLine(kRoot + "/", "-rw-r--r-- 1 u g 3221225472 Jan 01 12:00 huge.bin");
    ftp.addListLine(kRoot + "/", "-rw-r--r-- 1 u g 2147483648 Jan 01 12:00 huge2.bin");

    UpdateRun update(observer, folder.path());
    ASSERT_TRUE(update.LoadChannelSettings(folder.path("ZEVPATCH.ini")));
    // The steps are called one by one instead of through Run(), which would go on to download
    // files that exist only as listing lines. The order matters: settings, connection, collecting,
    // planning, and a logout at the end.
    ASSERT_TRUE(update.ConnectUpdateServer());
    update.CollectRemoteFiles(update.UpdateRoot());
    update.PlanDownloads();
    EXPECT_EQ(update.PlannedDownloads().size(), 3);
    EXPECT_EQ(update.TotalSize(), 3221225472LL + 2147483648LL + 7);
    update.Logout();
}

// Two ways to end up executable: the client program arrives executable, and a file keeps the
// permission its predecessor had, as tool.sh does. A shebang alone is no reason, and data.txt and
// new.txt stay plain files.
TEST_F(UpdateRunTest, ExecutableFilesStayExecutable) {
    const auto executable = [&](const char* name) {
        return QFileInfo(folder.path(name)).isExecutable();
    };
    serve("DELVARO", ClientProgram("1.0.0.2"));
    serve("tool.sh", "#!/bin/sh\n");
    serve("data.txt", "data");
    serve("new.txt", "new");
    folder.write("tool.sh", "old tool");
    // The permission is set on the old file, before the run replaces it. The new content arrives
    // under the same name and has to take the permission over.
    QFile(folder.path("tool.sh"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    folder.write("data.txt", "old data");

    EXPECT_EQ(run(), "");
    EXPECT_TRUE(executable("DELVARO"));
    EXPECT_TRUE(executable("tool.sh"));
    EXPECT_EQ(folder.read("tool.sh"), "#!/bin/sh\n");
    EXPECT_FALSE(executable("data.txt"));
    EXPECT_FALSE(executable("new.txt"));
    EXPECT_TRUE(QFileInfo(folder.path("new.txt")).isReadable());
}

// With a signing key the release's signed manifest decides what is installed.
class SignedUpdateTest : public UpdateRunTest {
protected:
    // The base SetUp writes a profile without a key first; this call then replaces it with one
    // that holds the publisher's public key. No UpdateRun exists yet, so the run sees the second
    // one.
    void SetUp() override {
        UpdateRunTest::SetUp();
        writeService(publisher.publicKey());
    }
    // Serves a release of the client at `version` with `files`, signed.
    void serveRelease(const QByteArray& version, const QList<QPair<QString, QByteArray>>& files) {
        serve("DELVARO", ClientProgram(version));
        for (const auto& [name, content] : files)
            serve(name, content);
        publisher.signRelease(ftp.diskPath(kRoot));
    }

    ReleaseSigner publisher;
};

// A file signed for one name, served under others (the client, the service profile, the
// company database), is installed under none of them.
TEST_F(SignedUpdateTest, SignedFileServedUnderAnotherNameIsNotInstalled) {
    const QByteArray readme = "readme of the release";
    serveRelease("1.0.0.2", {{"readme.txt", readme}});
    // The readme, its signed hash and all, now also lies under the client's own name, the
    // service profile's and the company database's.
    for (const QString& name : {QStringLiteral("DELVARO"), QStringLiteral("SERVICE.INI"),
                                QStringLiteral("DATA/service/KESTRAN_DEV.db3")})
        serve(name, readme);
    folder.write("DATA/service/KESTRAN_DEV.db3", "company");
    const QByteArray profile = folder.read("SERVICE.INI");

    EXPECT_EQ(run(), "");
    // The client did not match its signed hash: none of the release is installed.
    EXPECT_FALSE(folder.exists("readme.txt"));
    EXPECT_EQ(folder.read("DELVARO"), ClientProgram("1.0.0.1"));
    EXPECT_EQ(folder.read("SERVICE.INI"), profile);
    EXPECT_EQ(folder.read("DATA/service/KESTRAN_DEV.db3"), "company");
    ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("처리 실패!!!\r\n")));
    EXPECT_TRUE(messages()[0].contains("DELVARO")) << messages()[0].toStdString();
    // Files the manifest does not name are not even fetched.
    EXPECT_TRUE(ftp.commands().filter(QRegularExpression("^RETR .*(SERVICE|KESTRAN)")).isEmpty());
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_FALSE(folder.exists(UpdateRun::kInstalledReleaseFile)) << "not all of it arrived";
}

// The good case of a signed update: a Korean path and an empty file arrive, the client is
// executable, and no message appears. The manifest serves the check and is not installed itself;
// just the release's version is kept for later comparison.
TEST_F(SignedUpdateTest, WholeReleaseIsInstalledAndRemembered) {
    serveRelease("1.0.0.2", {{QStringLiteral("하위/자료.dat"), "data"}, {"empty.txt", ""}});
    EXPECT_EQ(run(), "");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(folder.read("DELVARO"), ClientProgram("1.0.0.2"));
    EXPECT_TRUE(QFileInfo(folder.path("DELVARO")).isExecutable());
    EXPECT_EQ(folder.read(QStringLiteral("하위/자료.dat")), "data");
    EXPECT_TRUE(folder.exists("empty.txt"));
    EXPECT_FALSE(folder.exists("RELEASE.manifest"));
    EXPECT_EQ(folder.read(UpdateRun::kInstalledReleaseFile).trimmed(), "1.0.0.2");
}

// Declared ahead because the two types need each other: the parameter holds a function taking the
// fixture, and the fixture derives from an interface templated on the parameter.
class RefusedReleases;

struct RefusedRelease {
    const char* name;
    // Spoils the signed release on the server or prepares the program folder.
    std::function<void(RefusedReleases&)> spoil;
    // UTF-8 text expected somewhere in the error that stops the run. It tells the reasons apart,
    // so a case cannot pass because some other check refused the release.
    const char* messagePart;
};

// GoogleTest finds this overload by the parameter's type and prints the case name instead of the
// bytes of the struct. The other tables do the same.
void PrintTo(const RefusedRelease& c, std::ostream* out) {
    *out << c.name;
}

// The using lines make protected members of the base fixtures public. The table's lambdas stand
// outside the class and could not reach them otherwise.
class RefusedReleases : public SignedUpdateTest,
                        public ::testing::WithParamInterface<RefusedRelease> {
public:
    using SignedUpdateTest::folder;
    using SignedUpdateTest::ftp;
    using SignedUpdateTest::publisher;
    using SignedUpdateTest::serve;
    using SignedUpdateTest::serveRelease;
    using SignedUpdateTest::web;
    using SignedUpdateTest::writeChannel;
};

// A release that is not the publisher's, not whole, or older than what is installed stops the
// run with a Korean message before any file is fetched: the program folder stays as it was.
TEST_P(RefusedReleases, StopTheRunAndInstallNothing) {
    // A valid release is put up first and spoiled afterwards, so each case differs from an
    // installable one just by what its lambda does.
    serveRelease("1.0.0.2", {{"a.dll", "library"}});
    folder.write("a.dll", "old");
    GetParam().spoil(*this);

    const QString stopped = run();
    EXPECT_TRUE(stopped.contains(QString::fromUtf8(GetParam().messagePart)))
        << stopped.toStdString();
    EXPECT_EQ(folder.read("a.dll"), "old");
    // The pattern is tied to the end of the command. The manifest may be fetched from a folder
    // called DELVARO without matching, while a request for the client or a.dll would match.
    EXPECT_EQ(ftp.commands().filter(QRegularExpression("^RETR .*(a\\.dll|DELVARO)$")).size(), 0);
    EXPECT_EQ(leftovers(), QStringList());
}

// Built from kRoot, which is defined earlier in the same source file and is therefore initialised
// first.
const QString kManifest = kRoot + "/RELEASE.manifest";

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedReleases,
    ::testing::Values(
        RefusedRelease{
            "manifest_missing",
            [](RefusedReleases& fixture) { QFile::remove(fixture.ftp.diskPath(kManifest)); },
            "목록을 받지 못해"},
        // A key set makes UpdateUnsigned moot: the signature is still required.
        RefusedRelease{"unsigned_chosen_beside_a_key",
                       [](RefusedReleases& fixture) {
                           fixture.folder.writeServiceProfile(
                               {{"WebHost", fixture.web.hostAndPort()},
                                {"UpdateSigningKey", fixture.publisher.publicKey()},
                                {"UpdateUnsigned", "1"}});
                           QFile::remove(fixture.ftp.diskPath(kManifest + ".sig"));
                       },
                       "서명 파일이 없어"},
        RefusedRelease{"signature_missing",
                       [](RefusedReleases& fixture) {
                           QFile::remove(fixture.ftp.diskPath(kManifest + ".sig"));
                       },
                       "서명 파일이 없어"},
        RefusedRelease{"signature_cut_short",
                       [](RefusedReleases& fixture) {
                           QFile::resize(fixture.ftp.diskPath(kManifest + ".sig"), 63);
                       },
                       "서명이 맞지 않아"},
        // Longer than a signature file may be: wrong, not missing.
        RefusedRelease{"signature_of_5000_bytes",
                       [](RefusedReleases& fixture) {
                           fixture.ftp.serve(kManifest + ".sig", QByteArray(5000, 's'));
                       },
                       "서명이 맞지 않아"},
        RefusedRelease{"signed_by_another_key",
                       [](RefusedReleases& fixture) {
                           const ReleaseSigner other;
                           other.signRelease(fixture.ftp.diskPath(kRoot));
                       },
                       "서명이 맞지 않아"},
        RefusedRelease{"manifest_changed_after_signing",
                       [](RefusedReleases& fixture) {
                           QFile manifest(fixture.ftp.diskPath(kManifest));
                           manifest.open(QIODevice::Append);
                           manifest.write("file 4 " + QByteArray(64, 'a') + " SERVICE.INI\n");
                       },
                       "서명이 맞지 않아"},
        // Properly signed releases made for something else: the folder of another channel
        // copied into this one, and another client program.
        RefusedRelease{"signed_for_another_channel",
                       [](RefusedReleases& fixture) {
                           fixture.publisher.signRelease(fixture.ftp.diskPath(kRoot),
                                                         "/www/UPDATE/DELVARO_TEST");
                       },
                       "다른 채널(/www/UPDATE/DELVARO_TEST)의 것이어서"},
        RefusedRelease{"signed_for_another_program",
                       [](RefusedReleases& fixture) {
                           fixture.writeChannel(fixture.ftp.port(), kRoot,
                                                fixture.folder.path("KESTRAN"));
                       },
                       "다른 프로그램(DELVARO)의 것이어서"},
        // An older release, properly signed, under a higher announced version.
        RefusedRelease{"older_release_announced_higher",
                       [](RefusedReleases& fixture) {
                           fixture.folder.write("DELVARO", ClientProgram("1.0.0.2"));
                           fixture.serveRelease("1.0.0.1", {{"a.dll", "old library"}});
                           fixture.web.serve("/UPDATE_CHK/DELVARO_UPDATE.txt", "1003");
                       },
                       "웹 호스트가 알린 버전(1003)과 달라"},
        // The settings name a client elsewhere (so the update is due), but the client that
        // would be replaced is newer than the release.
        RefusedRelease{"release_not_above_the_installed_client",
                       [](RefusedReleases& fixture) {
                           fixture.folder.write("DELVARO", ClientProgram("1.0.0.3"));
                           fixture.writeChannel(fixture.ftp.port(), kRoot,
                                                fixture.folder.path("elsewhere/DELVARO"));
                       },
                       "설치된 버전(1.0.0.3)보다 높지 않아"},
        RefusedRelease{"release_installed_here_before",
                       [](RefusedReleases& fixture) {
                           fixture.folder.write(UpdateRun::kInstalledReleaseFile, "1.0.0.2\n");
                       },
                       "설치된 버전(1.0.0.2)보다 높지 않아"}),
    [](const auto& test) { return std::string(test.param.name); });

// Without a signing key nothing is installed unless the service profile says UpdateUnsigned=1;
// the release is not even fetched.
TEST_F(UpdateRunTest, UnsignedReleaseIsInstalledOnlyWhenChosen) {
    serve("DELVARO", ClientProgram("1.0.0.2"));
    serve("a.dll", "library");
    for (const QString& unsignedValue : {QString(), QStringLiteral("0"), QStringLiteral("yes")}) {
        folder.writeServiceProfile({{"WebHost", web.hostAndPort()},
                                    {"UpdateSigningKey", ""},
                                    {"UpdateUnsigned", unsignedValue}});
        EXPECT_TRUE(run().contains(QStringLiteral("업데이트 서명 키가 없어")))
            << unsignedValue.toStdString();
        EXPECT_EQ(retrievals(), 0);
        EXPECT_FALSE(folder.exists("a.dll"));
        EXPECT_EQ(folder.read("DELVARO"), ClientProgram("1.0.0.1"));
        EXPECT_FALSE(UpdateRun(observer, folder.path()).UpdatesUnchecked());
    }
    writeService({});
    EXPECT_TRUE(UpdateRun(observer, folder.path()).UpdatesUnchecked());
    EXPECT_EQ(run(), "");
    EXPECT_EQ(folder.read("a.dll"), "library");
    EXPECT_EQ(folder.read("DELVARO"), ClientProgram("1.0.0.2"));
}

// Adds `relative` (as served) to the signed manifest of the release and signs it again with
// the publisher's key: a release the signing tool would refuse, signed all the same (by a tool
// of old, or by hand).
void SignManifestListingAlso(const ReleaseSigner& publisher, FtpPeer& ftp,
                             const QString& relative) {
    QFile served(ftp.diskPath(kRoot + u'/' + relative));
    ASSERT_TRUE(served.open(QIODevice::ReadOnly));
    const QByteArray content = served.readAll();
    QFile manifest(ftp.diskPath(kManifest));
    ASSERT_TRUE(manifest.open(QIODevice::ReadWrite | QIODevice::Append));
    manifest.write("file " + QByteArray::number(content.size()) + ' ' +
                   QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() + ' ' +
                   relative.toUtf8() + '\n');
    manifest.close();
    ASSERT_TRUE(manifest.open(QIODevice::ReadOnly));
    const QByteArray text = manifest.readAll();
    QFile keyFile(publisher.keyFile());
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QByteArray seed = QByteArray::fromBase64(keyFile.readAll().trimmed());
    ASSERT_EQ(seed.size(), crypto_sign_SEEDBYTES);
    ASSERT_GE(sodium_init(), 0);
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(publicKey, secretKey,
                             reinterpret_cast<const unsigned char*>(seed.constData()));
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(text.constData()),
                         static_cast<unsigned long long>(text.size()), secretKey);
    ftp.serve(kManifest + ".sig", signature);
}

struct UntouchableCase {
    const char* name;
    const char* served;     // a file of the release on the server
    const char* protection; // UpdateProtected of the service profile
};

void PrintTo(const UntouchableCase& c, std::ostream* out) {
    *out << c.name;
}

class UntouchableFiles : public SignedUpdateTest,
                         public ::testing::WithParamInterface<std::tuple<UntouchableCase, bool>> {};

// A release that names the service profile, the settings, the update's own files, anything
// under DATA/ or a name the service profile protects is refused before any download, signed
// or not: the machine's settings and data are never the release's.
TEST_P(UntouchableFiles, RefuseTheReleaseBeforeAnyDownload) {
    const auto& [untouchable, signedRelease] = GetParam();
    folder.writeServiceProfile({{"WebHost", web.hostAndPort()},
                                {"UpdateSigningKey", signedRelease ? publisher.publicKey() : ""},
                                {"UpdateUnsigned", signedRelease ? "" : "1"},
                                {"UpdateProtected", untouchable.protection}});
    if (!folder.exists(untouchable.served))
        folder.write(untouchable.served, "this machine's own");
    const QByteArray own = folder.read(untouchable.served);
    serve("DELVARO", ClientProgram("1.0.0.2"));
    serve("a.dll", "library");
    if (signedRelease) {
        publisher.signRelease(ftp.diskPath(kRoot));
        serve(untouchable.served, "the server's");
        SignManifestListingAlso(publisher, ftp, untouchable.served);
    } else {
        serve(untouchable.served, "the server's");
    }

    const QString stopped = run();
    EXPECT_TRUE(stopped.contains(QStringLiteral("설정이나 자료 파일이 들어 있어")) &&
                stopped.contains(untouchable.served))
        << stopped.toStdString();
    EXPECT_EQ(folder.read(untouchable.served), own);
    EXPECT_EQ(folder.read("DELVARO"), ClientProgram("1.0.0.1"));
    EXPECT_FALSE(folder.exists("a.dll"));
    EXPECT_TRUE(
        ftp.commands().filter(QRegularExpression("^RETR (?!.*RELEASE\\.manifest)")).isEmpty())
        << ftp.commands().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, UntouchableFiles,
    ::testing::Combine(
        ::testing::Values(UntouchableCase{"service_profile", "SERVICE.INI", ""},
                          UntouchableCase{"local_settings", "DELVARO.INI", ""},
                          UntouchableCase{"data_file", "DATA/x", ""},
                          UntouchableCase{"installed_release", "ZEVPATCH.release", ""},
                          UntouchableCase{"profile_protected", "notes/today.txt", "notes"}),
        ::testing::Bool()),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) +
               (std::get<1>(test.param) ? "_signed" : "_unsigned");
    });

// The signed manifest names each file's size; a listing that claims another (5 GiB for the
// client) neither keeps the file out nor puts its name in a box.
TEST_F(SignedUpdateTest, ListedSizeGivesWayToTheSignedManifest) {
    serveRelease("1.0.0.2", {{"a.dll", "library"}});
    ftp.addListLine(kRoot + "/", "-rw-r--r-- 1 u g 5368709120 Jan 01 12:00 DELVARO");
    EXPECT_EQ(run(), "");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(folder.read("DELVARO"), ClientProgram("1.0.0.2"));
}

// What a killed run left (a file half received in the staging folder, a part file of an
// updater of old beside its target) is gone after the next run, whatever that run does.
TEST_F(SignedUpdateTest, LeftoversOfAKilledRunAreRemoved) {
    serveRelease("1.0.0.2", {{"a.dll", "library"}});
    folder.write(kStagingFolderName + "/new/.DELVARO.4242.0.part", QByteArray(100000, 'p'));
    folder.write(kStagingFolderName + "/new/sub/never/arrived.txt", "x");
    folder.write(".DELVARO.4242.0.part", QByteArray(100000, 'p'));
    EXPECT_EQ(run(), "");
    EXPECT_EQ(folder.read("a.dll"), "library");
    EXPECT_EQ(leftovers(), QStringList());
    EXPECT_FALSE(QFileInfo::exists(folder.path("sub")));
}

// A server that trickles a file (or the manifest) is given up on once the transfer stays
// under the least speed for the window; the release stays out and the old one runs.
TEST_F(SignedUpdateTest, TrickleIsGivenUpOnAndInstallsNothing) {
    serveRelease("1.0.0.2", {{"a.dll", "library"}, {"slow.bin", QByteArray(4000, 's')}});
    // First a file of the release, then (fetched before any file) the manifest itself.
    for (const QString& trickled : {kRoot + "/slow.bin", kRoot + "/RELEASE.manifest"}) {
        recorder->clear();
        ftp.trickle(trickled);
        UpdateRun update(observer, folder.path());
        update.SetTransferLimits({.lowSpeedBytesPerSecond = 100,
                                  .lowSpeedTime = std::chrono::seconds(1),
                                  .baseTime = std::chrono::seconds(60),
                                  .leastAverageBytesPerSecond = 1024});
        ASSERT_TRUE(update.LoadChannelSettings(folder.path("ZEVPATCH.ini")));
        QString stopped;
        try {
            update.Run();
        } catch (const Failure& failure) {
            stopped = failure.message();
        }
        const QString told = stopped + messages().join('|');
        EXPECT_TRUE(told.contains(QStringLiteral("제한 시간 안에 응답하지 않았습니다")))
            << told.toStdString();
        EXPECT_EQ(folder.read("DELVARO"), ClientProgram("1.0.0.1"));
        EXPECT_FALSE(folder.exists("a.dll"));
        EXPECT_EQ(leftovers(), QStringList());
    }
}

// "취소" stops the run at once: the transfer under way ends, nothing more is fetched, nothing
// is installed and nothing is said.
TEST_F(SignedUpdateTest, CancelStopsAtOnceAndLeavesTheOldRelease) {
    serveRelease("1.0.0.2", {{"a.dll", "library"}, {"big.bin", QByteArray(8 << 20, 'b')}});
    ftp.sendBytes(kRoot + "/big.bin", -1);
    struct CancellingObserver : RecordingObserver {
        UpdateRun* run = nullptr;
        void FileProgress(qint64 done, qint64) override {
            if (done > 0)
                run->Cancel();
        }
    } cancelling;
    UpdateRun update(cancelling, folder.path());
    cancelling.run = &update;
    ASSERT_TRUE(update.LoadChannelSettings(folder.path("ZEVPATCH.ini")));
    EXPECT_NO_THROW(update.Run());
    EXPECT_TRUE(update.Cancelled());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(folder.read("DELVARO"), ClientProgram("1.0.0.1"));
    EXPECT_FALSE(folder.exists("a.dll"));
    EXPECT_FALSE(folder.exists(UpdateRun::kInstalledReleaseFile));
    EXPECT_EQ(leftovers(), QStringList());
}

// A key that cannot be used must not count as no key. The run stops with the setting's name in the
// error instead of falling back to an unsigned update.
TEST_F(SignedUpdateTest, UnusableKeyStopsTheRun) {
    writeService(QStringLiteral("not a key"));
    serve("a.dll", "library");
    EXPECT_TRUE(run().contains("UpdateSigningKey"));
    EXPECT_FALSE(folder.exists("a.dll"));
}

// One way of contradicting the listed size. The listing, the answer to SIZE and the bytes really
// sent are set separately, so any one of them can disagree with the others.
struct SizeTrick {
    const char* name;
    qint64 listedBytes; // the file as it lies on the server (and is listed)
    qint64 sizeAnswer;  // what SIZE answers; -1 refuses it
    qint64 sentBytes;   // what RETR sends; -1 without end
    const char* messagePart;
};

void PrintTo(const SizeTrick& c, std::ostream* out) {
    *out << c.name;
}

class SizeTricks : public UpdateRunTest,
                   public ::testing::WithParamInterface<std::tuple<SizeTrick, bool>> {};

// Whatever a server says about a file's size or sends of it, only a file of exactly its listed
// (or signed) size replaces the old one, signed updates or not; else none of the release does.
TEST_P(SizeTricks, KeepTheOldFileAndSaySo) {
    const auto& [trick, signedRelease] = GetParam();
    const QByteArray fresh(trick.listedBytes, 'n');
    serve("DELVARO", ClientProgram("1.0.0.2"));
    serve("a.dll", "library");
    serve("tricky.bin", fresh);
    ReleaseSigner publisher;
    if (signedRelease) {
        publisher.signRelease(ftp.diskPath(kRoot));
        writeService(publisher.publicKey());
    }
    folder.write("tricky.bin", "old and whole");
    ftp.answerSize(kRoot + "/tricky.bin", trick.sizeAnswer);
    ftp.sendBytes(kRoot + "/tricky.bin", trick.sentBytes);

    EXPECT_EQ(run(), "");
    EXPECT_EQ(folder.read("tricky.bin"), "old and whole");
    EXPECT_FALSE(folder.exists("a.dll"));
    EXPECT_EQ(folder.read("DELVARO"), ClientProgram("1.0.0.1"));
    ASSERT_EQ(messages().size(), 1) << messages().join('|').toStdString();
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("처리 실패!!!\r\n")));
    EXPECT_TRUE(messages()[0].contains("tricky.bin")) << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains(QString::fromUtf8(trick.messagePart)))
        << messages()[0].toStdString();
    EXPECT_EQ(leftovers(), QStringList());
}

// Combine runs the five tricks both unsigned and signed, ten tests. In lying_size 50000 bytes are
// refused against the listed 4 although SIZE agrees with them; in size_answer_smaller the right 4
// bytes are sent, but SIZE said 2. The endless stream has no end at which to compare sizes, so it
// must be cut off while it runs.
INSTANTIATE_TEST_SUITE_P(
    Table, SizeTricks,
    ::testing::Combine(
        ::testing::Values(
            // SIZE and the transfer agree with each other on 50,000 bytes, not with the listing.
            SizeTrick{"lying_size", 4, 50000, 50000, "목록의 크기 4바이트보다 큽니다"},
            SizeTrick{"early_end_without_size", 400000, -1, 200000,
                      "받은 크기 200000바이트가 목록의 크기 400000바이트와 다릅니다"},
            SizeTrick{"extra_mebibyte", 1000, -1, 1000 + (1 << 20),
                      "목록의 크기 1000바이트보다 큽니다"},
            SizeTrick{"endless_stream", 4, -1, -1, "목록의 크기 4바이트보다 큽니다"},
            SizeTrick{"size_answer_smaller", 4, 2, 4, "목록의 크기 4바이트와 다릅니다"}),
        ::testing::Bool()),
    [](const auto& test) {
        // Both halves are needed because GoogleTest demands unique names within a suite: the first
        // trick gives lying_size_unsigned and lying_size_signed.
        return std::string(std::get<0>(test.param).name) +
               (std::get<1>(test.param) ? "_signed" : "_unsigned");
    });

// Two outcomes are possible for oversized entries: a single file is refused by name while the run
// goes on, or the whole run stops. An empty string in a field says that this outcome is not
// expected.
struct ListedSizes {
    const char* name;
    QStringList lines;   // listing lines of the remote folder
    const char* stopped; // part of the error that stops the run; empty: the run goes on
    const char* refused; // part of the box of refused names; empty: none
};

void PrintTo(const ListedSizes& c, std::ostream* out) {
    *out << c.name;
}

class ListedSizeLimits : public UpdateRunTest, public ::testing::WithParamInterface<ListedSizes> {};

// Sizes are weighed when listed: a file over 4 GiB is refused, a run over 64 GiB stops, and no
// total overflows, whatever numbers the listing holds.
TEST_P(ListedSizeLimits, AreCheckedBeforeAnyDownload) {
    serve("a.dll", "library");
    for (const QString& line : GetParam().lines)
        ftp.addListLine(kRoot + "/", line);

    const QString stopped = run();
    // An empty part is contained in every text, so for those rows the branch below decides: a.dll
    // has arrived when the run went on and is absent when it stopped.
    EXPECT_TRUE(stopped.contains(QString::fromUtf8(GetParam().stopped))) << stopped.toStdString();
    if (*GetParam().stopped)
        EXPECT_FALSE(folder.exists("a.dll"));
    else
        EXPECT_EQ(folder.read("a.dll"), "library");
    const QString refusedBox = messages().filter("받지 않았습니다").join('|');
    // The box must appear exactly when the row expects a refusal. Filtering by its wording keeps
    // other messages, such as failed downloads of files that are merely listed, out of the
    // comparison.
    EXPECT_EQ(refusedBox.isEmpty(), !*GetParam().refused) << refusedBox.toStdString();
    EXPECT_TRUE(refusedBox.contains(QString::fromUtf8(GetParam().refused)));
    for (const PlannedDownload& file : planned)
        EXPECT_LE(file.size, qint64(4) << 30);
}

// Makes lines that differ only in the file name, big0.bin, big1.bin and so on. The size is passed
// as text, so a row can hold whatever digits it likes.
QStringList FileLines(int count, const QString& size) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("-rw-r--r-- 1 u g %1 Jan 01 12:00 big%2.bin").arg(size).arg(i));
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ListedSizeLimits,
    ::testing::Values(ListedSizes{"two_files_of_int64_max", FileLines(2, "9223372036854775807"), "",
                                  "9223372036854775807바이트: 파일이 너무 큽니다"},
                      ListedSizes{"file_just_over_4_gibibytes", FileLines(1, "4294967297"), "",
                                  "big0.bin\" (4294967297바이트"},
                      ListedSizes{"seventeen_files_of_4_gibibytes", FileLines(17, "4294967296"),
                                  "68719476736바이트를 넘어", ""}),
    [](const auto& test) { return std::string(test.param.name); });

// A folder link already in the program folder must not carry a write outside it: a release
// that would go through one is refused before any download. A link that stays inside is
// followed, and a file link is replaced, not written through.
TEST_F(UpdateRunTest, LinksInTheProgramFolderCarryNoWriteOutside) {
    QTemporaryDir elsewhere;
    QFile outsideFile(elsewhere.filePath("kept.txt"));
    ASSERT_TRUE(outsideFile.open(QIODevice::WriteOnly));
    outsideFile.write("outside");
    outsideFile.close();
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder.path("sub")));
    QDir(folder.path()).mkdir("real");
    ASSERT_TRUE(QFile::link(folder.path("real"), folder.path("inner")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("kept.txt"), folder.path("note.txt")));
    serve("sub/evil.txt", "evil");
    serve("inner/fine.txt", "fine");
    serve("note.txt", "new note");
    serve("a.dll", "library");

    const QString stopped = run();
    EXPECT_TRUE(stopped.contains(QStringLiteral("프로그램 폴더 밖의 파일은 받지 않습니다: "
                                                "sub/evil.txt")))
        << stopped.toStdString();
    EXPECT_EQ(retrievals(), 0);
    EXPECT_FALSE(folder.exists("a.dll"));

    QFile::remove(ftp.diskPath(kRoot + "/sub/evil.txt"));
    EXPECT_EQ(run(), "");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"kept.txt"});
    EXPECT_EQ(folder.read("real/fine.txt"), "fine");
    EXPECT_EQ(folder.read("a.dll"), "library");
    EXPECT_FALSE(QFileInfo(folder.path("note.txt")).isSymLink());
    EXPECT_EQ(folder.read("note.txt"), "new note");
    QFile kept(elsewhere.filePath("kept.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "outside");
}

// A server whose every folder holds a folder (or whose listing never ends) is walked only to
// the limit, and nothing is made in the program folder while walking.
TEST_F(UpdateRunTest, FolderBombStopsAtTheLimitAndMakesNoFolders) {
    web.serve("/UPDATE_CHK/DELVARO_UPDATE.txt", "1001"); // no update due
    QString deep = kRoot;
    // Forty nested folders have to be more than kMaxFolderDepth; raising that limit to 40 or
    // beyond would need a deeper chain here.
    for (int level = 0; level < 40; ++level)
        deep += "/a";
    ftp.makeFolder(deep);

    const QString stopped = run();
    EXPECT_TRUE(stopped.contains(QStringLiteral("%1단계보다 깊어").arg(UpdateRun::kMaxFolderDepth)))
        << stopped.toStdString();
    // The root is listed first and then one folder for each permitted level. The next folder down
    // is refused without being listed.
    EXPECT_EQ(ftp.commands().filter(QRegularExpression("^LIST")).size(),
              UpdateRun::kMaxFolderDepth + 1);
    EXPECT_FALSE(QFileInfo::exists(folder.path("a")));
    EXPECT_TRUE(web.requestedPaths().isEmpty());
}

TEST_F(UpdateRunTest, EndlessListingStopsAtTheEntryLimit) {
    QStringList lines;
    // The loop includes the limit, which gives kMaxReleaseFiles + 1 entries, one more than is
    // allowed. The sizes of 1 byte keep the total far from the size limit, so the entry count is
    // what stops the run.
    for (qint64 i = 0; i <= kMaxReleaseFiles; ++i)
        lines.append(QStringLiteral("-rw-r--r-- 1 u g 1 Jan 01 12:00 f%1").arg(i));
    ftp.addListLines(kRoot + "/", lines);
    const QString stopped = run();
    EXPECT_TRUE(stopped.contains(QStringLiteral("%1개를 넘어").arg(kMaxReleaseFiles)))
        << stopped.toStdString();
    EXPECT_TRUE(web.requestedPaths().isEmpty());
    EXPECT_EQ(retrievals(), 0);
}

// An update can leave the client without its execute permission (a file that had none, a
// copy): it is given back and the client started directly, never handed to the desktop's
// opener.
TEST_F(UpdateRunTest, ClientWithoutExecutePermissionIsStartedDirectly) {
    writeChannel(ftp.port(), kRoot, folder.path("DELVARO"));
    folder.write("DELVARO", "#!/bin/sh\necho ran > \"$(dirname \"$0\")/client_ran\"\n");
    QFile(folder.path("DELVARO"))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    UpdateRun update(observer, folder.path());
    update.LoadChannelSettings(folder.path("ZEVPATCH.ini"));
    update.StartClient();
    EXPECT_TRUE(QFileInfo(folder.path("DELVARO")).isExecutable());
    QElapsedTimer waited;
    waited.start();
    // The client is a process of its own, so its file may appear some time after StartClient
    // returns. The test looks every 20 ms and gives up after about ten seconds.
    while (!folder.exists("client_ran") && waited.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(folder.exists("client_ran"));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// An action that must make the session throw, and a part of the Korean text expected in the
// Failure. The lambda receives an unconnected session and does its own Connect.
struct FtpFailure {
    const char* name;
    std::function<void(FtpSession&, FtpPeer&)> act;
    const char* reason;
};

void PrintTo(const FtpFailure& c, std::ostream* out) {
    *out << c.name;
}

class FtpFailuresInKorean : public UpdateRunTest,
                            public ::testing::WithParamInterface<FtpFailure> {};

// The common failures are told in Korean, the server's own answer after them; no text of the
// transfer library reaches the user.
TEST_P(FtpFailuresInKorean, NameTheReason) {
    FtpSession session;
    try {
        GetParam().act(session, ftp);
        // Reached only if the action did not throw, which would otherwise let the test pass
        // without a check.
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        const QString text = failure.message();
        EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().reason))) << text.toStdString();
        // The server's own answer may be English and is allowed after the Korean reason. That is
        // why certain phrases are ruled out, not English text in general.
        for (const char* english :
             {"Could not", "Couldn't", "Access denied", "Received only", "timed out"})
            EXPECT_FALSE(text.contains(english, Qt::CaseInsensitive)) << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FtpFailuresInKorean,
    ::testing::Values(
        FtpFailure{"name_not_found",
                   [](FtpSession& s, FtpPeer& p) {
                       s.Connect({"no-such-host.invalid", p.port(), p.user(), p.password()});
                   },
                   "서버 이름을 찾을 수 없습니다"},
        FtpFailure{"refused",
                   [](FtpSession& s, FtpPeer& p) {
                       s.Connect({p.host(), ClosedLoopbackPort(), p.user(), p.password()});
                   },
                   "서버가 연결을 받지 않습니다"},
        FtpFailure{"login_refused",
                   [](FtpSession& s, FtpPeer& p) {
                       s.Connect({p.host(), p.port(), p.user(), "wrong"});
                   },
                   "서버가 로그인을 거부했습니다: 서버 응답 \"530"},
        FtpFailure{"file_missing",
                   [](FtpSession& s, FtpPeer& p) {
                       s.Connect({p.host(), p.port(), p.user(), p.password()});
                       s.Download(kRoot + "/missing.dll", 4,
                                  [](const char*, qint64) { return true; });
                   },
                   ": 서버 응답 \"550"},
        FtpFailure{"folder_missing",
                   [](FtpSession& s, FtpPeer& p) {
                       s.Connect({p.host(), p.port(), p.user(), p.password()});
                       s.List("/www/UPDATE/NOWHERE/");
                   },
                   ": 서버 응답 \"550"}),
    [](const auto& test) { return std::string(test.param.name); });

// A server's text reaches a box as data: quoted, its first line only, cut short.
TEST(ServerText, IsQuotedAndCutToOneLine) {
    EXPECT_EQ(QuotedServerText("550 Permission denied."), "\"550 Permission denied.\"");
    EXPECT_EQ(QuotedServerText(QStringLiteral("213 5\r\n고객센터 010-0000-0000로 전화하세요")),
              "\"213 5\"");
    EXPECT_EQ(QuotedServerText(QString(300, u'x'), 10), "\"xxxxxxxxxx…\"");
    EXPECT_EQ(QuotedServerText(QStringLiteral("a\x01\x1b[31mb")), "\"a[31mb\"");
}

// The remote folder ends up with one slash at either end, and an empty or blank setting means the
// root. Later code can thus append names directly. The client's base name is taken from a Windows
// path, without folder and extension. No connection is made, so port 21 is only a value.
TEST_F(UpdateRunTest, ChannelSettingsNormaliseTheRemoteFolder) {
    const QList<QPair<QString, QString>> cases = {{"/www/UPDATE/DELVARO", "/www/UPDATE/DELVARO/"},
                                                  {"www/x/", "/www/x/"},
                                                  {"", "/"},
                                                  {"  ", "/"},
                                                  {"/", "/"}};
    for (const auto& [path, root] : cases) {
        writeChannel(21, path, "C:\\DELVARO\\DELVARO.exe");
        UpdateRun update(observer, folder.path());
        EXPECT_TRUE(update.LoadChannelSettings(folder.path("ZEVPATCH.ini")));
        EXPECT_EQ(update.UpdateRoot(), root) << path.toStdString();
        EXPECT_EQ(update.ClientBaseNameText(), "DELVARO");
    }
    EXPECT_EQ(observer.captions.first(), QStringLiteral("[DELVARO] 프로그램 업데이트 중..."));

    // A host made of a space counts as missing, and LoadChannelSettings answers false instead of
    // throwing.
    WriteChannelFile(folder.path("ZEVPATCH.ini"), {" ", "21", "u", "p", kRoot, "x"});
    UpdateRun update(observer, folder.path());
    EXPECT_FALSE(update.LoadChannelSettings(folder.path("ZEVPATCH.ini")));
}

// The configured folder and the .exe ending play no part: the message names NOCLIENT inside the
// program folder, which is where the client is looked for.
TEST_F(UpdateRunTest, MissingClientIsNamed) {
    writeChannel(ftp.port(), kRoot, "C:\\DELVARO\\NOCLIENT.exe");
    UpdateRun update(observer, folder.path());
    update.LoadChannelSettings(folder.path("ZEVPATCH.ini"));
    update.StartClient();
    EXPECT_EQ(messages(), QStringList{folder.path("NOCLIENT") +
                                      QStringLiteral(" 응용 프로그램을 찾을수가 없습니다.")});
}

// One session object is used twice: it logs in and out, then fails with a wrong password.
// Connected() must be false after the failure too, and the error names host and port so that the
// user can tell which server refused.
TEST_F(UpdateRunTest, ConnectionTestLogsInAndOut) {
    FtpSession session;
    session.Connect({ftp.host(), ftp.port(), ftp.user(), ftp.password()});
    EXPECT_TRUE(session.Connected());
    session.Logout();
    EXPECT_FALSE(session.Connected());
    EXPECT_EQ(ftp.commands().first(), "USER delvaro");
    EXPECT_EQ(ftp.commands().last(), "QUIT");
    try {
        session.Connect({ftp.host(), ftp.port(), ftp.user(), "wrong"});
        ADD_FAILURE() << "a wrong password logged in";
    } catch (const Failure& failure) {
        EXPECT_TRUE(failure.message().contains(QStringLiteral("127.0.0.1:%1").arg(ftp.port())));
    }
    EXPECT_FALSE(session.Connected());
}

} // namespace
