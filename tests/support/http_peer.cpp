#include "http_peer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTcpServer>
#include <stdexcept>

HttpPeer::HttpPeer() {
    QDir(root_.path()).mkdir(QStringLiteral("served"));
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(TEST_PEERS_DIR "/http_peer.py"), root_.filePath("served"),
                    root_.filePath("requests.log"), root_.filePath("answers.json")});
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("the HTTP peer did not start");
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead(10000))
            throw std::runtime_error("the HTTP peer did not report its port");
    const QByteArray line = process_.readLine().trimmed();
    port_ = line.mid(5).toInt();
}

HttpPeer::~HttpPeer() {
    process_.kill();
    process_.waitForFinished(5000);
}

void HttpPeer::serve(const QString& webPath, const QByteArray& body) {
    const QString path = root_.filePath(QStringLiteral("served") + webPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size())
        throw std::runtime_error("cannot write a served file");
}

void HttpPeer::answer(const QString& webPath, const PeerAnswer& how) {
    QJsonObject answer{{"status", how.status},
                       {"body", QString::fromLatin1(how.body.toBase64())},
                       {"generated_bytes", how.generatedBytes},
                       {"fill", QString(QLatin1Char(how.fill))},
                       {"declare_length", how.declareLength},
                       {"delay_seconds", how.delaySeconds},
                       {"seconds_per_byte", how.secondsPerByte}};
    if (how.countFrom != 0)
        answer.insert("count_from", how.countFrom);
    if (!how.location.isEmpty())
        answer.insert("location", QString::fromUtf8(how.location));
    answers_.insert(webPath, answer);
    // Replaced whole, so that the peer never reads half a file.
    QSaveFile file(root_.filePath(QStringLiteral("answers.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(answers_).toJson()) < 0 ||
        !file.commit())
        throw std::runtime_error("cannot write the peer's answers");
}

QString HttpPeer::hostAndPort() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

QStringList HttpPeer::requestedPaths() const {
    QFile log(root_.filePath(QStringLiteral("requests.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

int ClosedLoopbackPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}
