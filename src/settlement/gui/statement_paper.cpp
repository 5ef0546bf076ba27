#include "settlement/gui/statement_paper.h"

#include "ui/clock.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>

namespace {

const QColor kHeadShade(232, 236, 242);
constexpr double kLineHeight = 7.5;

// The table's columns: caption and width in millimetres; amounts right-aligned.
struct StatementColumn {
    const char* caption;
    double width;
    bool amount;
};
// The day and the dispatch number are what the customer checks a line by: they are printed
// whole (a number of up to 22 characters: SDIS, the time and a counter of up to four digits),
// the route is cut when it is long.
constexpr StatementColumn kColumns[] = {
    {"번호", 10, false},     {"배차일자", 24, false}, {"배차번호", 46, false},
    {"운송구간", 37, false}, {"공급가액", 23, true},  {"세액", 19, true},
    {"합계", 21, true},
};

QString Won(qint64 amount) {
    return QLocale(QLocale::Korean).toString(amount);
}

void Row(PaperPage& page, double y, const QStringList& texts, bool head) {
    double x = PaperPage::Margin;
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        const StatementColumn& column = kColumns[i];
        const QString& content = texts.value(i);
        if (column.amount && !head) {
            page.cell(x, y, column.width, kLineHeight, QString());
            page.text(page.area(x + 1.5, y, column.width - 3, kLineHeight), content, PaperFont(9),
                      Qt::AlignRight | Qt::AlignVCenter);
        } else {
            page.cell(x, y, column.width, kLineHeight, content, head ? kHeadShade : QColor(),
                      head || i < 2);
        }
        x += column.width;
    }
}

} // namespace

StatementPaper::StatementPaper(QString supplier, QString customer, QString businessNumber,
                               QString period, QList<SettledDispatch> lines)
    : supplier_(std::move(supplier)), customer_(std::move(customer)),
      businessNumber_(std::move(businessNumber)), period_(std::move(period)),
      lines_(std::move(lines)) {}

Paper StatementPaper::paper() const {
    const int pages = std::max<int>(1, (int(lines_.size()) + LinesPerPage - 1) / LinesPerPage);
    const QString printedAt = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    InvoiceAmounts total;
    for (const SettledDispatch& line : lines_) {
        const InvoiceAmounts amounts = line.invoiceAmounts();
        total.supply += amounts.supply;
        total.vat += amounts.vat;
        total.total += amounts.total;
    }
    return Paper(
        Title, pages,
        [supplier = supplier_, customer = customer_, number = businessNumber_, period = period_,
         lines = lines_, printedAt, pages, total](PaperPage& page, int index) {
            page.text(page.area(PaperPage::Margin, PaperPage::Margin, PaperPage::ContentWidth, 14),
                      Title, PaperFont(22, true), Qt::AlignHCenter | Qt::AlignVCenter);
            double y = PaperPage::Margin + 18;
            page.pairs(y, {{QStringLiteral("공급받는자"), customer},
                           {QStringLiteral("사업자번호"), number}});
            y += PaperPage::RowHeight;
            page.pairs(
                y, {{QStringLiteral("공급자"), supplier}, {QStringLiteral("거래기간"), period}});
            y += PaperPage::RowHeight + 4;
            QStringList head;
            for (const StatementColumn& column : kColumns)
                head.append(QString::fromUtf8(column.caption));
            Row(page, y, head, true);
            y += kLineHeight;
            const int first = index * LinesPerPage;
            const int last = std::min<int>(int(lines.size()), first + LinesPerPage);
            for (int at = first; at < last; ++at) {
                const SettledDispatch& line = lines[at];
                const InvoiceAmounts amounts = line.invoiceAmounts();
                Row(page, y,
                    {QString::number(at + 1), line.DISPATCH_DATE.left(10), line.DPID,
                     line.START_POI + QStringLiteral(" → ") + line.END_POI, Won(amounts.supply),
                     Won(amounts.vat), Won(amounts.total)},
                    false);
                y += kLineHeight;
            }
            if (index == pages - 1) {
                Row(page, y,
                    {QString(), QString(), QStringLiteral("합계 %1건").arg(lines.size()), QString(),
                     Won(total.supply), Won(total.vat), Won(total.total)},
                    false);
                y += kLineHeight + 4;
                page.text(page.area(PaperPage::Margin, y, PaperPage::ContentWidth, 7),
                          QStringLiteral("청구금액 합계: %1원 (공급가액 %2원, 세액 %3원)")
                              .arg(Won(total.total), Won(total.supply), Won(total.vat)),
                          PaperFont(11, true), Qt::AlignRight | Qt::AlignVCenter);
            }
            page.text(page.area(PaperPage::Margin, PaperPage::Height - PaperPage::Margin - 6,
                                PaperPage::ContentWidth, 6),
                      QStringLiteral("%1   출력일시 %2   %3 / %4")
                          .arg(supplier, printedAt)
                          .arg(index + 1)
                          .arg(pages),
                      PaperFont(8), Qt::AlignRight | Qt::AlignVCenter);
        });
}
