#pragma once

#include <QString>

// The operating system's product name ("Debian GNU/Linux 12 (bookworm)"); empty when the
// system does not tell it. `osReleasePath` is the os-release file to read.
QString GetWindowsProductName(const QString& osReleasePath = QStringLiteral("/etc/os-release"));
