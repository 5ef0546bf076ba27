/*
 * Finds the programs' windows by parsing what xwininfo prints and drives them by running xdotool.
 * Nothing is kept between calls: each lookup takes a fresh listing and filters it, and the waits
 * repeat such lookups until one succeeds or the time is up. Input goes to a place on the screen or
 * to the control with the focus, not to a window id, so the window has to be showing first.
 */
#include "x_display.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

namespace {

QString RunForOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QList<ShownWindow> ProgramWindows() {
    QList<ShownWindow> windows;
    const QString tree = RunForOutput(QStringLiteral("xwininfo"),
                                      {QStringLiteral("-root"), QStringLiteral("-tree")});
    // A line such as `0x1e00007 "Title": ("DELVARO" "DELVARO") 298x248+0+0` gives the id
    // 0x1e00007, its first word, and the title between its first two quotes. The opening
    // parenthesis in the pattern ties the match to the window's class, so a title that merely
    // contains the name does not count.
    for (const QString& line : tree.split(u'\n'))
        if (line.contains(QLatin1String("(\"DELVARO\"")) ||
            line.contains(QLatin1String("(\"ZEVPATCH_NEW\"")))
            windows.append({line.trimmed().section(u' ', 0, 0), line.section(u'"', 1, 1)});
    return windows;
}

QStringList ProgramWindowTitles() {
    QStringList titles;
    for (const ShownWindow& window : ProgramWindows())
        titles.append(window.title);
    return titles;
}

QStringList ShownProgramWindowTitles() {
    QStringList titles;
    for (const ShownWindow& window : ProgramWindows())
        if (IsViewable(window.id))
            titles.append(window.title);
    return titles;
}

QString ProgramWindowId(const QString& title) {
    for (const ShownWindow& window : ProgramWindows())
        if (window.title == title)
            return window.id;
    return {};
}

bool IsViewable(const QString& windowId) {
    return RunForOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId})
        .contains(QLatin1String("Map State: IsViewable"));
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before the clock, so it runs at least once even with a limit of 0,
    // and once more after the last sleep.
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        // Sleeping handles no Qt events, so a condition can wait for other processes but not for
        // widgets of this thread.
        QThread::msleep(50);
    }
    return true;
}

QString WaitForWindow(const std::function<bool(const QString&)>& matches, int milliseconds) {
    QString id;
    WaitFor(
        [&] {
            // The title is tested first because IsViewable starts another xwininfo for each window
            // asked about. On a timeout `id` is never assigned and stays empty.
            for (const ShownWindow& window : ProgramWindows())
                if (matches(window.title) && IsViewable(window.id)) {
                    id = window.id;
                    return true;
                }
            return false;
        },
        milliseconds);
    return id;
}

QString WaitForWindow(const QString& title, int milliseconds) {
    return WaitForWindow([&title](const QString& shown) { return shown == title; }, milliseconds);
}

void XDoTool(const QStringList& arguments) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(10000);
}

void ClickAt(int x, int y) {
    // With --sync xdotool waits for the pointer to arrive before it goes on to the click.
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(x),
             QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

void TypeText(const QString& text) {
    XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
}

void PressKey(const QString& key) {
    XDoTool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), key});
}
