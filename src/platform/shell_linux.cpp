#include "platform/shell.h"

#include "platform/failure.h"

#include <QFileInfo>
#include <QProcess>

void ShellOpen(const QString& target) {
    const QFileInfo file(target);
    const bool isProgram = file.isFile() && file.isExecutable();
    const bool started =
        isProgram ? QProcess::startDetached(file.absoluteFilePath(), {}, file.absolutePath())
                  : QProcess::startDetached(QStringLiteral("xdg-open"), {target});
    if (!started)
        throw Failure(QStringLiteral("%1: cannot be opened").arg(target));
}
