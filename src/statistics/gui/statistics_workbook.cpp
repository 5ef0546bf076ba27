#include "statistics/gui/statistics_workbook.h"

#include "platform/failure.h"
#include "ui/private_files.h"
#include "ui/xlsxwriter_functions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void Check(lxw_error result) {
    if (result != LXW_NO_ERROR)
        throw Failure(QString::fromUtf8(Xlsx().strerror(result)));
}

// The workbook being written; dropped unwritten unless closed.
class Book {
public:
    Book(const QString& path, const QString& scratchFolder)
        : path_(QFile::encodeName(path)), scratch_(QFile::encodeName(scratchFolder)) {
        lxw_workbook_options options = {};
        options.tmpdir = scratch_.data();
        book_ = Xlsx().workbookNewOpt(path_.constData(), &options);
        if (!book_)
            throw Failure(QStringLiteral("%1: 통합 문서를 만들 수 없습니다").arg(path));
        bold_ = Xlsx().workbookAddFormat(book_);
        Xlsx().formatSetBold(bold_);
        number_ = Xlsx().workbookAddFormat(book_);
        Xlsx().formatSetNumFormat(number_, "#,##0");
    }
    ~Book() {
        if (book_)
            Xlsx().workbookFree(book_);
    }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;

    void addSheet(const QString& name, const QString& title, const StatisticsTable& table) {
        lxw_worksheet* sheet = Xlsx().workbookAddWorksheet(book_, name.toUtf8().constData());
        if (!sheet)
            throw Failure(QStringLiteral("워크시트 %1을(를) 만들 수 없습니다").arg(name));
        Check(Xlsx().worksheetWriteString(sheet, 0, 0, title.toUtf8().constData(), bold_));
        for (qsizetype column = 0; column < table.headers.size(); ++column) {
            Check(Xlsx().worksheetWriteString(sheet, 1, static_cast<lxw_col_t>(column),
                                              table.headers[column].toUtf8().constData(), bold_));
            Check(Xlsx().worksheetSetColumn(sheet, static_cast<lxw_col_t>(column),
                                            static_cast<lxw_col_t>(column), 16, nullptr));
        }
        lxw_row_t row = 2;
        for (const QVariantList& cells : table.rows) {
            for (qsizetype column = 0; column < cells.size(); ++column) {
                const QVariant& cell = cells[column];
                const auto at = static_cast<lxw_col_t>(column);
                if (cell.typeId() == QMetaType::QString)
                    Check(Xlsx().worksheetWriteString(
                        sheet, row, at, cell.toString().toUtf8().constData(), nullptr));
                else
                    Check(Xlsx().worksheetWriteNumber(sheet, row, at, cell.toDouble(), number_));
            }
            ++row;
        }
    }
    void close() {
        const lxw_error result = Xlsx().workbookClose(book_);
        book_ = nullptr;
        Check(result);
    }

private:
    QByteArray path_;
    QByteArray scratch_;
    lxw_workbook* book_ = nullptr;
    lxw_format* bold_ = nullptr;
    lxw_format* number_ = nullptr;
};

} // namespace

QString WriteStatisticsWorkbook(const std::vector<StatisticsPage>& pages, const QString& title,
                                const QString& folder) {
    PreparePrivateFolder(folder);
    const QString path = CreatePrivateFile(folder, QStringLiteral("통계"), QStringLiteral("xlsx"));
    try {
        Book book(path, folder);
        for (const StatisticsPage& page : pages)
            book.addSheet(page.caption, title + QStringLiteral(" - ") + page.caption, page.table);
        book.close();
    } catch (...) {
        QFile::remove(path);
        throw;
    }
    return path;
}
