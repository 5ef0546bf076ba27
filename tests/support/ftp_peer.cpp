#include "ftp_peer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <stdexcept>

FtpPeer::FtpPeer(QString user, QString password)
    : user_(std::move(user)), password_(std::move(password)) {
    QDir(root_.path()).mkdir(QStringLiteral("served"));
    config_.insert(QStringLiteral("cp949"), true);
    writeConfig();
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(TEST_PEERS_DIR "/ftp_peer.py"), root_.filePath("served"), user_,
                    password_, root_.filePath("config.json"), root_.filePath("commands.log")});
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("the FTP peer did not start");
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead(10000))
            throw std::runtime_error("the FTP peer did not report its port");
    port_ = process_.readLine().trimmed().mid(5).toInt();
}

FtpPeer::~FtpPeer() {
    process_.kill();
    process_.waitForFinished(5000);
}

QString FtpPeer::diskPath(const QString& ftpPath) const {
    return root_.filePath(QStringLiteral("served") + ftpPath);
}

void FtpPeer::serve(const QString& ftpPath, const QByteArray& content) {
    const QString path = diskPath(ftpPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write a served file");
}

void FtpPeer::makeFolder(const QString& ftpPath) {
    if (!QDir().mkpath(diskPath(ftpPath)))
        throw std::runtime_error("cannot make a served folder");
}

void FtpPeer::useUtf8Names() {
    config_.insert(QStringLiteral("cp949"), false);
    writeConfig();
}

void FtpPeer::useDosListing() {
    config_.insert(QStringLiteral("dos"), true);
    writeConfig();
}

void FtpPeer::refuse(const QString& ftpPath) {
    QJsonArray paths = config_.value(QStringLiteral("refuse")).toArray();
    paths.append(ftpPath);
    config_.insert(QStringLiteral("refuse"), paths);
    writeConfig();
}

void FtpPeer::trickle(const QString& ftpPath) {
    QJsonArray paths = config_.value(QStringLiteral("trickle")).toArray();
    paths.append(ftpPath);
    config_.insert(QStringLiteral("trickle"), paths);
    writeConfig();
}

void FtpPeer::dropMidway(const QString& ftpPath) {
    QJsonArray paths = config_.value(QStringLiteral("drop")).toArray();
    paths.append(ftpPath);
    config_.insert(QStringLiteral("drop"), paths);
    writeConfig();
}

void FtpPeer::answerSize(const QString& ftpPath, qint64 bytes) {
    QJsonObject sizes = config_.value(QStringLiteral("size")).toObject();
    sizes.insert(ftpPath, bytes);
    config_.insert(QStringLiteral("size"), sizes);
    writeConfig();
}

void FtpPeer::sendBytes(const QString& ftpPath, qint64 bytes) {
    QJsonObject sends = config_.value(QStringLiteral("send")).toObject();
    sends.insert(ftpPath, bytes);
    config_.insert(QStringLiteral("send"), sends);
    writeConfig();
}

void FtpPeer::addListLine(const QString& folder, const QString& line) {
    addListLines(folder, {line});
}

void FtpPeer::addListLines(const QString& folder, const QStringList& added) {
    QJsonObject inject = config_.value(QStringLiteral("inject")).toObject();
    QJsonArray lines = inject.value(folder).toArray();
    for (const QString& line : added)
        lines.append(line);
    inject.insert(folder, lines);
    config_.insert(QStringLiteral("inject"), inject);
    writeConfig();
}

QStringList FtpPeer::commands() const {
    QFile log(root_.filePath(QStringLiteral("commands.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

void FtpPeer::writeConfig() {
    // Replaced whole, so that the peer never reads half a file.
    QSaveFile file(root_.filePath(QStringLiteral("config.json")));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(config_).toJson()) < 0 ||
        !file.commit())
        throw std::runtime_error("cannot write the peer's configuration");
}
