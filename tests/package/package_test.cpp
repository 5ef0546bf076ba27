// The Debian package as a user gets it: built with cpack from this build, its contents and
// metadata checked, then unpacked and started through its launcher on a virtual X display (the
// test runs under xvfb-run), which makes each user's own program folder, keeps it on the next
// start, refreshes its programs from a newer package and leaves the updater to work there.
#include "accessibility.h"
#include "elf_program.h"
#include "ftp_peer.h"
#include "http_peer.h"
#include "platform/version_info.h"
#include "updater/gui/release_signer.h"
#include "x_display.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kLogin = QStringLiteral("로그인화면");
const QByteArray kVersion = PACKAGE_VERSION_TEXT;
const QByteArray kNewerVersion = "1.0.0.2";
const QStringList kPrograms = {"DELVARO", "ZEVPATCH_NEW", "notices_browser.so",
                               "statistics_charts.so"};
constexpr int kStartWait = 60000;

// An exit code of -1 means that the program did not end normally. Checks for 0 thus cover a crash,
// a timeout and a failed start as well.
struct Finished {
    int exitCode = -1;
    QString output;
};

// Runs a program to its end and returns both output channels as one text, so that a failing check
// can print all of it.
Finished RunProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // Also false when the program could not be started, so a missing tool ends here too and not
    // only one that runs longer than five minutes.
    if (!process.waitForFinished(300000))
        return {-1, program + QStringLiteral(" did not finish")};
    // The exit code means something only after a normal exit; after a crash it is replaced by -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// A file that cannot be opened reads as empty, like a file without content.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        << path.toStdString() << ": " << file.errorString().toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

// Sets the file's modification time `seconds` away from now. Set by name: opening a program file
// for writing fails while any process runs it.
void Touch(const QString& path, int seconds) {
    const timespec times[2] = {{0, UTIME_OMIT},
                               {static_cast<time_t>(::time(nullptr) + seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0)
        << path.toStdString() << ": " << std::strerror(errno);
}

// Follows links. For a missing file the zeroed structure comes back, so its mode and inode are 0.
struct stat Status(const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

// Tells a kept file from a fresh copy: a file replaced by another one gets a new number, while one
// changed in place keeps its own.
ino_t Inode(const QString& path) {
    return Status(path).st_ino;
}

// The processes whose program file lies in the folder.
QList<int> ProgramsIn(const QString& folder) {
    QList<int> ids;
    // The links in /proc name resolved paths, so the folder is resolved too. The slash at the end
    // keeps a neighbour such as "DELVARO2" from matching "DELVARO".
    const QString inside = QDir(folder).canonicalPath() + u'/';
    // A folder that does not exist has an empty canonical path, which leaves "/" alone. Every
    // program path starts with that, and User::stop() would kill all processes it may.
    if (inside.size() == 1)
        return ids;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isNumber = false;
        const int id = pid.toInt(&isNumber);
        // Processes whose link cannot be read give an empty target and drop out. A program whose
        // file was replaced while it runs still matches, since the system only adds a note after
        // the path.
        if (isNumber && QFile::symLinkTarget("/proc/" + pid + "/exe").startsWith(inside))
            ids.append(id);
    }
    return ids;
}

// The programs of the folder that cannot be opened for writing because a process runs them.
QStringList BusyPrograms(const QString& folder) {
    QStringList busy;
    for (const QString& name : kPrograms) {
        const QByteArray path = QFile::encodeName(folder + u'/' + name);
        const int descriptor = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
        if (descriptor >= 0)
            ::close(descriptor);
        else if (errno == ETXTBSY)
            busy.append(name);
    }
    return busy;
}

// The command lines of the processes, for a failure's message.
QString RunningCommands(const QList<int>& ids) {
    QStringList commands;
    for (const int id : ids)
        commands.append(
            QString::number(id) + u' ' +
            QString::fromLocal8Bit(
                ReadFile(QStringLiteral("/proc/%1/cmdline").arg(id)).replace('\0', ' ')));
    return commands.join(QStringLiteral(", "));
}

// The package, built once for every case from this build's installed files.
class DebianPackage : public ::testing::Test {
public:
    // googletest calls this once for each suite. InstalledPackage inherits it and so builds its
    // own package into a fresh folder.
    static void SetUpTestSuite() {
        output_ = std::make_unique<QTemporaryDir>();
        const Finished cpack = RunProgram(
            QStringLiteral(CPACK_COMMAND),
            {"-G", "DEB", "--config", QStringLiteral(CPACK_CONFIG), "-B", output_->path()});
        // Kept because a failed build is noticed only in SetUp(), where the missing package is
        // reported together with this output.
        buildLog_ = cpack.output;
        deb_ = output_->filePath(QStringLiteral("delvaro_%1_amd64.deb").arg(kVersion));
    }
    static void TearDownTestSuite() { output_.reset(); }

protected:
    // A failed ASSERT in SetUp() skips the test's body, so no test runs against a missing package.
    void SetUp() override { ASSERT_TRUE(QFileInfo::exists(deb_)) << buildLog_.toStdString(); }
    static QString field(const QString& name) {
        return RunProgram("dpkg-deb", {"-f", deb_, name}).output.trimmed();
    }

    static inline std::unique_ptr<QTemporaryDir> output_;
    static inline QString deb_;
    static inline QString buildLog_;
};

TEST_F(DebianPackage, HoldsTheProgramFolderLauncherAndDesktopFiles) {
    const Finished listing = RunProgram("dpkg-deb", {"-c", deb_});
    ASSERT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    QStringList paths;
    for (const QString& line : listing.output.split(u'\n', Qt::SkipEmptyParts))
        paths.append(line.section(u' ', -1).mid(1));
    for (const char* expected :
         {"/opt/delvaro/DELVARO", "/opt/delvaro/ZEVPATCH_NEW", "/opt/delvaro/notices_browser.so",
          "/opt/delvaro/statistics_charts.so", "/opt/delvaro/SERVICE.INI",
          "/opt/delvaro/PACKAGE_VERSION", "/opt/delvaro/demo-web-host",
          "/opt/delvaro/DATA/KUVENV.db3", "/opt/delvaro/DATA/service/KUVORDER.db3",
          "/opt/delvaro/DATA/service/KESTRAN_DEV.db3", "/usr/bin/delvaro",
          "/usr/share/applications/kr.co.kestran.delvaro.desktop",
          "/usr/share/metainfo/kr.co.kestran.delvaro.metainfo.xml",
          "/usr/share/icons/hicolor/scalable/apps/kr.co.kestran.delvaro.svg",
          "/usr/share/icons/hicolor/16x16/apps/kr.co.kestran.delvaro.png",
          "/usr/share/icons/hicolor/256x256/apps/kr.co.kestran.delvaro.png",
          "/usr/share/man/man1/delvaro.1.gz", "/usr/share/doc/delvaro/copyright"})
        EXPECT_TRUE(paths.contains(QString::fromLatin1(expected))) << expected;
    for (const QString& path : paths)
        EXPECT_TRUE(path.startsWith("/opt/delvaro/") || path.startsWith("/usr/") || path == "/opt/")
            << path.toStdString();

    EXPECT_EQ(field("Package"), "delvaro");
    EXPECT_EQ(field("Version"), QString::fromLatin1(kVersion));
    EXPECT_EQ(field("Architecture"), "amd64");
    const QStringList depends = field("Depends").split(QStringLiteral(", "));
    // Computed from the programs' libraries, then what they load while running.
    for (const char* computed :
         {"libc6 ", "libqt6widgets6 ", "libqt6webenginewidgets6 ", "libqt6charts6 ", "libcurl4 "})
        EXPECT_EQ(depends
                      .filter(QRegularExpression("^" + QRegularExpression::escape(computed) +
                                                 "\\(>= [^)]+\\)$"))
                      .size(),
                  1)
            << computed << " in " << field("Depends").toStdString();
    for (const char* loaded :
         {"qt6-translations-l10n", "fonts-nanum", "libqt6sql6-odbc", "tdsodbc", "libpq5",
          "libxlsxwriter4", "libzip4", "libsodium23", "xdg-utils", "python3"})
        EXPECT_TRUE(depends.contains(QString::fromLatin1(loaded))) << loaded;
}

// The installed programs carry the package's version in their version blocks.
TEST_F(DebianPackage, ProgramsCarryThePackageVersion) {
    const QTemporaryDir root;
    // Unpacks the files without installing them, which needs no root rights and runs no package
    // scripts.
    ASSERT_EQ(RunProgram("dpkg-deb", {"-x", deb_, root.path()}).exitCode, 0);
    EXPECT_EQ(ReadFile(root.filePath("opt/delvaro/PACKAGE_VERSION")).trimmed(), kVersion);
    for (const char* program : {"DELVARO", "ZEVPATCH_NEW"})
        EXPECT_EQ(GetFileVersionText(root.filePath(QStringLiteral("opt/delvaro/") + program)),
                  QString::fromLatin1(kVersion))
            << program;
}

TEST_F(DebianPackage, PassesTheDesktopAppStreamAndDebianChecks) {
    const QTemporaryDir root;
    ASSERT_EQ(RunProgram("dpkg-deb", {"-x", deb_, root.path()}).exitCode, 0);
    // The first two tools look at single unpacked files, while lintian gets the package itself.
    const struct {
        QString program;
        QStringList arguments;
    } checks[] = {
        {"desktop-file-validate",
         {root.filePath("usr/share/applications/kr.co.kestran.delvaro.desktop")}},
        {"appstreamcli",
         {"validate", "--no-net", "--pedantic",
          root.filePath("usr/share/metainfo/kr.co.kestran.delvaro.metainfo.xml")}},
        {"lintian", {"--fail-on", "error,warning", deb_}},
    };
    for (const auto& check : checks) {
        const Finished finished = RunProgram(check.program, check.arguments);
        // The output is searched as well: a line that starts with "E: " or "W: " fails the test
        // even if the tool ends with 0. The multiline option lets "^" match at each line and not
        // just at the start of the text.
        EXPECT_EQ(finished.exitCode, 0)
            << check.program.toStdString() << ": " << finished.output.toStdString();
        EXPECT_FALSE(finished.output.contains(
            QRegularExpression("^[EW]: ", QRegularExpression::MultilineOption)))
            << finished.output.toStdString();
    }
}

// A user of the unpacked package: a home folder (with a space in its path) and the launcher.
class User {
public:
    explicit User(const QString& prefix)
        : home_(QDir::tempPath() + QStringLiteral("/user home XXXXXX")), prefix_(prefix) {}
    // A failed ASSERT leaves the test early; the programs are ended here all the same, before the
    // members go and the home folder is deleted.
    ~User() { stop(); }

    QString folder(const QString& name = QString()) const {
        return home_.filePath(QStringLiteral(".local/share/DELVARO/") + name);
    }
    void start(const QString& prefix = QString()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home_.path());
        environment.remove("XDG_DATA_HOME");
        environment.insert("DELVARO_PREFIX", prefix.isEmpty() ? prefix_ : prefix);
        environment.insert("QT_QPA_PLATFORM", "xcb");
        ASSERT_TRUE(ExposeWidgets(environment));
        auto launcher = std::make_unique<QProcess>();
        launcher->setProcessEnvironment(environment);
        // The client may start the updater, which outlives it: no pipes that close with it.
        launcher->setProcessChannelMode(QProcess::ForwardedChannels);
        launcher->start(QDir(prefix_).filePath("../../usr/bin/delvaro"), {});
        ASSERT_TRUE(launcher->waitForStarted(10000));
        launchers_.push_back(std::move(launcher));
    }
    QString dataHome() const { return home_.filePath(QStringLiteral(".local/share")); }
    // Ends every program running from the user's folder (the client, the updater it started).
    // A program may start another while it is being ended (the client the updater, the updater
    // the client again): every scan kills what it finds, until a scan finds nothing.
    void stop() {
        const bool ended = WaitFor(
            [this] {
                const QList<int> running = ProgramsIn(folder());
                for (const int id : running)
                    ::kill(id, SIGKILL);
                return running.isEmpty();
            },
            15000);
        for (auto& launcher : launchers_)
            launcher->waitForFinished(5000);
        launchers_.clear();
        EXPECT_TRUE(ended) << "still running from " << folder().toStdString() << ": "
                           << RunningCommands(ProgramsIn(folder())).toStdString();
        // A killed program leaves /proc's list a moment before the kernel lets go of its text;
        // until then the program file cannot be opened for writing.
        const QStringList busy = BusyPrograms(folder());
        EXPECT_TRUE(WaitFor([this] { return BusyPrograms(folder()).isEmpty(); }, 5000))
            << "program files still busy: " << busy.join(", ").toStdString();
    }

private:
    QTemporaryDir home_;
    QString prefix_;
    std::vector<std::unique_ptr<QProcess>> launchers_;
};

QStringList LoginWindows() {
    QStringList ids;
    // The title alone is not enough: a window that exists but is not shown on the display does not
    // count.
    for (const ShownWindow& window : ProgramWindows())
        if (window.title == kLogin && IsViewable(window.id))
            ids.append(window.id);
    return ids;
}

// The package unpacked into a temporary root, as dpkg would install it under /.
class InstalledPackage : public DebianPackage {
protected:
    void SetUp() override {
        DebianPackage::SetUp();
        // Stops with a clear message here instead of a long wait for windows that cannot appear.
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
        ASSERT_EQ(RunProgram("dpkg-deb", {"-x", deb_, root_.path()}).exitCode, 0);
    }
    QString installed(const QString& name = QString()) const {
        return root_.filePath(QStringLiteral("opt/delvaro/") + name);
    }
    // Starts the user's client and waits for its login window.
    static void startAndWaitForLogin(User& user, const QString& prefix = QString()) {
        // The wait asks for exactly one login window on the whole display, so this works for one
        // user at a time and only after the windows of an earlier start are gone.
        user.start(prefix);
        EXPECT_TRUE(WaitFor([] { return LoginWindows().size() == 1; }, kStartWait))
            << ProgramWindowTitles().join(", ").toStdString();
    }
    // Ends the only user's programs, and waits until their windows are gone.
    static void stopAndWaitForWindows(User& user) {
        user.stop();
        // Windows can stay on the display for a moment after their program has ended. Without this
        // wait, the next start could count an old login window as its own.
        WaitFor([] { return ProgramWindows().isEmpty(); }, 15000);
    }

    // The root has a blank in its path like the home folder, so unquoted paths in the launcher
    // would fail on both sides.
    QTemporaryDir root_{QDir::tempPath() + QStringLiteral("/delvaro root XXXXXX")};
};

TEST_F(InstalledPackage, FirstStartMakesEachUsersOwnFolder) {
    User first(installed()), second(installed());
    // Both are started before any wait, so their first starts overlap. startAndWaitForLogin()
    // cannot be used, as it expects a single login window.
    first.start();
    second.start();
    ASSERT_TRUE(WaitFor([] { return LoginWindows().size() == 2; }, kStartWait))
        << ProgramWindowTitles().join(", ").toStdString();

    // Each folder must equal the package byte for byte. The mask 07777 drops the file type and
    // keeps the permission bits, so 0600 means that the owner may read and write and nobody else
    // may do anything.
    for (const User* user : {&first, &second}) {
        for (const QString& name : kPrograms + QStringList{"SERVICE.INI"})
            EXPECT_EQ(ReadFile(user->folder(name)), ReadFile(installed(name)))
                << name.toStdString();
        // The client works on the data as it starts: it is there, the user's alone.
        for (const char* name : {"SERVICE.INI", "DATA/KUVENV.db3", "DATA/service/KUVORDER.db3",
                                 "DATA/service/KESTRAN_DEV.db3"})
            EXPECT_EQ(Status(user->folder(name)).st_mode & 07777, 0600u) << name;
        EXPECT_EQ(ReadFile(user->folder("PACKAGE_VERSION")).trimmed(), kVersion);
        // The client found its folder there: it wrote the updater's settings beside itself.
        EXPECT_TRUE(QFileInfo::exists(user->folder("ZEVPATCH.ini")));
    }
    // Different inodes show two real copies; hard links to one file would have equal content as
    // well.
    EXPECT_NE(Inode(first.folder("DELVARO")), Inode(second.folder("DELVARO")));
}

TEST_F(InstalledPackage, NextStartReusesTheFolder) {
    User user(installed());
    startAndWaitForLogin(user);
    ASSERT_TRUE(LogInAsDemoUser(kStartWait / 1000));
    // The client is ended with SIGKILL, which leaves it no time to save. The id therefore has to
    // be in the file before the stop.
    ASSERT_TRUE(WaitFor(
        [&] { return ReadFile(user.folder("DELVARO.INI")).contains("USERID=demo"); }, kStartWait));
    stopAndWaitForWindows(user);
    const ino_t client = Inode(user.folder("DELVARO"));

    startAndWaitForLogin(user);
    EXPECT_TRUE(ReadFile(user.folder("DELVARO.INI")).contains("USERID=demo"));
    // The same inode after the second start: the client was not copied again.
    EXPECT_EQ(Inode(user.folder("DELVARO")), client);
    // Nothing but the program folder may be left there, such as a helper folder used while it was
    // made.
    EXPECT_EQ(QDir(user.dataHome()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"DELVARO"});
}

// A newer package over the user's folder: each program whose copy is not newer than the
// package's is replaced; what the updater brought that is newer stays; settings and data stay.
TEST_F(InstalledPackage, NewerPackageRefreshesOnlyOlderPrograms) {
    const QByteArray client = ReadFile(installed("DELVARO"));
    const QByteArray updater = ReadFile(installed("ZEVPATCH_NEW"));
    const QByteArray module = ReadFile(installed("notices_browser.so"));
    // One file in one scenario: what the user has, what the newer package brings, and whether the
    // start must replace it.
    struct Program {
        QString name;
        QByteArray usersCopy; // empty: as the first start copied it
        bool writtenAfterPackage;
        QByteArray packaged;
        bool replaced;
    };
    const struct {
        const char* name;
        QList<Program> programs;
    } cases[] = {
        {"nothing updated",
         {{"DELVARO", {}, false, WithFileVersion(client, kVersion, kNewerVersion), true},
          {"ZEVPATCH_NEW", {}, false, WithFileVersion(updater, kVersion, kNewerVersion), true},
          {"notices_browser.so", {}, false, module + "newer", true}}},
        {"the updater brought newer programs",
         {{"DELVARO", WithFileVersion(client, kVersion, "1.0.0.3"), false,
           WithFileVersion(client, kVersion, kNewerVersion), false},
          {"ZEVPATCH_NEW", WithFileVersion(updater, kVersion, "1.0.0.1"), true,
           WithFileVersion(updater, kVersion, kNewerVersion), true},
          {"notices_browser.so", module + "updated", true, module + "newer", false}}},
    };
    for (const auto& scenario : cases) {
        SCOPED_TRACE(scenario.name);
        User user(installed());
        startAndWaitForLogin(user);
        // The client is ended before its files are changed, so it cannot write its own settings
        // over them.
        stopAndWaitForWindows(user);
        const QString setting = "[Var_Save]\r\nFORWARDER_MENU=1\r\n";
        WriteFile(user.folder("DELVARO.INI"), setting.toLatin1());
        const QByteArray service = ReadFile(user.folder("SERVICE.INI")) + "; edited\n";
        WriteFile(user.folder("SERVICE.INI"), service);
        // The data file is followed by its inode, because the client may change its content while
        // it runs.
        const ino_t data = Inode(user.folder("DATA/service/KESTRAN_DEV.db3"));

        // The newer package: a copy of the installed folder, built a minute ago.
        const QTemporaryDir newer(QDir::tempPath() + QStringLiteral("/newer root XXXXXX"));
        const QString prefix = newer.filePath("opt/delvaro");
        // The "/." copies the content of the root and not the folder itself; "-a" keeps
        // permissions and times.
        ASSERT_EQ(RunProgram("cp", {"-a", root_.path() + "/.", newer.path()}).exitCode, 0);
        WriteFile(prefix + "/PACKAGE_VERSION", kNewerVersion + '\n');
        for (const Program& program : scenario.programs) {
            ASSERT_FALSE(program.packaged.isEmpty());
            WriteFile(prefix + '/' + program.name, program.packaged);
            // Set after the writing, which would otherwise leave the present time on the file.
            Touch(prefix + '/' + program.name, -60);
            if (!program.usersCopy.isEmpty())
                WriteFile(user.folder(program.name), program.usersCopy);
            // Measured against the package's file of 60 s ago: 0 makes the user's copy newer,
            // -3600 makes it older.
            Touch(user.folder(program.name), program.writtenAfterPackage ? 0 : -3600);
        }
        // Taken after the user's copies are in place and before the start, so a program that must
        // stay is compared with exactly what the user had.
        const QMap<QString, QByteArray> before = [&] {
            QMap<QString, QByteArray> copies;
            for (const Program& program : scenario.programs)
                copies[program.name] = ReadFile(user.folder(program.name));
            return copies;
        }();

        // The launcher of the first package runs, but is pointed at the newer program folder.
        startAndWaitForLogin(user, prefix);
        for (const Program& program : scenario.programs)
            EXPECT_EQ(ReadFile(user.folder(program.name)),
                      program.replaced ? program.packaged : before[program.name])
                << program.name.toStdString();
        EXPECT_EQ(ReadFile(user.folder("PACKAGE_VERSION")).trimmed(), kNewerVersion);
        EXPECT_EQ(ReadFile(user.folder("SERVICE.INI")), service);
        // Only the one setting is looked for, because the client may add others of its own as it
        // starts.
        EXPECT_TRUE(ReadFile(user.folder("DELVARO.INI")).contains("FORWARDER_MENU=1"));
        EXPECT_EQ(Inode(user.folder("DATA/service/KESTRAN_DEV.db3")), data);
        // The next scenario starts with a new user and counts login windows again, so this one's
        // must be gone.
        stopAndWaitForWindows(user);
    }
}

// The client in the user's folder hands over to the updater, which brings a newer client over
// FTP into that folder, never into the installed one; the next start keeps it.
TEST_F(InstalledPackage, UpdaterUpdatesTheUsersFolder) {
    User user(installed());
    startAndWaitForLogin(user);
    stopAndWaitForWindows(user);
    HttpPeer web;
    FtpPeer ftp;
    const QByteArray newClient =
        WithFileVersion(ReadFile(installed("DELVARO")), kVersion, kNewerVersion);
    ASSERT_FALSE(newClient.isEmpty());
    web.serve("/UPDATE_CHK/DELVARO_UPDATE.txt", QByteArray(kNewerVersion).replace(".", ""));
    ftp.serve("/www/UPDATE/DELVARO/DELVARO", newClient);
    // The release is signed, as every update must be, by a publisher whose key the user's
    // service profile names in place of the demo's.
    const ReleaseSigner publisher;
    publisher.signRelease(ftp.diskPath("/www/UPDATE/DELVARO"));
    QByteArray service;
    for (QByteArray line : ReadFile(user.folder("SERVICE.INI")).split('\n')) {
        const QMap<QByteArray, QByteArray> peers = {
            {"WebHost", web.hostAndPort().toLatin1()},
            {"UpdateHost", ftp.host().toLatin1()},
            {"UpdatePort", QByteArray::number(ftp.port())},
            {"UpdateUser", ftp.user().toLatin1()},
            {"UpdatePassword", ftp.password().toLatin1()},
            {"UpdateSigningKey", publisher.publicKey().toLatin1()}};
        const QByteArray key = line.left(line.indexOf('='));
        if (peers.contains(key))
            line = key + '=' + peers[key];
        service += line + '\n';
    }
    WriteFile(user.folder("SERVICE.INI"), service);
    const QByteArray installedClient = ReadFile(installed("DELVARO"));

    startAndWaitForLogin(user);
    EXPECT_EQ(ReadFile(user.folder("DELVARO")), newClient);
    EXPECT_EQ(ReadFile(installed("DELVARO")), installedClient);
    EXPECT_EQ(ftp.commands().filter(QRegularExpression("^USER ")).size(), 1);
    stopAndWaitForWindows(user);

    startAndWaitForLogin(user);
    EXPECT_EQ(GetFileVersionText(user.folder("DELVARO")), QString::fromLatin1(kNewerVersion));
    EXPECT_EQ(ftp.commands().filter(QRegularExpression("^USER ")).size(), 1);
}

// Links in the user's folder are left as they are: nothing is written through them.
TEST_F(InstalledPackage, LinksInTheUsersFolderAreNotWrittenThrough) {
    const QTemporaryDir outside;
    const QString outsideFile = outside.filePath("profile");
    const QString outsideFolder = outside.filePath("service");
    WriteFile(outsideFile, "; not the user's\n");
    ASSERT_TRUE(QDir().mkpath(outsideFolder));
    User user(installed());
    // The folder is prepared before the first start, so the launcher meets the links while it
    // fills the folder.
    ASSERT_TRUE(QDir().mkpath(user.folder("DATA")));
    ASSERT_TRUE(QFile::link(outsideFile, user.folder("SERVICE.INI")));
    ASSERT_TRUE(QFile::link(outsideFolder, user.folder("DATA/service")));
    // This link points to nothing. Writing through it would create the file "missing" outside,
    // which is checked below.
    ASSERT_TRUE(QFile::link(outside.filePath("missing"), user.folder("ZEVPATCH_NEW")));

    user.start();
    // No login window is waited for, because the client may not get that far with such a profile
    // and data folder. The version file is taken as the sign that the launcher has filled the
    // folder.
    ASSERT_TRUE(
        WaitFor([&] { return QFileInfo::exists(user.folder("PACKAGE_VERSION")); }, kStartWait));
    stopAndWaitForWindows(user);
    EXPECT_EQ(ReadFile(outsideFile), "; not the user's\n");
    EXPECT_FALSE(QFileInfo::exists(outside.filePath("missing")));
    // The running client may make files of its own behind the link, so the check is not that they
    // are missing but that they are not the package's. A missing file reads as empty and passes
    // too.
    for (const QString& name : {QStringLiteral("KUVORDER.db3"), QStringLiteral("KESTRAN_DEV.db3")})
        EXPECT_NE(ReadFile(outsideFolder + '/' + name), ReadFile(installed("DATA/service/" + name)))
            << name.toStdString();
    EXPECT_TRUE(QFileInfo(user.folder("SERVICE.INI")).isSymLink());
    // A file without a link in its way is still copied, so the links do not stop the rest of the
    // first start.
    EXPECT_EQ(ReadFile(user.folder("DATA/KUVENV.db3")), ReadFile(installed("DATA/KUVENV.db3")));
}

} // namespace
