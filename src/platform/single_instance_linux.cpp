#include "platform/single_instance.h"

#include "platform/file_descriptor.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QByteArray kShowCommand = QByteArrayLiteral("SHOW ");
// A request is one short line; a peer that sends more or takes longer is not heard further.
constexpr qsizetype kMostRequestBytes = 4096;
constexpr std::chrono::milliseconds kRequestWait{2000};

// The channel's address: the name in the abstract namespace (a leading zero byte).
socklen_t ChannelAddress(const QByteArray& name, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    const size_t length = std::min(static_cast<size_t>(name.size()), sizeof address.sun_path - 1);
    std::memcpy(address.sun_path + 1, name.constData(), length);
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

bool RunBySameUser(int connection) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == ::getuid();
}

} // namespace

SingleInstance::SingleInstance(const QString& scope, QObject* parent) : QObject(parent) {
    const QByteArray key =
        QCryptographicHash::hash(scope.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    channelName_ = QByteArrayLiteral("DIZURER-") + key;
    lockPath_ = QDir::temp().filePath(QString::fromLatin1(channelName_) + QStringLiteral(".lock"));
}

SingleInstance::~SingleInstance() {
    delete listening_; // before the socket it watches is closed
    if (listener_ >= 0)
        ::close(listener_);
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
    const FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address;
    const socklen_t length = ChannelAddress(channelName_, address);
    if (socket.get() >= 0 &&
        ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), length) == 0) {
        const QByteArray request = kShowCommand + title.toUtf8() + '\n';
        (void)!::send(socket.get(), request.constData(), static_cast<size_t>(request.size()),
                      MSG_NOSIGNAL);
    }
    return true;
}

void SingleInstance::listen() {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener_ < 0)
        return;
    sockaddr_un address;
    const socklen_t length = ChannelAddress(channelName_, address);
    // Holding the lock, no other copy of this folder listens: a name still taken belongs to
    // another user's copy, which this one does not answer.
    if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 8) != 0) {
        ::close(listener_);
        listener_ = -1;
        return;
    }
    listening_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(listening_, &QSocketNotifier::activated, this, &SingleInstance::acceptRequests);
}

void SingleInstance::acceptRequests() {
    for (;;) {
        const FileDescriptor connection(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
        if (connection.get() < 0)
            return;
        if (RunBySameUser(connection.get()))
            readRequest(connection.get());
    }
}

void SingleInstance::readRequest(int connection) {
    // The second copy writes its line and closes at once.
    const auto deadline = std::chrono::steady_clock::now() + kRequestWait;
    QByteArray received;
    char buffer[512];
    while (received.size() < kMostRequestBytes && WaitForDescriptor(connection, POLLIN, deadline)) {
        const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        received.append(buffer, count);
    }
    for (const QByteArray& line : received.split('\n'))
        if (line.startsWith(kShowCommand))
            emit showRequested(QString::fromUtf8(line.mid(kShowCommand.size()).trimmed()));
}
