#include "accessibility.h"

#include "x_display.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QProcess>

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;

// Debian's interpreter: its GObject bindings reach the accessibility library.
const QString kPython = QStringLiteral("/usr/bin/python3");

} // namespace

AssertionResult AskAccessibility(const QStringList& arguments, QJsonObject* answer, int seconds) {
    QProcess helper;
    helper.start(kPython, QStringList{QStringLiteral(ACCESSIBLE_HELPER),
                                      QStringLiteral("--timeout"), QString::number(seconds)} +
                              arguments);
    // The helper's own waits end first; this only catches a helper that hangs.
    if (!helper.waitForFinished((seconds + 30) * 1000)) {
        helper.kill();
        helper.waitForFinished();
        return AssertionFailure() << "accessible.py " << arguments.join(u' ').toStdString()
                                  << ": no answer";
    }
    const QByteArray output = helper.readAllStandardOutput().trimmed();
    if (helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) {
        AssertionResult failed = AssertionFailure()
                                 << "accessible.py " << arguments.join(u' ').toStdString() << ": "
                                 << helper.readAllStandardError().trimmed().toStdString();
        // A control not found or not as asked: what the programs show instead says why (reading
        // those windows asks again, but never shows more on its failing).
        if (arguments.value(0) != QLatin1String("read"))
            failed << "\nshown: " << ShownWindowsReport().toStdString();
        return failed;
    }
    if (answer) {
        const QJsonDocument document = QJsonDocument::fromJson(output);
        *answer = document.isObject() ? document.object()
                                      : QJsonObject{{QStringLiteral("answer"), document.array()}};
    }
    return AssertionSuccess();
}

AssertionResult ExposeWidgets(QProcessEnvironment& environment) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return AssertionFailure() << "no session bus: run under dbus-run-session";
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return AskAccessibility({QStringLiteral("bus")});
}

AssertionResult PressControl(const QString& window, const QString& control, int seconds) {
    return AskAccessibility({QStringLiteral("press"), window, control}, nullptr, seconds);
}

AssertionResult AnswerBox(const QString& box, const QString& button, int seconds) {
    const QString id = WaitForWindow(box, seconds * 1000);
    if (id.isEmpty())
        return AssertionFailure() << "no box \"" << box.toStdString() << "\" among "
                                  << ShownWindowsReport().toStdString();
    if (AssertionResult pressed = PressControl(box, button, seconds); !pressed)
        return pressed;
    if (!WaitFor([&id] { return !IsViewable(id); }, seconds * 1000))
        return AssertionFailure() << "the box \"" << box.toStdString() << "\" stays after "
                                  << button.toStdString() << ": "
                                  << ShownWindowsReport().toStdString();
    return AssertionSuccess();
}

AssertionResult FocusWindow(const QString& window, int seconds) {
    QJsonObject shown;
    if (AssertionResult found = AskAccessibility({QStringLiteral("wait"), window}, &shown, seconds);
        !found)
        return found;
    // Keys go to the window that has the X focus; without a window manager nothing gives it to
    // the window the test works in.
    const QString title = shown.value(QStringLiteral("name")).toString();
    const QString id = ProgramWindowId(title);
    if (id.isEmpty())
        return AssertionFailure() << "no X window \"" << title.toStdString() << "\" among "
                                  << ProgramWindowTitles().join(", ").toStdString();
    XDoTool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
    return AssertionSuccess();
}

AssertionResult FocusControl(const QString& window, const QString& control, int seconds) {
    if (AssertionResult focused = FocusWindow(window, seconds); !focused)
        return focused;
    return AskAccessibility({QStringLiteral("focus"), window, control}, nullptr, seconds);
}

AssertionResult WaitForControl(const QString& window, const QString& control,
                               const QStringList& conditions, QJsonObject* answer, int seconds) {
    return AskAccessibility(QStringList{QStringLiteral("wait"), window, control} + conditions,
                            answer, seconds);
}

AssertionResult TypeInto(const QString& window, const QString& control, const QString& text) {
    if (AssertionResult focused = FocusControl(window, control); !focused)
        return focused;
    // What the field held goes: the typed text replaces it.
    PressKey(QStringLiteral("ctrl+a"));
    TypeText(text);
    if (AssertionResult typed = WaitForControl(window, control, {QStringLiteral("--text"), text});
        !typed)
        return typed << " after typing \"" << text.toStdString() << '"';
    return AssertionSuccess();
}

AssertionResult ClickCell(const QString& window, const QString& grid, const QString& text, int row,
                          const QString& modifier) {
    QStringList conditions{QStringLiteral("--cell"), text};
    if (row >= 0)
        conditions += {QStringLiteral("--row"), QString::number(row)};
    QJsonObject table;
    if (AssertionResult found = WaitForControl(window, grid, conditions, &table); !found)
        return found;
    const QJsonObject cell = table.value(QStringLiteral("cell")).toObject();
    const int x = cell.value(QStringLiteral("x")).toInt();
    const int y = cell.value(QStringLiteral("y")).toInt();
    if (modifier.isEmpty())
        ClickAt(x, y);
    else
        XDoTool({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                 QStringLiteral("keydown"), modifier, QStringLiteral("click"), QStringLiteral("1"),
                 QStringLiteral("keyup"), modifier});
    return AssertionSuccess();
}

AssertionResult ClickTitle(const QString& window, const QString& grid, const QString& caption,
                           int fromMiddle) {
    QJsonObject table;
    if (AssertionResult found =
            WaitForControl(window, grid, {QStringLiteral("--header"), caption}, &table);
        !found)
        return found;
    const QJsonObject title = table.value(QStringLiteral("header")).toObject();
    const int x = title.value(QStringLiteral("x")).toInt() + fromMiddle;
    const int y = title.value(QStringLiteral("y")).toInt();
    // Without waiting for the pointer to move: a second click on the same title would wait for
    // a move that never comes.
    XDoTool({QStringLiteral("mousemove"), QString::number(x), QString::number(y),
             QStringLiteral("click"), QStringLiteral("1")});
    return AssertionSuccess();
}

QString WindowTexts(const QString& window) {
    QJsonObject read;
    const AssertionResult found = AskAccessibility({QStringLiteral("read"), window}, &read, 5);
    if (!found)
        return QString::fromStdString(found.message());
    QStringList texts;
    for (const QJsonValue& text : read.value(QStringLiteral("texts")).toArray())
        texts.append(text.toString());
    return texts.join(QStringLiteral(" | "));
}

AssertionResult LogInAsDemoUser(int seconds) {
    const QString login = QStringLiteral("로그인화면");
    // The login puts the focus on the password once it reached the company's database: the id
    // is typed first all the same, as a user new to the machine does.
    if (AssertionResult typed = TypeInto(login, QStringLiteral("text:아이디"), "demo"); !typed)
        return typed;
    PressKey(QStringLiteral("Return"));
    // Enter checks the id and moves on to the password.
    if (AssertionResult moved = WaitForControl(login, QStringLiteral("password text:비밀번호"),
                                               {QStringLiteral("--focused")}, nullptr, seconds);
        !moved)
        return moved;
    TypeText(QStringLiteral("demo1234"));
    PressKey(QStringLiteral("Return"));
    return AssertionSuccess();
}

QString ShownWindowsReport() {
    QStringList lines;
    for (const QString& title : ShownProgramWindowTitles())
        lines.append(QStringLiteral("[%1] %2").arg(title, WindowTexts(title)));
    return lines.isEmpty() ? QStringLiteral("no window shown") : lines.join(u'\n');
}
