#include "settlement/invoice_store.h"

#include "cargo/closed_months.h"
#include "core/column_lengths.h"
#include "core/db_transaction.h"
#include "core/query.h"
#include "platform/failure.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

namespace {

QString StampOf(const QDateTime& now) {
    return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

constexpr int kTaxNoLength = TextColumnLength("SH_DISPATCH", "TAX_NO");
constexpr int kReasonLength = TextColumnLength("SH_DISPATCH", "TAX_CANCEL_REASON");

} // namespace

const QString InvoiceStore::kInvoiceable =
    QStringLiteral("    and d.STATUS = '90' and (d.ACC_TYPE <> '001' or d.RECEIVE_YN = 'Y')");
const QString InvoiceStore::kOfCustomer = QStringLiteral("    and d.CLCODE = :CLCODE");
const QString InvoiceStore::kIssuedOnly = QStringLiteral("    and d.TAX_YN = 'Y'");
const QString InvoiceStore::kNotIssuedOnly = QStringLiteral("    and d.TAX_YN <> 'Y'");

// Only a completed dispatch not issued, whose 후불 receipt is in.
const SqlStatement InvoiceStore::kIssue{
    QStringLiteral("invoice_issue"),
    {QStringLiteral(
         " Update SH_DISPATCH set TAX_YN = 'Y', TAX_NO = :TAX_NO, TAX_DATE = :TAX_DATE,"),
     QStringLiteral(
         "        TAX_USER = :TAX_USER, TAX_STAMP = :TAX_STAMP, TAX_CANCEL_REASON = '',"),
     QStringLiteral("        WS_EDTDATE = :TAX_STAMP, WS_EDTUSER = :TAX_USER"),
     QStringLiteral("  Where DPID = :DPID and TAX_YN <> 'Y' and DEL_YN = 'N' and STATUS = '90'"),
     QStringLiteral("    and (ACC_TYPE <> '001' or RECEIVE_YN = 'Y')")}};

// Only while the dispatch holds the number the list showed.
const SqlStatement InvoiceStore::kCancel{
    QStringLiteral("invoice_cancel"),
    {QStringLiteral(" Update SH_DISPATCH set TAX_YN = 'N', TAX_NO = '', TAX_DATE = '',"),
     QStringLiteral("        TAX_USER = :TAX_USER, TAX_STAMP = :TAX_STAMP,"),
     QStringLiteral("        TAX_CANCEL_REASON = :TAX_CANCEL_REASON,"),
     QStringLiteral("        WS_EDTDATE = :TAX_STAMP, WS_EDTUSER = :TAX_USER"),
     QStringLiteral("  Where DPID = :DPID and TAX_YN = 'Y' and TAX_NO = :SHOWN_NO")}};

QList<SettledDispatch> InvoiceStore::invoices(const SettlementScope& scope,
                                              const InvoiceFilter& filter) {
    return During(QStringLiteral("세금계산서 대상 읽기"), [&] {
        query_.SetSQL(SettlementStore::kDispatches);
        SettlementStore::AddScope(query_, scope);
        query_.AddLine(kInvoiceable);
        if (!filter.clcode.isEmpty()) {
            query_.AddLine(kOfCustomer);
            query_.SetString(QStringLiteral("CLCODE"), filter.clcode);
        }
        if (filter.issued == InvoiceFilter::Issued::Issued)
            query_.AddLine(kIssuedOnly);
        else if (filter.issued == InvoiceFilter::Issued::NotIssued)
            query_.AddLine(kNotIssuedOnly);
        query_.AddLine(SettlementStore::kOrdering);
        query_.Open();
        return SettlementStore::ReadDispatches(query_);
    });
}

std::optional<SettledDispatch> InvoiceStore::load(const QString& dpid) {
    query_.SetSQL(SettlementStore::kDispatch);
    query_.SetString(QStringLiteral("DPID"), dpid);
    query_.Open();
    QList<SettledDispatch> rows = SettlementStore::ReadDispatches(query_);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

const QString InvoiceStore::ApprovalNumberRule = QStringLiteral(
    "승인번호는 숫자 24자리입니다: 8자리-8자리-8자리 (하이픈 없이 붙여 써도 됩니다).");

std::optional<QString> InvoiceStore::CheckMark(const QString& taxNo, const QString& taxDate) {
    if (taxNo.trimmed().isEmpty())
        return QStringLiteral("승인번호를 입력해 주십시오.");
    if (taxNo.size() > kTaxNoLength)
        return QStringLiteral("승인번호는 %1자까지 입력할 수 있습니다.").arg(kTaxNoLength);
    static const QRegularExpression kApprovalNumber(
        QStringLiteral("^([0-9]{8}-[0-9]{8}-[0-9]{8}|[0-9]{24})$"));
    if (!kApprovalNumber.match(taxNo.trimmed()).hasMatch())
        return QStringLiteral("승인번호 [%1]은(는) 전자세금계산서 승인번호가 아닙니다.\r")
                   .arg(taxNo.trimmed()) +
               ApprovalNumberRule;
    const QDate date = QDate::fromString(taxDate, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return QStringLiteral("발행일자 [%1]은(는) 날짜(YYYY-MM-DD)가 아닙니다.").arg(taxDate);
    return std::nullopt;
}

std::optional<QString> InvoiceStore::mark(const InvoiceMark& mark, const QString& stamp,
                                          const QString& user, DbTransaction& unit) {
    if (const std::optional<QString> closed =
            ClosedMonths(query_).holdOpenForDispatch(mark.DPID, unit))
        return closed;
    query_.SetSQL(kIssue);
    query_.SetString(QStringLiteral("TAX_NO"), mark.TAX_NO.trimmed());
    query_.SetString(QStringLiteral("TAX_DATE"), mark.TAX_DATE);
    query_.SetString(QStringLiteral("TAX_USER"), user);
    query_.SetString(QStringLiteral("TAX_STAMP"), stamp);
    query_.SetString(QStringLiteral("DPID"), mark.DPID);
    query_.ExecSQL();
    if (unit.changedRows() != 1)
        return ChangedMeanwhile.arg(mark.DPID);
    return std::nullopt;
}

InvoiceChange InvoiceStore::issue(const QList<SettledDispatch>& listed, const QString& taxNo,
                                  const QString& taxDate, const QDateTime& now,
                                  const QString& user) {
    if (listed.isEmpty())
        return {false, QStringLiteral("발행처리할 배차를 선택해 주십시오.")};
    QSet<QString> customers;
    for (const SettledDispatch& row : listed) {
        if (row.issued())
            return {false, QStringLiteral("배차 [%1]은(는) 이미 발행되었습니다 (승인번호 %2).")
                               .arg(row.DPID, row.TAX_NO)};
        customers.insert(row.CLCODE);
    }
    if (customers.size() > 1)
        return {false, QStringLiteral("거래처가 다른 배차는 한 세금계산서로 발행할 수 없습니다.\r"
                                      "한 거래처의 배차만 선택해 주십시오.")};
    if (const std::optional<QString> refused = CheckMark(taxNo, taxDate))
        return {false, *refused};
    QList<InvoiceMark> marks;
    for (const SettledDispatch& row : listed)
        marks.append({row.DPID, taxNo, taxDate});
    return issueMarks(marks, now, user);
}

InvoiceChange InvoiceStore::issueMarks(const QList<InvoiceMark>& marks, const QDateTime& now,
                                       const QString& user) {
    return During(QStringLiteral("세금계산서 발행처리"), [&] {
        DbTransaction unit(query_.connection());
        const QString stamp = StampOf(now);
        for (const InvoiceMark& each : marks)
            if (const std::optional<QString> refused = mark(each, stamp, user, unit))
                return InvoiceChange{false, *refused};
        unit.commit();
        return InvoiceChange{true, QString()};
    });
}

InvoiceChange InvoiceStore::cancel(const QList<SettledDispatch>& listed, const QString& reason,
                                   const QDateTime& now, const QString& user) {
    if (listed.isEmpty())
        return {false, QStringLiteral("발행취소할 배차를 선택해 주십시오.")};
    for (const SettledDispatch& row : listed)
        if (!row.issued())
            return {false, QStringLiteral("배차 [%1]은(는) 발행되지 않았습니다.").arg(row.DPID)};
    if (reason.trimmed().isEmpty())
        return {false, QStringLiteral("발행취소 사유를 입력해 주십시오.")};
    if (reason.size() > kReasonLength)
        return {false,
                QStringLiteral("발행취소 사유는 %1자까지 입력할 수 있습니다.").arg(kReasonLength)};
    return During(QStringLiteral("세금계산서 발행취소"), [&] {
        DbTransaction unit(query_.connection());
        const QString stamp = StampOf(now);
        for (const SettledDispatch& row : listed) {
            if (const std::optional<QString> closed =
                    ClosedMonths(query_).holdOpenForDispatch(row.DPID, unit))
                return InvoiceChange{false, *closed};
            query_.SetSQL(kCancel);
            query_.SetString(QStringLiteral("TAX_USER"), user);
            query_.SetString(QStringLiteral("TAX_STAMP"), stamp);
            query_.SetString(QStringLiteral("TAX_CANCEL_REASON"), reason.trimmed());
            query_.SetString(QStringLiteral("DPID"), row.DPID);
            query_.SetString(QStringLiteral("SHOWN_NO"), row.TAX_NO);
            query_.ExecSQL();
            if (unit.changedRows() != 1)
                return InvoiceChange{false, ChangedMeanwhile.arg(row.DPID)};
        }
        unit.commit();
        return InvoiceChange{true, QString()};
    });
}
