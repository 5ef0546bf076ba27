#include "elf_program.h"
#include "ftp_peer.h"
#include "http_peer.h"
#include "message_recorder.h"
#include "platform/failure.h"
#include "program_folder.h"
#include "updater/channel_files.h"
#include "updater/ftp_session.h"
#include "updater/update_run.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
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
    bool totalsNeverShrink = true;

    void StepText(const QString& text) override { steps.append(text); }
    void NowWork(const QString& text) override { nowWork.append(text); }
    void Caption(const QString& text) override { captions.append(text); }
    void TotalProgress(qint64 done, qint64 total) override {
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
        previous = Messages::install(std::unique_ptr<Messages>(recorder));
        folder.write("DELVARO", ClientProgram("1.0.0.1"));
        web.serve("/UPDATE_CHK/DELVARO_UPDATE.txt", "1002");
        writeService({});
        writeChannel(ftp.port(), kRoot, folder.path("DELVARO"));
        ftp.makeFolder(kRoot);
    }
    void TearDown() override { Messages::install(std::move(previous)); }

    void writeService(const QString& signingKey) {
        folder.writeServiceProfile(
            {{"WebHost", web.hostAndPort()}, {"UpdateSigningKey", signingKey}});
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
    // Files of the program folder besides what the test put there itself.
    QStringList leftovers() const {
        QStringList found;
        QDirIterator files(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString name = QDir(folder.path()).relativeFilePath(files.next());
            if (name.endsWith(".part") || name.endsWith(".sig"))
                found.append(name);
        }
        return found;
    }

    ProgramFolder folder;
    FtpPeer ftp;
    HttpPeer web;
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
    EXPECT_TRUE(QFileInfo(folder.path("empty")).isDir());
    EXPECT_EQ(folder.read("ZEVPATCH_NEW"), "running updater");
    EXPECT_FALSE(folder.exists("ZEVPATCH_NEW.exe"));
    EXPECT_EQ(leftovers(), QStringList());

    // Last entry of each listing first; a folder's files before the entries listed above it.
    QStringList order;
    for (const PlannedDownload& file : planned)
        order.append(file.remotePath.mid(kRoot.size() + 1));
    EXPECT_EQ(order, (QStringList{QStringLiteral("sub/깊은 폴더/한글 파일.txt"), "sub/b.dat",
                                  "a.dll", "ZEVPATCH.exe", "DELVARO"}));
    const qint64 total = client.size() + 7 + 16 + 1 + 6;
    ASSERT_FALSE(observer.totals.isEmpty());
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
    EXPECT_EQ(commands.filter(QRegularExpression("^LIST")).size(), 4);
    EXPECT_EQ(commands.last(), "QUIT");
}

TEST_F(UpdateRunTest, DosListingServerIsWalkedAlike) {
    ftp.useDosListing();
    serve("a.dll", "library");
    serve(QStringLiteral("하위/b.dat"), "bb");

    EXPECT_EQ(run(), "");
    EXPECT_EQ(folder.read("a.dll"), "library");
    EXPECT_EQ(folder.read(QStringLiteral("하위/b.dat")), "bb");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(UpdateRunTest, ExeWithoutClientStartsAFullDownload) {
    writeChannel(ftp.port(), kRoot, folder.path("elsewhere/DELVARO"));
    web.serve("/UPDATE_CHK/DELVARO_UPDATE.txt", "0");
    serve("a.dll", "library");

    EXPECT_EQ(run(), "");
    EXPECT_EQ(folder.read("a.dll"), "library");
    EXPECT_EQ(observer.captions.last(),
              QStringLiteral("[DELVARO] 프로그램 업데이트 중... (S) 0 (L) "));
}

TEST_F(UpdateRunTest, EmptyRemoteFolderStillAsksForTheVersion) {
    EXPECT_EQ(run(), "");
    EXPECT_TRUE(planned.isEmpty());
    EXPECT_EQ(retrievals(), 0);
    EXPECT_EQ(web.requestedPaths(), QStringList{"/UPDATE_CHK/DELVARO_UPDATE.txt"});
    EXPECT_TRUE(observer.totals.isEmpty());
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(UpdateRunTest, FailedConnectionShowsTheThreeLines) {
    const QString expected =
        QStringLiteral("Update서버에 연결할수 없습니다.\r\r인터넷이 연결이 "
                       "되어 있지 않거나\r\r서버에 접속할수 없는 계정입니다.\r");
    EXPECT_EQ(UpdateRun::ConnectionFailureText(), expected);
    for (const auto& [port, password] :
         {qMakePair(ClosedLoopbackPort(), QStringLiteral("Upd#Test9")),
          qMakePair(ftp.port(), QStringLiteral("wrong")),
          qMakePair(0, QStringLiteral("Upd#Test9"))}) {
        recorder->clear();
        writeChannel(port, kRoot, folder.path("DELVARO"), password);
        EXPECT_EQ(run(), "");
        EXPECT_EQ(messages(), QStringList{expected}) << port;
    }
    EXPECT_TRUE(web.requestedPaths().isEmpty());
}

TEST_F(UpdateRunTest, MissingRemoteFolderOrVersionFileStopsTheRun) {
    writeChannel(ftp.port(), "/www/UPDATE/NOWHERE", folder.path("DELVARO"));
    EXPECT_TRUE(run().contains("/www/UPDATE/NOWHERE/"));
    EXPECT_EQ(ftp.commands().last(), "QUIT");

    writeChannel(ftp.port(), kRoot, folder.path("DELVARO"));
    serve("a.dll", "library");
    web.answer("/UPDATE_CHK/DELVARO_UPDATE.txt", {.status = 404});
    EXPECT_TRUE(run().contains("/UPDATE_CHK/DELVARO_UPDATE.txt"));
    web.answer("/UPDATE_CHK/DELVARO_UPDATE.txt", {.body = "<html>busy</html>"});
    EXPECT_TRUE(run().contains("/UPDATE_CHK/DELVARO_UPDATE.txt"));
    EXPECT_FALSE(folder.exists("a.dll"));
}

TEST_F(UpdateRunTest, UnreadableFileIsReportedAndTheOthersArrive) {
    serve("a.dll", "library");
    serve("locked.dat", "new");
    serve("z.dat", "zz");
    folder.write("locked.dat", "old");
    ftp.refuse(kRoot + "/locked.dat");

    EXPECT_EQ(run(), "");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("처리 실패!!!\r\n")));
    EXPECT_TRUE(messages()[0].contains(kRoot + "/locked.dat"));
    EXPECT_EQ(folder.read("locked.dat"), "old");
    EXPECT_EQ(folder.read("a.dll"), "library");
    EXPECT_EQ(folder.read("z.dat"), "zz");
    EXPECT_EQ(leftovers(), QStringList());
    // The failed file's bytes are not counted as done.
    EXPECT_EQ(observer.totals.last().first, 7 + 2);
}

TEST_F(UpdateRunTest, DroppedConnectionLeavesTheOldFileWhole) {
    const QByteArray fresh(400000, 'n');
    serve("big.bin", fresh);
    serve("a.dll", "library");
    folder.write("big.bin", "old and whole");
    ftp.dropMidway(kRoot + "/big.bin");

    EXPECT_EQ(run(), "");
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("처리 실패!!!\r\n")));
    EXPECT_EQ(folder.read("big.bin"), "old and whole");
    EXPECT_EQ(leftovers(), QStringList());
    // The next file is fetched over a new connection.
    EXPECT_EQ(folder.read("a.dll"), "library");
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
    QStringList expected;
    for (const QString& name :
         QStringList{"..", "..\\up"} + QList(hostile.rbegin(), hostile.rend()))
        expected.append(
            QStringLiteral("업데이트 서버의 이름이 프로그램 폴더 밖을 가리켜 받지 않습니다: ") +
            kRoot + u'/' + name);
    // "." and ".." folders are the listing's own entries, passed over without a word; a file
    // called ".." is not.
    EXPECT_EQ(messages(), QStringList(expected.begin(), expected.end()));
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
    ASSERT_TRUE(update.ConnectUpdateServer());
    update.CollectRemoteFiles(update.UpdateRoot());
    update.PlanDownloads();
    EXPECT_EQ(update.PlannedDownloads().size(), 3);
    EXPECT_EQ(update.TotalSize(), 3221225472LL + 2147483648LL + 7);
    update.Logout();
}

TEST_F(UpdateRunTest, ExecutableFilesStayExecutable) {
    const auto executable = [&](const char* name) {
        return QFileInfo(folder.path(name)).isExecutable();
    };
    serve("DELVARO", ClientProgram("1.0.0.2"));
    serve("tool.sh", "#!/bin/sh\n");
    serve("data.txt", "data");
    serve("new.txt", "new");
    folder.write("tool.sh", "old tool");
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

class SignedUpdateTest : public UpdateRunTest {
protected:
    void SetUp() override {
        UpdateRunTest::SetUp();
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(publicKey, secretKey);
        writeService(QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toBase64()));
    }
    static QByteArray Sign(const QByteArray& content, const unsigned char* key) {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(content.constData()),
                             static_cast<unsigned long long>(content.size()), key);
        return signature;
    }
    void serveSigned(const QString& relative, const QByteArray& content) {
        serve(relative, content);
        serve(relative + ".sig", Sign(content, secretKey));
    }

    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
};

TEST_F(SignedUpdateTest, OnlyFilesWithTheirOwnSignatureArePutInPlace) {
    serveSigned("good.dll", "good");
    serveSigned(QStringLiteral("하위/좋은.dat"), "");
    serve("unsigned.dll", "unsigned");
    serve("other.dll", "other");
    unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES];
    unsigned char otherSecret[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(otherPublic, otherSecret);
    serve("other.dll.sig", Sign("other", otherSecret));
    serveSigned("tampered.dll", "tampered");
    serve("tampered.dll", "tamperee");
    serve("short.dll", "short");
    serve("short.dll.sig", Sign("short", secretKey).left(40));
    for (const char* name : {"good.dll", "unsigned.dll", "other.dll", "tampered.dll", "short.dll"})
        folder.write(name, "old");

    EXPECT_EQ(run(), "");
    EXPECT_EQ(folder.read("good.dll"), "good");
    EXPECT_TRUE(folder.exists(QStringLiteral("하위/좋은.dat")));
    for (const char* name : {"unsigned.dll", "other.dll", "tampered.dll", "short.dll"})
        EXPECT_EQ(folder.read(name), "old") << name;
    EXPECT_EQ(leftovers(), QStringList());

    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 4) << shown.join('|').toStdString();
    EXPECT_TRUE(
        shown.filter(QRegularExpression("^서명 파일이 없어 .*: unsigned\\.dll\\r\\n")).size() == 1)
        << shown.join('|').toStdString();
    for (const char* name : {"other.dll", "tampered.dll", "short.dll"})
        EXPECT_TRUE(shown.contains(
            QStringLiteral("서명이 맞지 않아 업데이트 파일을 설치하지 않았습니다: ") + name))
            << name;
    // Signatures are fetched beside their files, never planned as files of their own.
    for (const PlannedDownload& file : planned)
        EXPECT_FALSE(file.remotePath.endsWith(".sig")) << file.remotePath.toStdString();
}

TEST_F(SignedUpdateTest, UnusableKeyStopsTheRun) {
    writeService(QStringLiteral("not a key"));
    serve("a.dll", "library");
    EXPECT_TRUE(run().contains("UpdateSigningKey"));
    EXPECT_FALSE(folder.exists("a.dll"));
}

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

    WriteChannelFile(folder.path("ZEVPATCH.ini"), {" ", "21", "u", "p", kRoot, "x"});
    UpdateRun update(observer, folder.path());
    EXPECT_FALSE(update.LoadChannelSettings(folder.path("ZEVPATCH.ini")));
}

TEST_F(UpdateRunTest, MissingClientIsNamed) {
    writeChannel(ftp.port(), kRoot, "C:\\DELVARO\\NOCLIENT.exe");
    UpdateRun update(observer, folder.path());
    update.LoadChannelSettings(folder.path("ZEVPATCH.ini"));
    update.StartClient();
    EXPECT_EQ(messages(), QStringList{folder.path("NOCLIENT") +
                                      QStringLiteral(" 응용 프로그램을 찾을수가 없습니다.")});
}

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
