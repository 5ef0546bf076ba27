#include "settlement/invoice_import.h"

#include "cargo/closed_months.h"
#include "dispatch/dispatch_record.h"

#include <QDate>
#include <QHash>

namespace {

QString CellText(const SheetRow& row, int column) {
    return column < 0 || column >= row.cells.size() ? QString() : row.cells[column].text.trimmed();
}

bool IsEmpty(const SheetRow& row) {
    for (const SheetCell& cell : row.cells)
        if (!cell.text.trimmed().isEmpty())
            return false;
    return true;
}

struct TitleRow {
    int index = -1; // in the rows read
    int key = -1;
    int number = -1;
    int date = -1;
};

TitleRow FindTitleRow(const QList<SheetRow>& rows) {
    for (int at = 0; at < rows.size(); ++at) {
        TitleRow title;
        for (int column = 0; column < rows[at].cells.size(); ++column) {
            const QString caption = CellText(rows[at], column);
            if (caption == InvoiceImport::KeyCaption)
                title.key = column;
            else if (caption == InvoiceImport::NumberCaption)
                title.number = column;
            else if (InvoiceImport::DateCaptions.contains(caption))
                title.date = column;
        }
        if (title.key >= 0 && title.number >= 0 && title.date >= 0) {
            title.index = at;
            return title;
        }
    }
    return {};
}

} // namespace

int InvoiceImportCheck::usableCount() const {
    int usable = 0;
    for (const ImportedMark& row : rows)
        usable += row.usable();
    return usable;
}

QList<InvoiceMark> InvoiceImportCheck::usableMarks() const {
    QList<InvoiceMark> marks;
    for (const ImportedMark& row : rows)
        if (row.usable())
            marks.append(row.mark);
    return marks;
}

QString InvoiceImport::DateOf(const QString& text) {
    const QString day = text.trimmed().left(10);
    for (const char* format : {"yyyy-MM-dd", "yyyyMMdd", "yyyy.MM.dd", "yyyy/MM/dd"}) {
        const QDate date = QDate::fromString(day, QLatin1String(format));
        if (date.isValid())
            return date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return {};
}

QString InvoiceImport::problemOf(const InvoiceMark& mark) {
    const std::optional<SettledDispatch> stored = InvoiceStore(query_).load(mark.DPID);
    if (!stored)
        return QStringLiteral("배차번호 [%1]의 배차가 없습니다.").arg(mark.DPID);
    if (stored->issued())
        return stored->TAX_NO == mark.TAX_NO
                   ? QStringLiteral("이미 같은 승인번호로 발행처리된 배차입니다.")
                   : QStringLiteral("이미 승인번호 [%1]로 발행처리된 배차입니다.")
                         .arg(stored->TAX_NO);
    if (stored->STATUS != DispatchRecord::Completed)
        return QStringLiteral("운행완료되지 않은 배차입니다 (%1).")
            .arg(DispatchRecord::StateName(stored->STATUS));
    if (!stored->invoiceable())
        return QStringLiteral("인수증을 받지 않은 후불 배차입니다.");
    const QString month = ClosedMonths::MonthOf(stored->DISPATCH_DATE);
    if (const std::optional<ClosedMonth> closed = ClosedMonths(query_).load(month);
        closed && closed->closed)
        return QStringLiteral("마감된 %1의 배차입니다.").arg(ClosedMonths::MonthName(month));
    return {};
}

InvoiceImportCheck InvoiceImport::check(const QList<SheetRow>& rows) {
    InvoiceImportCheck result;
    const TitleRow title = FindTitleRow(rows);
    if (title.index < 0) {
        result.fileProblem =
            QStringLiteral("\"배차번호\", \"승인번호\", \"발행일자\" 열의 제목이 있는 "
                           "행을 찾지 못했습니다.");
        return result;
    }
    QHash<QString, int> rowOfKey;
    for (int at = title.index + 1; at < rows.size(); ++at) {
        const SheetRow& row = rows[at];
        if (IsEmpty(row))
            continue;
        ImportedMark imported;
        imported.row = row.number;
        imported.mark.DPID = CellText(row, title.key);
        imported.mark.TAX_NO = CellText(row, title.number);
        const QString date = CellText(row, title.date);
        imported.mark.TAX_DATE = DateOf(date);
        if (imported.mark.DPID.isEmpty())
            imported.problem = QStringLiteral("배차번호가 비어 있습니다.");
        else if (rowOfKey.contains(imported.mark.DPID))
            imported.problem = QStringLiteral("%1행과 같은 배차번호입니다.")
                                   .arg(rowOfKey.value(imported.mark.DPID));
        else if (imported.mark.TAX_NO.isEmpty())
            imported.problem = QStringLiteral("승인번호가 비어 있습니다.");
        else if (date.isEmpty())
            imported.problem = QStringLiteral("발행일자가 비어 있습니다.");
        else if (imported.mark.TAX_DATE.isEmpty())
            imported.problem = QStringLiteral("발행일자 [%1]은(는) 날짜가 아닙니다.").arg(date);
        else if (const std::optional<QString> refused =
                     InvoiceStore::CheckMark(imported.mark.TAX_NO, imported.mark.TAX_DATE))
            imported.problem = *refused;
        else
            imported.problem = problemOf(imported.mark);
        if (!imported.mark.DPID.isEmpty() && !rowOfKey.contains(imported.mark.DPID))
            rowOfKey.insert(imported.mark.DPID, row.number);
        result.rows.append(imported);
    }
    return result;
}
