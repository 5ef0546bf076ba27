#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The service's demo web host (scripts/demo-web-host) on 127.0.0.1, on a port of its own, for
// one program folder.
class DemoWebHost {
public:
    explicit DemoWebHost(const QString& programFolder);
    ~DemoWebHost();

    // "127.0.0.1:<port>"
    QString hostAndPort() const;
    // The paths requested so far, in order (the host logs no query).
    QStringList requestedPaths() const;
    qsizetype requestsOf(const QString& path) const { return requestedPaths().count(path); }
    // The raw request log, to check what never reaches it.
    QByteArray requestLog() const;

private:
    QTemporaryDir dir_;
    QProcess process_;
    int port_ = 0;
};
