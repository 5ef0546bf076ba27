// Start-up benchmark: time from process start to the first top-level window mapped on the X
// display, for the client (web host on loopback answering "1001") and for a minimal Qt Widgets
// program showing one Hangul label (and none), alternating in the same run. Run it on an X display
// (bench/run uses xvfb-run, on two cores as a small office computer has them).
#include "bench_support.h"
#include "http_peer.h"
#include "program_folder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Starts the program (with at most one argument) and answers the milliseconds until a window of
// it is mapped.
double TimeToFirstWindow(Display* display, const QByteArray& program,
                         const QByteArray& argument = QByteArray()) {
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    QElapsedTimer timer;
    timer.start();
    const pid_t child = fork();
    if (child == 0) {
        if (argument.isEmpty())
            execl(program.constData(), program.constData(), static_cast<char*>(nullptr));
        else
            execl(program.constData(), program.constData(), argument.constData(),
                  static_cast<char*>(nullptr));
        _exit(127);
    }
    double elapsed = -1;
    while (elapsed < 0 && timer.elapsed() < 20000) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return elapsed;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display: run under xvfb-run\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);

    HttpPeer web;
    web.serve(QStringLiteral("/UPDATE_CHK/DELVARO_UPDATE.txt"), "1001");
    ProgramFolder folder;
    const QByteArray client = folder.addProgram(DELVARO_BINARY, "DELVARO").toLocal8Bit();
    folder.addProgram(ZEVPATCH_BINARY, "ZEVPATCH_NEW");
    folder.addDemoData();
    folder.writeServiceProfile({{"WebHost", web.hostAndPort()}});
    const QByteArray minimal = QByteArray(MINIMAL_WINDOW_BINARY);

    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    TimeToFirstWindow(display, minimal); // warm the caches of both
    TimeToFirstWindow(display, client);
    std::vector<double> clientTimes, minimalTimes, hangulTimes;
    for (int i = 0; i < runs; ++i) {
        minimalTimes.push_back(TimeToFirstWindow(display, minimal));
        clientTimes.push_back(TimeToFirstWindow(display, client));
        hangulTimes.push_back(TimeToFirstWindow(display, minimal, "hangul"));
    }
    const double clientMedian = Bench::Median(clientTimes);
    const double hangulMedian = Bench::Median(hangulTimes);
    cpu_set_t cores;
    CPU_ZERO(&cores);
    sched_getaffinity(0, sizeof cores, &cores);
    std::printf("startup: client %.1f ms, minimal Qt program with one Hangul label %.1f ms "
                "(medians of %d) on %d cores, ratio %.2f (target <= 1.1); without the label "
                "%.1f ms\n",
                clientMedian, hangulMedian, runs, CPU_COUNT(&cores), clientMedian / hangulMedian,
                Bench::Median(minimalTimes));
    Bench::Figure(QStringLiteral("startup on %1 cores: client / minimal Hangul window")
                      .arg(CPU_COUNT(&cores)),
                  clientMedian / hangulMedian, Bench::Bound::AtMost, 1.1);
    XCloseDisplay(display);
    return Bench::ExitStatus();
}
