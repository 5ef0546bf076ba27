// The single-instance channel between two copies, through a real socket.
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Lets the first copy's events run for up to `milliseconds`, or until `done`.
template <typename Done> void RunEvents(int milliseconds, Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(first.anotherCopyIsRunning(QStringLiteral("DELVARO")));
        QObject::connect(&first, &SingleInstance::showRequested,
                         [this](const QString& title) { shown.append(title); });
    }

    QTemporaryDir scope;
    SingleInstance first{scope.path()};
    QStringList shown;
};

TEST_F(SingleInstanceTest, ASecondCopyIsRefusedAndAsksTheFirstToComeForward) {
    SingleInstance second(scope.path());
    EXPECT_TRUE(second.anotherCopyIsRunning(QStringLiteral("화주 화물 목록")));
    RunEvents(5000, [this] { return !shown.isEmpty(); });
    EXPECT_EQ(shown, QStringList{QStringLiteral("화주 화물 목록")});
}

// The channel's name is the system's, for any user to connect to: a request from another user's
// program is not heard.
TEST_F(SingleInstanceTest, ARequestFromAnotherUserIsNotHeard) {
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to send as another user";
    const QByteArray name =
        "DIZURER-" +
        QCryptographicHash::hash(scope.path().toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const pid_t child = ::fork();
    if (child == 0) {
        int sent = 1;
        if (::setuid(65534) == 0) {
            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.constData(), static_cast<size_t>(name.size()));
            const auto length =
                static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                ::send(socket, "SHOW DELVARO\n", 13, 0) == 13)
                sent = 0;
        }
        ::_exit(sent);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user could not send";
    RunEvents(1000, [this] { return !shown.isEmpty(); });
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u',').toStdString();

    // The channel still serves the same user afterwards.
    SingleInstance second(scope.path());
    EXPECT_TRUE(second.anotherCopyIsRunning(QStringLiteral("DELVARO")));
    RunEvents(5000, [this] { return !shown.isEmpty(); });
    EXPECT_EQ(shown, QStringList{QStringLiteral("DELVARO")});
}

} // namespace
