#include "ui/grid_export.h"

#include "platform/failure.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "ui/grid.h"
#include "ui/private_files.h"
#include "ui/xlsxwriter_functions.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>

namespace {

// The most UTF-16 code units a cell of the spreadsheet holds.
constexpr qsizetype kCellLimit = 32767;
// The most decimals a number format shows; the spreadsheet keeps 15 significant digits.
constexpr int kMostDecimals = 15;

class Workbook {
public:
    // The writer's scratch files go to `scratchFolder`, not to the shared temporary folder.
    Workbook(const QString& path, const QString& scratchFolder)
        : path_(QFile::encodeName(path)), scratch_(QFile::encodeName(scratchFolder)) {
        lxw_workbook_options options = {};
        options.tmpdir = scratch_.data();
        book_ = Xlsx().workbookNewOpt(path_.constData(), &options);
        if (!book_)
            throw Failure(QStringLiteral("%1: 통합 문서를 만들 수 없습니다").arg(path));
        sheet_ = Xlsx().workbookAddWorksheet(book_, "Sheet1");
        if (!sheet_)
            throw Failure(QStringLiteral("%1: 워크시트를 만들 수 없습니다").arg(path));
        bold_ = Xlsx().workbookAddFormat(book_);
        Xlsx().formatSetBold(bold_);
    }
    // A workbook that was not closed is dropped unwritten.
    ~Workbook() {
        if (book_)
            Xlsx().workbookFree(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_worksheet* sheet() const { return sheet_; }
    lxw_format* bold() const { return bold_; }
    // One format per number pattern ("#,##0.0").
    lxw_format* numberFormat(const QString& pattern) {
        lxw_format*& format = numberFormats_[pattern];
        if (!format) {
            format = Xlsx().workbookAddFormat(book_);
            Xlsx().formatSetNumFormat(format, pattern.toUtf8().constData());
        }
        return format;
    }
    // Writes the file.
    void close() {
        const lxw_error result = Xlsx().workbookClose(book_);
        book_ = nullptr;
        if (result != LXW_NO_ERROR)
            throw Failure(QString::fromUtf8(Xlsx().strerror(result)));
    }

private:
    QByteArray path_;
    QByteArray scratch_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* bold_ = nullptr;
    std::map<QString, lxw_format*> numberFormats_;
};

void Check(lxw_error result) {
    if (result != LXW_NO_ERROR)
        throw Failure(QString::fromUtf8(Xlsx().strerror(result)));
}

// The text as a cell holds it: at most kCellLimit UTF-16 code units (as the spreadsheet counts),
// cut before a surrogate pair rather than through it.
QString FitCell(const QString& text) {
    if (text.size() <= kCellLimit)
        return text;
    qsizetype length = kCellLimit;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

void WriteText(lxw_worksheet* sheet, int row, int column, const QString& text, lxw_format* format) {
    Check(Xlsx().worksheetWriteString(sheet, static_cast<lxw_row_t>(row),
                                      static_cast<lxw_col_t>(column),
                                      FitCell(text).toUtf8().constData(), format));
}

enum class NumberCells {
    None,   // text
    Stored, // the stored number ("400000.5"), shown through the column's display format
    Shown,  // the number as the grid shows it ("400,000.5")
};

// Amount and count columns: a display format made of number placeholders (",0") or a number
// data type, and the columns the caller names as holding shown numbers. A date or text format
// leaves the column text.
NumberCells NumberCellsOf(const GridColumn& column, bool shown) {
    if (shown)
        return NumberCells::Shown;
    if (column.displayFormat.contains(u'0') || column.displayFormat.contains(u'#'))
        return NumberCells::Stored;
    for (const char* type : {"wdtFloat", "wdtInteger", "wdtCurrency"}) {
        if (column.dataType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0)
            return NumberCells::Stored;
    }
    return NumberCells::None;
}

// A number as a grid shows it with thousands separators: "80,000", "-1,234.5", ".5".
bool IsShownNumber(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(?=.*[0-9])-?(?:[0-9]{1,3}(?:,[0-9]{3})*|[0-9]+)?(?:\\.[0-9]+)?$"));
    return pattern.match(text).hasMatch();
}

// A stored number as the spreadsheet shows it: the column's thousands separators, and as many
// decimals as the stored value has, so that nothing stored is hidden by rounding.
struct NumberCell {
    double value = 0;
    QString pattern; // "#,##0.0"
    QString shown;   // "400,000.5", for the column's width
};

std::optional<NumberCell> ParseNumber(const GridColumn& column, NumberCells kind,
                                      const QString& text) {
    if (kind == NumberCells::None || (kind == NumberCells::Shown && !IsShownNumber(text)))
        return std::nullopt;
    bool ok = false;
    const double value =
        (kind == NumberCells::Shown ? QString(text).remove(u',') : text).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const QString shortest = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf(u'.');
    const int decimals =
        point < 0 ? 0 : std::min(static_cast<int>(shortest.size() - point - 1), kMostDecimals);
    const bool thousands = kind == NumberCells::Shown || column.displayFormat.contains(u',');
    NumberCell cell;
    cell.value = value;
    cell.pattern = QLatin1String(thousands ? "#,##0" : "0");
    if (decimals > 0)
        cell.pattern += u'.' + QString(decimals, u'0');
    cell.shown = thousands ? QLocale(QLocale::English).toString(value, 'f', decimals)
                           : QString::number(value, 'f', decimals);
    return cell;
}

// Width in the spreadsheet's character units of the widest text.
double ColumnWidth(const QStringList& texts) {
    qsizetype widest = 0;
    for (const QString& text : texts) {
        qsizetype units = 0;
        for (const QChar c : text)
            units += c.unicode() > 0x2e80 ? 2 : 1; // Hangul and CJK take two cells
        widest = std::max(widest, units);
    }
    return std::min<double>(widest + 2, 100);
}

void WriteWorkbook(const Grid& grid, const QString& title, const QList<int>& shownNumbers,
                   const std::vector<int>& rows, const QString& path,
                   const QString& scratchFolder) {
    Workbook book(path, scratchFolder);
    lxw_worksheet* sheet = book.sheet();
    WriteText(sheet, 0, 0, title, book.bold());
    // The columns as the user arranged them: those shown, in the order the title row shows.
    const QHeaderView& header = *grid.horizontalHeader();
    int target = 0;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        if (column < 0 || column >= grid.columnCount() || header.isSectionHidden(column))
            continue;
        const GridColumn& definition = grid.column(column);
        const NumberCells numbers = NumberCellsOf(definition, shownNumbers.contains(column));
        const QString caption = definition.caption.trimmed();
        QStringList texts{caption};
        WriteText(sheet, 1, target, caption, book.bold());
        for (int line = 0; line < static_cast<int>(rows.size()); ++line) {
            const int row = rows[static_cast<size_t>(line)];
            const std::optional<NumberCell> number =
                ParseNumber(definition, numbers, grid.cell(row, column));
            if (number) {
                texts.append(number->shown);
                Check(Xlsx().worksheetWriteNumber(sheet, static_cast<lxw_row_t>(line + 2),
                                                  static_cast<lxw_col_t>(target), number->value,
                                                  book.numberFormat(number->pattern)));
            } else {
                // A joined cell without its second part ends in the blank between them.
                const QString text = grid.displayText(row, column).trimmed();
                texts.append(text);
                WriteText(sheet, line + 2, target, text, nullptr);
            }
        }
        Check(Xlsx().worksheetSetColumn(sheet, static_cast<lxw_col_t>(target),
                                        static_cast<lxw_col_t>(target), ColumnWidth(texts),
                                        nullptr));
        ++target;
    }
    book.close();
}

void WriteRows(const QList<QStringList>& rows, const QString& path, const QString& scratchFolder) {
    Workbook book(path, scratchFolder);
    lxw_worksheet* sheet = book.sheet();
    QList<QStringList> columns;
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows[row].size(); ++column) {
            WriteText(sheet, row, column, rows[row][column], row == 0 ? book.bold() : nullptr);
            if (columns.size() <= column)
                columns.resize(column + 1);
            columns[column].append(rows[row][column].section(u'\n', 0, 0));
        }
    }
    for (int column = 0; column < columns.size(); ++column)
        Check(Xlsx().worksheetSetColumn(sheet, static_cast<lxw_col_t>(column),
                                        static_cast<lxw_col_t>(column),
                                        ColumnWidth(columns[column]), nullptr));
    book.close();
}

} // namespace

GridExporter::GridExporter(QString folder, Opener opener)
    : folder_(std::move(folder)), opener_(std::move(opener)) {
    if (!opener_)
        opener_ = [](const QString& path) { ShellOpenDocument(path); };
}

QString GridExporter::DefaultFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("DELVARO"));
}

QString GridExporter::exportGrid(const Grid& grid, const QString& title,
                                 const QList<int>& shownNumbers, const QString& name,
                                 const std::vector<int>& rows) const {
    std::vector<int> written = rows;
    if (written.empty()) {
        written.resize(static_cast<size_t>(grid.rowCount()));
        std::iota(written.begin(), written.end(), 0);
    }
    return write(name.isEmpty() ? title : name,
                 [&](const QString& path, const QString& scratchFolder) {
                     WriteWorkbook(grid, title, shownNumbers, written, path, scratchFolder);
                 });
}

QString GridExporter::exportRows(const QList<QStringList>& rows, const QString& name) const {
    return write(name, [&](const QString& path, const QString& scratchFolder) {
        WriteRows(rows, path, scratchFolder);
    });
}

QString GridExporter::write(const QString& name, const Writer& writer) const {
    QString path;
    try {
        PreparePrivateFolder(folder_);
        path = CreatePrivateFile(folder_, name, QStringLiteral("xlsx"));
        writer(path, folder_);
    } catch (const std::exception&) {
        // Nothing of a failed export stays behind.
        if (!path.isEmpty())
            QFile::remove(path);
        Messages::instance().error(QStringLiteral("엑셀 변환 실패"),
                                   QStringLiteral("엑셀로 자료 변환중 오류가 발생하였습니다."));
        return {};
    }
    try {
        opener_(path);
    } catch (const std::exception&) {
        // The workbook is whole: the user opens it later with a program of their choice.
        Messages::instance().information(
            QStringLiteral("엑셀 파일을 열 프로그램이 없습니다. 저장한 파일: %1").arg(path));
    }
    return path;
}

QString GridExporter::exportList(const Grid& grid, const QString& title,
                                 const QString& name) const {
    std::vector<int> selected = grid.selectedRows();
    if (selected.size() < 2)
        selected.clear();
    return exportGrid(grid, title, {}, name, selected);
}

void ExportGridToExcel(const Grid& grid, const QString& title, const QString& name) {
    GridExporter().exportList(grid, title, name);
}
