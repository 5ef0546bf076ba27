#pragma once

#include <QString>

// Where the running program file lies. The program folder holds its settings files, its data
// folder and the other program; every file the programs keep is named from here.
class ProgramLocation {
public:
    // The running program's own file (from /proc/self/exe) unless `Use` chose another.
    static QString ProgramFile();
    // The folder of the program file, with a trailing "/".
    static QString ProgramFolder();
    // Names the program file to act as; used by library tests that stand in a temp folder.
    static void Use(const QString& programFile);
};
