#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One cell of a sheet as read from a workbook or a CSV file: its kind and its text. Numbers keep
// their digits ("150000", "0.5"); dates are "yyyy-MM-dd", times "HH:mm:ss", both "yyyy-MM-dd
// HH:mm:ss"; a formula is its text with "=" in front, never its value.
struct SheetCell {
    enum class Kind { Empty, Text, Number, Date, Time, DateTime, Boolean, Formula };
    Kind kind = Kind::Empty;
    QString text;

    bool operator==(const SheetCell&) const = default;
};

// A row that holds at least one cell, numbered as the file numbers it (the first row is 1), its
// cells by column (A is 0; the columns left out in between are empty cells).
struct SheetRow {
    int number = 0;
    QList<SheetCell> cells;
};

// What a reader takes at most from a file a stranger may have sent: a larger file, more rows, a
// longer cell or a part of a workbook that would inflate to more is refused before it is read
// whole.
struct SheetLimits {
    qint64 mostFileBytes = 100 * 1024 * 1024;
    int mostRows = 100'000; // rows with content, the title row included
    qsizetype mostCellBytes = 1024 * 1024;
    // What one part of a workbook (the sheet, its shared texts, its styles) may inflate to.
    qint64 mostPartBytes = 512 * 1024 * 1024;
};

// The "A1" name of a cell by its row and column numbers (both from 1 and from 0 as in SheetRow).
QString CellName(int row, int column);
