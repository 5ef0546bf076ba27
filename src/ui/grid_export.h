#pragma once

#include <QString>
#include <functional>

class Grid;

// Hands a grid to the desktop's spreadsheet program: a new workbook (sheet "Sheet1") with the
// title in its first row, the visible columns' headers in the second and the rows below, the
// columns sized to their content, written into `folder` and opened with the desktop's default
// application. When anything fails the user is told "엑셀로 자료 변환중 오류가 발생하였습니다."
// (caption "엑셀 변환 실패"). Answers the workbook's path, or empty after a failure.
class GridExporter {
public:
    using Opener = std::function<void(const QString& path)>;

    // `folder` receives the workbook; `opener` shows it (the shell's open action by default).
    explicit GridExporter(QString folder = DefaultFolder(), Opener opener = {});

    QString exportGrid(const Grid& grid, const QString& title) const;

    static QString DefaultFolder();

private:
    QString folder_;
    Opener opener_;
};

// The main window's "엑셀": the grid and its title to a new workbook, opened at once.
void ExportGridToExcel(const Grid& grid, const QString& title);
