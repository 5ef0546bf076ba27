#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <vector>

class Grid;

// Hands a grid to the desktop's spreadsheet program: a new workbook (sheet "Sheet1") with the
// title in its first row, the headers of the columns the grid shows (in the order it shows them,
// as the user arranged them) in the second and the rows below, the
// columns sized to their content, written into `folder` under the list's name (the title when
// none is given) and the time ("배차내역_20261213_090000.xlsx") and opened with the desktop's
// default application. Cells of amount and count columns are numbers shown with the column's
// thousands separators: in columns with a number display format or a number data type the stored
// value, in the columns the caller names the number the grid shows ("80,000"); every other cell is
// its shown text without blanks around it, cut to the spreadsheet's 32,767 characters. The folder
// is the user's alone (0700, a link or another user's folder is refused) and so is the workbook
// (0600). When the workbook cannot be written, nothing of it stays and the user is told "엑셀로
// 자료 변환중 오류가 발생하였습니다." (caption "엑셀 변환 실패"); when nothing opens it, it stays
// and the user is told where it is. Answers the workbook's path, or empty when it could not be
// written.
class GridExporter {
public:
    // Shows the workbook; throws when it cannot be shown.
    using Opener = std::function<void(const QString& path)>;

    // `folder` receives the workbook; `opener` shows it (the desktop's opener by default, whose
    // answer is waited for).
    explicit GridExporter(QString folder = DefaultFolder(), Opener opener = {});

    // `shownNumbers`: columns whose cells hold numbers as the grid shows them, with thousands
    // separators and up to two decimals (the layout lists' "wdtFloat" columns). `name`: the
    // list's short name for the workbook's file; empty: the title. `rows`: the rows written, in
    // their order; empty: all.
    QString exportGrid(const Grid& grid, const QString& title, const QList<int>& shownNumbers = {},
                       const QString& name = {}, const std::vector<int>& rows = {}) const;

    // A workbook of texts (sheet "Sheet1"): the first of `rows` in bold as the titles, the rest
    // below, columns sized to their content, written and shown as exportGrid does. Answers its
    // path, or empty when it could not be written.
    QString exportRows(const QList<QStringList>& rows, const QString& name) const;

    // A list's "엑셀": the selected rows when several are selected, else all.
    QString exportList(const Grid& grid, const QString& title, const QString& name) const;

    // "DELVARO" in the user's documents folder (the desktop's, "~/Documents" by default).
    static QString DefaultFolder();

private:
    using Writer = std::function<void(const QString& path, const QString& scratchFolder)>;
    QString write(const QString& name, const Writer& writer) const;

    QString folder_;
    Opener opener_;
};

// The lists' "엑셀": the grid (the selected rows when several are selected) and its title to a
// new workbook named after the list, opened at once.
void ExportGridToExcel(const Grid& grid, const QString& title, const QString& name);
