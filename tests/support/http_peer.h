#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// How the peer answers one path instead of serving a file: a host that fails, floods, stalls
// or trickles.
struct PeerAnswer {
    int status = 200;
    QByteArray body{};
    // A body of this many bytes `fill`, made while sending (nothing that large is kept).
    qint64 generatedBytes = 0;
    char fill = '0';
    // Without Content-Length the body ends when the peer closes the connection.
    bool declareLength = true;
    // Waits this long after the request before answering anything.
    int delaySeconds = 0;
    // Sends the body one byte at a time, this long apart.
    int secondsPerByte = 0;
    // When set, the body is this number plus the number of earlier requests of the path: a
    // version file that changes at every request.
    qint64 countFrom = 0;
    // When set, sent as the Location header: with status 302, a redirect.
    QByteArray location{};
};

// A real HTTP server on 127.0.0.1 (Debian's python3 http.server) serving a folder of its own;
// a POST is answered as a GET of its path.
class HttpPeer {
public:
    HttpPeer();
    ~HttpPeer();

    // Puts a file under the served folder ("/UPDATE_CHK/DELVARO_UPDATE.txt").
    void serve(const QString& webPath, const QByteArray& body);
    // Answers `webPath` as `how` says from now on, whatever the served folder holds.
    void answer(const QString& webPath, const PeerAnswer& how);
    // "127.0.0.1:<port>"
    QString hostAndPort() const;
    // The paths requested so far, in order.
    QStringList requestedPaths() const;

private:
    QTemporaryDir root_;
    QProcess process_;
    QJsonObject answers_;
    int port_ = 0;
};

// A loopback port on which nothing listens.
int ClosedLoopbackPort();
