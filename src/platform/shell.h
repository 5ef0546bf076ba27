#pragma once

#include <QString>

// The shell's "open" action: a program file is started without arguments in its own folder;
// anything else (a document, a web address) goes to the desktop's default application.
// Throws Failure when nothing could be started.
void ShellOpen(const QString& target);
