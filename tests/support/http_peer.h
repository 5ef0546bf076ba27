#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A real HTTP server on 127.0.0.1 (Debian's python3 http.server) serving a folder of its own.
class HttpPeer {
public:
    HttpPeer();
    ~HttpPeer();

    // Puts a file under the served folder ("/UPDATE_CHK/DELVARO_UPDATE.txt").
    void serve(const QString& webPath, const QByteArray& body);
    // "127.0.0.1:<port>"
    QString hostAndPort() const;
    // The paths requested so far, in order.
    QStringList requestedPaths() const;

private:
    QTemporaryDir root_;
    QProcess process_;
    int port_ = 0;
};

// A loopback port on which nothing listens.
int ClosedLoopbackPort();
