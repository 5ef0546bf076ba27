#pragma once

#include <QString>
#include <chrono>

// The shell's "open" action: a program file is started without arguments in its own folder;
// anything else (a document, a web address) goes to the desktop's default application.
// Throws Failure when nothing could be started.
void ShellOpen(const QString& target);

// Starts a program file of our own (the client, the updater) without arguments in its own
// folder, never through the desktop's opener: a file that lost its execute permission (a copy,
// an unpacked archive) gets it back first. Throws Failure saying why it cannot be started.
void StartProgram(const QString& program);

// The desktop's opener of documents: a program given the document as its one argument, which
// hands it to the application registered for its type and ends with status 0, or ends with
// another status when no application takes it.
struct DocumentOpener {
    QString program = QStringLiteral("xdg-open");
    // How long the opener is waited for. Without a desktop environment xdg-open runs the
    // application itself and ends only when it is closed; an opener still running after this
    // long is such an application showing the document, so it counts as opened and is left
    // running.
    std::chrono::milliseconds timeLimit = std::chrono::seconds(10);
};

// Opens a document with the desktop's default application and waits for the opener's answer,
// pumping events meanwhile so that the windows stay painted. Throws Failure when the opener
// cannot be started or ends with a failure (a non-zero status or a signal).
void ShellOpenDocument(const QString& document, const DocumentOpener& opener = {});
