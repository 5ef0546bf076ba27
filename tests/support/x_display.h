#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Watching and driving the real programs on the virtual X display a test runs under
// (xvfb-run): their top-level windows as xwininfo lists them, input through xdotool.

struct ShownWindow {
    QString id;
    QString title;
};

// The top-level windows of the client and of the updater, topmost last, shown or not. While a
// program makes a window, the window is titled with the program's name for a moment before it
// gets its own title and shows.
QList<ShownWindow> ProgramWindows();
QStringList ProgramWindowTitles();
// The titles of those windows that are shown.
QStringList ShownProgramWindowTitles();
// The id of the program window with exactly that title; empty when none.
QString ProgramWindowId(const QString& title);
// True once the window is mapped and can take input.
bool IsViewable(const QString& windowId);

// Polls the condition until it holds; false when it still does not after `milliseconds`.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 30000);
// Waits until a viewable program window whose title matches shows; answers its id, empty when
// none came.
QString WaitForWindow(const std::function<bool(const QString&)>& matches, int milliseconds = 30000);
QString WaitForWindow(const QString& title, int milliseconds = 30000);

// Runs xdotool with the arguments and waits for it.
void XDoTool(const QStringList& arguments);
// A left click at (x, y) on the screen.
void ClickAt(int x, int y);
// Types the text (ASCII) into the control that has the focus.
void TypeText(const QString& text);
void PressKey(const QString& key);
