// Update download benchmark: a signed release of 200 files, 50 MB in all, from the loopback FTP
// peer into a program folder through the update run (listing, version file, the signed manifest,
// downloads checked against it into the staging folder, the install under its journal), against
// the curl command line fetching the same files in one process over one connection, in the same
// run.
#include "bench_support.h"
#include "channel/channel_files.h"
#include "elf_program.h"
#include "ftp_peer.h"
#include "http_peer.h"
#include "message_recorder.h"
#include "platform/cp949.h"
#include "program_folder.h"
#include "updater/gui/release_signer.h"
#include "updater/update_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

// Processor time (user and system) of this process or of its finished children, in ms.
double CpuMilliseconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    // Seconds and microseconds both become milliseconds: 1 s and 250000 us give 1250. The totals
    // only grow, so callers subtract a reading taken beforehand.
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double gEngineCpu = 0;
double gCurlCpu = 0;
bool gFailed = false;

constexpr int kFiles = 200;
// Shared evenly this is 250000 bytes a file. The size of one file should stay a multiple of 4,
// because main() fills it in 32-bit words.
constexpr qint64 kTotalBytes = 50 * 1000 * 1000;
const QString kRoot = QStringLiteral("/www/UPDATE/DELVARO");

QString FileName(int i) {
    // File 7 becomes sub7/파일007.bin and file 199 sub9/파일199.bin. The peer's listing, curl's
    // arguments and the check after the update run all rely on this one naming.
    return QStringLiteral("sub%1/파일%2.bin").arg(i % 10).arg(i, 3, 10, QLatin1Char('0'));
}

// Besides the files: the client, whose version names the release, the manifest and its
// signature.
const QStringList kReleaseFiles = {QStringLiteral("DELVARO"), QStringLiteral("RELEASE.manifest"),
                                   QStringLiteral("RELEASE.manifest.sig")};

double UpdateRunMilliseconds(FtpPeer& ftp, HttpPeer& web, const QString& signingKey) {
    ProgramFolder folder;
    folder.writeServiceProfile({{"WebHost", web.hostAndPort()}, {"UpdateSigningKey", signingKey}});
    WriteChannelFile(folder.path("ZEVPATCH.ini"),
                     {ftp.host(), QString::number(ftp.port()), ftp.user(), ftp.password(), kRoot,
                      folder.path("DELVARO")});
    UpdateRunObserver quiet;
    UpdateRun run(quiet, folder.path());
    run.LoadChannelSettings(folder.path("ZEVPATCH.ini"));
    QElapsedTimer timer;
    const double cpu = CpuMilliseconds(RUSAGE_SELF);
    timer.start();
    run.Run();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    gEngineCpu = CpuMilliseconds(RUSAGE_SELF) - cpu;
    if (run.PlannedDownloads().size() != kFiles + 1 || !folder.exists(FileName(kFiles - 1))) {
        gFailed = true;
        std::fprintf(stderr, "update_download: the update run did not fetch every file (%lld)\n",
                     static_cast<long long>(run.PlannedDownloads().size()));
    }
    return elapsed;
}

double CurlMilliseconds(FtpPeer& ftp) {
    QTemporaryDir target;
    QStringList arguments = {"-s",
                             "--ftp-pasv",
                             "--disable-epsv",
                             "-4",
                             "--create-dirs",
                             "-u",
                             ftp.user() + u':' + ftp.password()};
    // One folder change before every file: without it curl 7.88 waits for its poll timeout
    // (up to a second) before opening each data connection, which would flatter the update run.
    QStringList files = kReleaseFiles;
    for (int i = 0; i < kFiles; ++i)
        files << FileName(i);
    for (const QString& file : std::as_const(files)) {
        const QByteArray path = "/%2F" + ToCp949(kRoot.mid(1) + u'/' + file).toPercentEncoding("/");
        arguments << QStringLiteral("ftp://127.0.0.1:%1").arg(ftp.port()) +
                         QString::fromLatin1(path)
                  << "-o" << target.filePath(file);
    }
    QProcess curl;
    QElapsedTimer timer;
    const double cpu = CpuMilliseconds(RUSAGE_CHILDREN);
    timer.start();
    curl.start("curl", arguments);
    curl.waitForFinished(-1);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    gCurlCpu = CpuMilliseconds(RUSAGE_CHILDREN) - cpu;
    if (curl.exitCode() != 0) {
        gFailed = true;
        std::fprintf(stderr, "update_download: curl failed (%d) %s\n", curl.exitCode(),
                     curl.readAllStandardError().constData());
    }
    return elapsed;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    auto* recorder = new MessageRecorder;
    Messages::install(std::unique_ptr<Messages>(recorder));
    FtpPeer ftp;
    HttpPeer web;
    web.serve("/UPDATE_CHK/DELVARO_UPDATE.txt", "9999");
    QByteArray content(kTotalBytes / kFiles, '\0');
    for (int i = 0; i < kFiles; ++i) {
        QRandomGenerator(i).fillRange(reinterpret_cast<quint32*>(content.data()),
                                      content.size() / 4);
        ftp.serve(kRoot + u'/' + FileName(i), content);
    }
    ftp.serve(kRoot + QStringLiteral("/DELVARO"), ElfProgram("9.9.9.9"));
    const ReleaseSigner publisher;
    publisher.signRelease(ftp.diskPath(kRoot), kRoot);

    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    UpdateRunMilliseconds(ftp, web, publisher.publicKey());
    CurlMilliseconds(ftp);
    for (const QString& text : recorder->texts().mid(0, 3))
        std::fprintf(stderr, "update_download: %s\n", text.toUtf8().constData());
    std::vector<double> engine, curl, engineCpu, curlCpu;
    for (int i = 0; i < runs; ++i) {
        engine.push_back(UpdateRunMilliseconds(ftp, web, publisher.publicKey()));
        engineCpu.push_back(gEngineCpu);
        curl.push_back(CurlMilliseconds(ftp));
        curlCpu.push_back(gCurlCpu);
    }
    const double ratio = Bench::Median(engine) / Bench::Median(curl);
    const double cpuRatio = Bench::Median(engineCpu) / Bench::Median(curlCpu);
    std::printf("update_download: a signed release of %d files, %lld MB, update run %.0f ms, curl "
                "%.0f ms (medians "
                "of %d), ratio %.2f (target <= 0.8); processor time: update run %.0f ms, curl "
                "%.0f ms (medians), ratio %.2f (target <= 2)\n",
                kFiles, kTotalBytes / 1000000, Bench::Median(engine), Bench::Median(curl), runs,
                ratio, Bench::Median(engineCpu), Bench::Median(curlCpu), cpuRatio);
    Bench::Figure(QStringLiteral("update run: wall time / curl's"), ratio, Bench::Bound::AtMost,
                  0.8);
    Bench::Figure(QStringLiteral("update run: processor time / curl's"), cpuRatio,
                  Bench::Bound::AtMost, 2);
    return gFailed ? 1 : Bench::ExitStatus();
}
