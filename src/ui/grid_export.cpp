#include "ui/grid_export.h"

#include "platform/failure.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "ui/clock.h"
#include "ui/grid.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

class Workbook {
public:
    explicit Workbook(const QString& path) : path_(QFile::encodeName(path)) {
        book_ = workbook_new(path_.constData());
        if (!book_)
            throw std::runtime_error("the workbook cannot be created");
        sheet_ = workbook_add_worksheet(book_, "Sheet1");
        if (!sheet_)
            throw std::runtime_error("the worksheet cannot be created");
    }
    ~Workbook() {
        if (book_)
            workbook_close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_worksheet* sheet() const { return sheet_; }
    lxw_format* boldFormat() {
        lxw_format* format = workbook_add_format(book_);
        format_set_bold(format);
        return format;
    }
    void close() {
        const lxw_error result = workbook_close(book_);
        book_ = nullptr;
        if (result != LXW_NO_ERROR)
            throw std::runtime_error(lxw_strerror(result));
    }

private:
    QByteArray path_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
};

void Write(lxw_worksheet* sheet, int row, int column, const QString& text, lxw_format* format) {
    const QByteArray utf8 = text.toUtf8();
    const lxw_error result =
        worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                               utf8.constData(), format);
    if (result != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(result));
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

} // namespace

GridExporter::GridExporter(QString folder, Opener opener)
    : folder_(std::move(folder)), opener_(std::move(opener)) {
    if (!opener_)
        opener_ = [](const QString& path) { ShellOpen(path); };
}

QString GridExporter::DefaultFolder() {
    return QDir::temp().filePath(QStringLiteral("DELVARO"));
}

QString GridExporter::exportGrid(const Grid& grid, const QString& title) const {
    try {
        if (!QDir().mkpath(folder_))
            throw std::runtime_error("the export folder cannot be created");
        const QString path = QDir(folder_).filePath(
            QStringLiteral("DELVARO_%1.xlsx")
                .arg(Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss_zzz"))));
        {
            Workbook book(path);
            lxw_worksheet* sheet = book.sheet();
            lxw_format* bold = book.boldFormat();
            Write(sheet, 0, 0, title, bold);
            int target = 0;
            for (int column = 0; column < grid.columnCount(); ++column) {
                if (!grid.column(column).visible)
                    continue;
                QStringList texts{grid.column(column).caption};
                Write(sheet, 1, target, grid.column(column).caption, bold);
                for (int row = 0; row < grid.rowCount(); ++row) {
                    const QString text = grid.displayText(row, column);
                    texts.append(text);
                    Write(sheet, row + 2, target, text, nullptr);
                }
                worksheet_set_column(sheet, static_cast<lxw_col_t>(target),
                                     static_cast<lxw_col_t>(target), ColumnWidth(texts), nullptr);
                ++target;
            }
            book.close();
        }
        opener_(path);
        return path;
    } catch (const std::exception&) {
        Messages::instance().error(QStringLiteral("엑셀 변환 실패"),
                                   QStringLiteral("엑셀로 자료 변환중 오류가 발생하였습니다."));
        return {};
    }
}

void ExportGridToExcel(const Grid& grid, const QString& title) {
    GridExporter().exportGrid(grid, title);
}
