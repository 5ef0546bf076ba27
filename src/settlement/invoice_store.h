#pragma once

#include "core/sql_statement.h"
#include "settlement/settled_dispatch.h"
#include "settlement/settlement_store.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class DbTransaction;
class Query;

// The filters of the invoice list beyond its scope.
struct InvoiceFilter {
    QString clcode; // one billing customer; empty: every one
    enum class Issued { All, Issued, NotIssued } issued = Issued::All;
};

// A dispatch marked issued (or to be marked) with a tax invoice: its key, the invoice's
// approval number and its date.
struct InvoiceMark {
    QString DPID;
    QString TAX_NO;
    QString TAX_DATE; // "YYYY-MM-DD"
};

// What a command on invoice marks did: nothing when refused (the message says why).
struct InvoiceChange {
    bool changed = false;
    QString message;
};

// 전자세금계산서: the transports of a scope that take a tax invoice (completed; a 후불 one only
// once its receipt came back), and their marks TAX_YN, TAX_NO, TAX_DATE with who set or took
// them back (TAX_USER, TAX_STAMP) and why (TAX_CANCEL_REASON), on the query it is given. Every
// command is one unit of work that holds the dispatches' months open and changes each row only
// while it still holds what the list showed; one refused row leaves every row as it was.
class InvoiceStore {
public:
    static const SqlStatement kIssue;
    static const SqlStatement kCancel;
    // Appended to SettlementStore::kDispatches: the transports that take an invoice.
    static const QString kInvoiceable;
    static const QString kOfCustomer;
    static const QString kIssuedOnly;
    static const QString kNotIssuedOnly;

    static inline const QString ChangedMeanwhile = QStringLiteral(
        "배차 [%1]은(는) 다른 사용자가 먼저 변경했거나 발행할 수 없는 상태입니다.\r화면을 다시 "
        "조회해 주십시오.");

    explicit InvoiceStore(Query& query) : query_(query) {}

    QList<SettledDispatch> invoices(const SettlementScope& scope, const InvoiceFilter& filter);
    // The dispatch as settlement reads it; none when the store does not hold it.
    std::optional<SettledDispatch> load(const QString& dpid);

    // "발행처리": marks the listed dispatches issued with one invoice (number and date); they
    // must be of one billing customer and not issued.
    InvoiceChange issue(const QList<SettledDispatch>& listed, const QString& taxNo,
                        const QString& taxDate, const QDateTime& now, const QString& user);
    // The marks of a file of issued invoices, each with its own number and date.
    InvoiceChange issueMarks(const QList<InvoiceMark>& marks, const QDateTime& now,
                             const QString& user);
    // "발행취소": takes the marks of the listed issued dispatches back, with the reason.
    InvoiceChange cancel(const QList<SettledDispatch>& listed, const QString& reason,
                         const QDateTime& now, const QString& user);

    // A Korean e-tax invoice's approval number, as the refusal of another form states it.
    static const QString ApprovalNumberRule;
    // The refusal of an approval number or a date as typed or read; none when both are fine.
    static std::optional<QString> CheckMark(const QString& taxNo, const QString& taxDate);

private:
    // Inside `unit`: marks one dispatch; the refusal when it was not (closed month, changed).
    std::optional<QString> mark(const InvoiceMark& mark, const QString& stamp, const QString& user,
                                DbTransaction& unit);

    Query& query_;
};
