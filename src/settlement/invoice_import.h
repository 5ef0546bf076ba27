#pragma once

#include "settlement/invoice_store.h"
#include "sheet/sheet.h"

#include <QList>
#include <QString>

class Query;

// One row of a file of issued invoices: the mark it asks for, and why it cannot be used (empty
// when it can).
struct ImportedMark {
    int row = 0; // as the file numbers it
    InvoiceMark mark;
    QString problem;

    bool usable() const { return problem.isEmpty(); }
};

// What a file of issued invoices would change: every row read, usable or not.
struct InvoiceImportCheck {
    QString fileProblem; // the file as a whole cannot be used (no title row)
    QList<ImportedMark> rows;

    int usableCount() const;
    int problemCount() const { return int(rows.size()) - usableCount(); }
    QList<InvoiceMark> usableMarks() const;
};

// "가져오기" of 전자세금계산서: a file of issued invoices (the first sheet of a workbook, or CSV)
// whose title row names the columns "배차번호", "승인번호" and "발행일자" (or "작성일자"), in any
// order and anywhere on the sheet (the list's own export, with its title above, reads back). A
// row is usable when its dispatch is one the store holds, completed, a 후불 one with its receipt
// in, not issued yet and not of a closed month, with a number and a real date; the file names
// each dispatch once. Checking changes nothing; the usable marks are then written in one unit
// (InvoiceStore::issueMarks), which checks each row again.
class InvoiceImport {
public:
    static inline const QString KeyCaption = QStringLiteral("배차번호");
    static inline const QString NumberCaption = QStringLiteral("승인번호");
    static inline const QStringList DateCaptions = {QStringLiteral("발행일자"),
                                                    QStringLiteral("작성일자")};

    explicit InvoiceImport(Query& query) : query_(query) {}

    InvoiceImportCheck check(const QList<SheetRow>& rows);

    // A date as files write it ("2027-01-31", "20270131", "2027.01.31", "2027/01/31", or a
    // workbook's date with its time) as "YYYY-MM-DD"; empty when it is no real date.
    static QString DateOf(const QString& text);

private:
    QString problemOf(const InvoiceMark& mark);

    Query& query_;
};
