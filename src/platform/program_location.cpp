/*
 * Resolves the program file on first need, keeps it in one static string and derives the folder
 * from it.
 */
#include "platform/program_location.h"

#include <QFileInfo>

namespace {

QString& ChosenProgramFile() {
    static QString file;
    return file;
}

} // namespace

QString ProgramLocation::ProgramFile() {
    QString& chosen = ChosenProgramFile();
    // Looked up only while nothing is kept, so a path given to `Use` wins.
    if (chosen.isEmpty())
        chosen = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return chosen;
}

QString ProgramLocation::ProgramFolder() {
    return QFileInfo(ProgramFile()).absolutePath() + u'/';
}

void ProgramLocation::Use(const QString& programFile) {
    ChosenProgramFile() = QFileInfo(programFile).absoluteFilePath();
}
