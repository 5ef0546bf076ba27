#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray kShowCommand = QByteArrayLiteral("SHOW ");

} // namespace

SingleInstance::SingleInstance(const QString& scope, QObject* parent) : QObject(parent) {
    const QByteArray key =
        QCryptographicHash::hash(scope.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    channelName_ = QStringLiteral("DIZURER-") + QString::fromLatin1(key);
    lockPath_ = QDir::temp().filePath(channelName_ + QStringLiteral(".lock"));
}

SingleInstance::~SingleInstance() {
    if (lockFile_ >= 0)
        ::close(lockFile_);
}

bool SingleInstance::anotherCopyIsRunning(const QString& title) {
    if (lockFile_ >= 0)
        return false;
    const QByteArray path = QFile::encodeName(lockPath_);
    const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    if (::flock(file, LOCK_EX | LOCK_NB) == 0) {
        // The lock lives as long as the descriptor, which the system closes when we end.
        lockFile_ = file;
        listen();
        return false;
    }
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(file);
    if (!heldElsewhere)
        return false;
    QLocalSocket socket;
    socket.connectToServer(channelName_);
    if (socket.waitForConnected(2000)) {
        socket.write(kShowCommand + title.toUtf8() + '\n');
        socket.waitForBytesWritten(2000);
        socket.disconnectFromServer();
    }
    return true;
}

void SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock, any channel left behind is a dead copy's.
    QLocalServer::removeServer(channelName_);
    if (!server_->listen(channelName_))
        return;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                while (socket->canReadLine()) {
                    const QByteArray line = socket->readLine().trimmed();
                    if (line.startsWith(kShowCommand.trimmed()))
                        emit showRequested(QString::fromUtf8(line.mid(kShowCommand.size())));
                }
            });
        }
    });
}
