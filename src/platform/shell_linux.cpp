#include "platform/shell.h"

#include "platform/event_pump.h"
#include "platform/failure.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

// Starts `program` (searched on PATH unless it names a path) with one argument, reading from
// /dev/null, with SIGPIPE back at its default and no signal blocked. Answers its process id.
pid_t Spawn(const QString& program, const QString& argument) {
    QByteArray file = QFile::encodeName(program);
    QByteArray parameter = QFile::encodeName(argument);
    char* arguments[] = {file.data(), parameter.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&attributes, &mask);
    sigaddset(&mask, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &mask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = 0;
    const int error =
        posix_spawnp(&child, file.constData(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw Failure(QStringLiteral("%1: 실행할 수 없습니다: %2")
                          .arg(program, QString::fromLocal8Bit(std::strerror(error))));
    return child;
}

// Collects the child's end on a thread of its own, so that an opener left running never stays
// behind as a zombie.
void ReapLater(pid_t child) {
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

void ShellOpen(const QString& target) {
    const QFileInfo file(target);
    const bool isProgram = file.isFile() && file.isExecutable();
    // Like a program the desktop's shell starts, the child has no console: its output goes
    // nowhere rather than to ours, which may be a pipe that closes and would end it on its
    // first warning.
    QProcess child;
    if (isProgram) {
        child.setProgram(file.absoluteFilePath());
        child.setWorkingDirectory(file.absolutePath());
    } else {
        child.setProgram(QStringLiteral("xdg-open"));
        child.setArguments({target});
    }
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    const bool started = child.startDetached();
    if (!started)
        throw Failure(QStringLiteral("%1: 열 수 없습니다").arg(target));
}

void StartProgram(const QString& program) {
    const QFileInfo file(program);
    if (!file.isFile())
        throw Failure(QStringLiteral("프로그램 파일이 없습니다: %1").arg(program));
    if (!file.isExecutable()) {
        QFile::Permissions permissions = QFile::permissions(program);
        // Whoever may read the program may run it, as the installed copy allowed.
        if (permissions & QFileDevice::ReadOwner)
            permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
        if (permissions & QFileDevice::ReadGroup)
            permissions |= QFileDevice::ExeGroup;
        if (permissions & QFileDevice::ReadOther)
            permissions |= QFileDevice::ExeOther;
        QFile target(program);
        if (!target.setPermissions(permissions) || !QFileInfo(program).isExecutable())
            throw Failure(QStringLiteral("프로그램 파일에 실행 권한을 줄 수 없어 시작할 수 "
                                         "없습니다: %1 (%2)")
                              .arg(program, target.errorString()));
    }
    QProcess child;
    child.setProgram(file.absoluteFilePath());
    child.setWorkingDirectory(file.absolutePath());
    child.setStandardInputFile(QProcess::nullDevice());
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    if (!child.startDetached())
        throw Failure(QStringLiteral("프로그램을 시작할 수 없습니다: %1 (%2)")
                          .arg(program, child.errorString()));
}

void ShellOpenDocument(const QString& document, const DocumentOpener& opener) {
    // The opener is a child of our own rather than a QProcess: one still running at the time
    // limit must be left running, and a QProcess ends its process when it is destroyed.
    const pid_t child = Spawn(opener.program, document);
    const QDeadlineTimer deadline(opener.timeLimit);
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0 && errno != EINTR) {
            const int error = errno;
            throw Failure(QStringLiteral("%1: 끝나기를 기다릴 수 없습니다: %2")
                              .arg(opener.program, QString::fromLocal8Bit(std::strerror(error))));
        }
        if (deadline.hasExpired()) {
            ReapLater(child);
            return;
        }
        PumpPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return;
    const QString end =
        WIFEXITED(status) ? QStringLiteral("종료 코드 %1(으)로 끝났습니다").arg(WEXITSTATUS(status))
                          : QStringLiteral("신호 %1(으)로 끝났습니다").arg(WTERMSIG(status));
    throw Failure(QStringLiteral("%1 %2: %3").arg(opener.program, document, end));
}
