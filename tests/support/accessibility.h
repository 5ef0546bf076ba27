#pragma once

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// The real programs' windows and controls as a screen reader finds them on the accessibility
// bus (support/accessible.py): by the window's title and the control's role and accessible name,
// never by where they lie on the screen. The test program runs on a session bus of its own
// (dbus-run-session) on the virtual X display.
//
// A window is its title, or a pattern of it with "*"; a control is "ROLE:NAME" (role as the bus
// names it: "push button", "text", "combo box", "table"; NAME its accessible name or the label
// that names it; a combo box's current entry is its text, waited for with "--text"). Each call
// waits up to `seconds` for what it needs and says why it failed.

constexpr int kControlWait = 30;

// Starts the session's accessibility bus and sets `environment` so that a Qt program started
// with it shows its widgets there. Call before the program starts: Qt looks for the bus once.
::testing::AssertionResult ExposeWidgets(QProcessEnvironment& environment);

// Runs accessible.py with the arguments; true with its answer, or false with its complaint.
::testing::AssertionResult AskAccessibility(const QStringList& arguments,
                                            QJsonObject* answer = nullptr,
                                            int seconds = kControlWait);

// The control's action: a button is pressed, a box's "확인" too.
::testing::AssertionResult PressControl(const QString& window, const QString& control,
                                        int seconds = kControlWait);
// Presses a button of a message box and waits until the box is gone. Qt presses a button for the
// bus a moment after the action (an animated click), and until the box closes it holds the keys
// of every other window of the program: keys sent before then are lost.
::testing::AssertionResult AnswerBox(const QString& box,
                                     const QString& button = QStringLiteral("push button:확인"),
                                     int seconds = kControlWait);
// Gives the window the keyboard (the X focus): keys typed then go to its focused control.
::testing::AssertionResult FocusWindow(const QString& window, int seconds = kControlWait);
// Gives the window the keyboard (the X focus) and the control the focus, and waits until it has
// it: keys typed then go to the control.
::testing::AssertionResult FocusControl(const QString& window, const QString& control,
                                        int seconds = kControlWait);
// Waits until the control shows and meets the conditions: "--focused", "--text", TEXT,
// "--cell", TEXT, "--row", N, "--header", TEXT, "--hidden-header", TEXT (see accessible.py).
// `answer` receives what was read of it.
::testing::AssertionResult WaitForControl(const QString& window, const QString& control,
                                          const QStringList& conditions = {},
                                          QJsonObject* answer = nullptr,
                                          int seconds = kControlWait);
// Focuses the text field, types the text (ASCII) over what it held and waits until the field
// holds it.
::testing::AssertionResult TypeInto(const QString& window, const QString& control,
                                    const QString& text);
// Waits for a cell of the grid holding the text (in `row` when not -1) and clicks it, with the
// key `modifier` held ("ctrl", "shift") when one is given.
::testing::AssertionResult ClickCell(const QString& window, const QString& grid,
                                     const QString& text, int row = -1,
                                     const QString& modifier = {});
// Waits for the grid's column title of that text to show and clicks it, `fromMiddle` pixels
// right of its middle: a second click on the same title lands apart from the first, so that the
// two are not taken for a double click.
::testing::AssertionResult ClickTitle(const QString& window, const QString& grid,
                                      const QString& caption, int fromMiddle = 0);

// Every text a window shows (a message box's message), for a failure's message; the complaint
// when the window is not there.
QString WindowTexts(const QString& window);
// Each shown window of the programs with every text it shows, one window a line: what a failed
// wait prints, so that a box or a window left open says why.
QString ShownWindowsReport();

// Logs the demo user in through the login window ("로그인화면") with the keyboard: the id, Enter,
// the password, Enter.
::testing::AssertionResult LogInAsDemoUser(int seconds = kControlWait);
