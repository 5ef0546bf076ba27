/*
 * Runs the demo web host as a child process for as long as the object lives. The constructor
 * blocks until the child has printed its port and throws if that fails; the destructor kills it.
 * The request methods read the log file that the child writes into the object's temporary folder.
 */
#include "demo_web_host.h"

#include <QFile>
#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>

DemoWebHost::DemoWebHost(const QString& programFolder) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The host ends with the test program, even when that one is killed or aborts.
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Port 0 lets the system pick a free port, so several hosts can run side by side.
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(SOURCE_DIR "/scripts/demo-web-host"), QStringLiteral("--listen"),
                    QStringLiteral("127.0.0.1:0"), QStringLiteral("--folder"), programFolder,
                    QStringLiteral("--request-log"),
                    dir_.filePath(QStringLiteral("requests.log"))});
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("the demo web host did not start");
    // Output can arrive in pieces, so this waits for a whole line, up to 10 s for each piece.
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead(10000))
            throw std::runtime_error("the demo web host did not report its port");
    const QByteArray line = process_.readLine().trimmed();
    if (!line.startsWith("PORT "))
        throw std::runtime_error("the demo web host reported no port");
    // "PORT 40123" gives 40123.
    port_ = line.mid(5).toInt();
}

DemoWebHost::~DemoWebHost() {
    process_.kill();
    process_.waitForFinished(5000);
}

QString DemoWebHost::hostAndPort() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

QByteArray DemoWebHost::requestLog() const {
    QFile log(dir_.filePath(QStringLiteral("requests.log")));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

QStringList DemoWebHost::requestedPaths() const {
    return QString::fromUtf8(requestLog()).split(u'\n', Qt::SkipEmptyParts);
}
