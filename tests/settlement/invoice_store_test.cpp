// The invoice list, "발행처리" and "발행취소" each in one unit of work, and the closed months that
// hold a month's dispatches as they were, also against a change from another process.
#include "cargo/closed_months.h"
#include "cargo/order_withdrawal.h"
#include "core/db_transaction.h"
#include "core/query.h"
#include "dispatch/dispatch_history.h"
#include "dispatch/dispatch_store.h"
#include "dispatch/valid_entry.h"
#include "settlement/invoice_store.h"
#include "settlement_fixture.h"
#include "test_backend.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

namespace {

const QDateTime kNow(QDate(2027, 2, 3), QTime(10, 0, 0));

class Invoices : public SettlementFixture {
protected:
    QList<SettledDispatch> listed(const InvoiceFilter& filter = {}) {
        return InvoiceStore(dm->ZQuery1).invoices(Forwarder(), filter);
    }
    SettledDispatch row(const QString& dpid) { return *InvoiceStore(dm->ZQuery1).load(dpid); }
    QString marks(const QString& dpid) {
        return joined(QStringLiteral("Select TAX_YN From SH_DISPATCH Where DPID = '%1' Union All "
                                     "Select ISNULL(TAX_NO, '') From SH_DISPATCH Where DPID = '%1'")
                          .arg(dpid));
    }
};

QStringList Keys(const QList<SettledDispatch>& rows) {
    QStringList keys;
    for (const SettledDispatch& row : rows)
        keys.append(row.DPID);
    return keys;
}

// Completed, and a 후불 one only with its receipt: D02's receipt is out, D03 still on its way.
TEST_F(Invoices, ListCompletedTransportsWhoseReceiptIsIn) {
    EXPECT_EQ(Keys(listed()), QStringList({"D01", "D04"}));
    EXPECT_EQ(Keys(listed({"SC02"})), QStringList({"D04"}));
    const SettledDispatch d04 = listed({"SC02"}).first();
    EXPECT_EQ(d04.invoiceAmounts(), (InvoiceAmounts{80'001, 8'000, 88'001}));
    ASSERT_TRUE(InvoiceStore(dm->ZQuery1)
                    .issue({d04}, "20270203-41000000-00000001", "2027-02-03", kNow, "담당자")
                    .changed);
    EXPECT_EQ(Keys(listed({{}, InvoiceFilter::Issued::Issued})), QStringList({"D04"}));
    EXPECT_EQ(Keys(listed({{}, InvoiceFilter::Issued::NotIssued})), QStringList({"D01"}));
    // A shipper's list holds its own orders' transports.
    EXPECT_EQ(Keys(InvoiceStore(dm->ZQuery1).invoices(Shipper(kShipper), {})),
              QStringList({"D01"}));
}

TEST_F(Invoices, IssueAndCancelRoundTripWithWhoWhenAndWhy) {
    InvoiceStore store(dm->ZQuery1);
    const InvoiceChange issued =
        store.issue({row("D01")}, " 20270203-41000000-00000002 ", "2027-02-03", kNow, "담당자");
    ASSERT_TRUE(issued.changed) << issued.message.toStdString();
    SettledDispatch d01 = row("D01");
    EXPECT_EQ(d01.TAX_YN, "Y");
    EXPECT_EQ(d01.TAX_NO, "20270203-41000000-00000002");
    EXPECT_EQ(d01.TAX_DATE, "2027-02-03");
    EXPECT_EQ(d01.TAX_USER, "담당자");
    EXPECT_EQ(d01.TAX_STAMP, "2027-02-03 10:00:00");

    // A cancel needs its reason, and acts only on the number the list showed.
    EXPECT_FALSE(store.cancel({d01}, "  ", kNow, "담당자").changed);
    SettledDispatch stale = d01;
    stale.TAX_NO = "다른번호";
    EXPECT_FALSE(store.cancel({stale}, "금액 정정", kNow, "담당자").changed);
    EXPECT_EQ(marks("D01"), "Y|20270203-41000000-00000002");

    const InvoiceChange cancelled = store.cancel({d01}, "금액 정정", kNow.addSecs(60), "관리자");
    ASSERT_TRUE(cancelled.changed) << cancelled.message.toStdString();
    d01 = row("D01");
    EXPECT_EQ(d01.TAX_YN, "N");
    EXPECT_EQ(d01.TAX_NO, "");
    EXPECT_EQ(d01.TAX_CANCEL_REASON, "금액 정정");
    EXPECT_EQ(d01.TAX_USER, "관리자");
    EXPECT_EQ(d01.TAX_STAMP, "2027-02-03 10:01:00");
    // Issued again, the reason of the cancel goes.
    ASSERT_TRUE(
        store.issue({d01}, "20270204-41000000-00000003", "2027-02-04", kNow, "담당자").changed);
    EXPECT_EQ(row("D01").TAX_CANCEL_REASON, "");
}

// The marks of several dispatches are one unit: one that another workstation issued meanwhile
// leaves the others unmarked, and the refusal names it.
TEST_F(Invoices, OneRowChangedMeanwhileRefusesTheWholeIssue) {
    InvoiceStore store(dm->ZQuery1);
    execute("Update SH_DISPATCH set STATUS = '90', RECEIVE_YN = 'Y' Where DPID = 'D02'");
    const QList<SettledDispatch> shown = {row("D01"), row("D02")};
    ASSERT_TRUE(
        store.issue({row("D02")}, "20270203-41000000-00000091", "2027-02-03", kNow, "다른사람")
            .changed);
    const InvoiceChange refused =
        store.issue(shown, "20270203-41000000-00000092", "2027-02-03", kNow, "담당자");
    EXPECT_FALSE(refused.changed);
    EXPECT_EQ(refused.message, InvoiceStore::ChangedMeanwhile.arg("D02"));
    EXPECT_EQ(marks("D01"), "N|");
    EXPECT_EQ(marks("D02"), "Y|20270203-41000000-00000091");
}

TEST_F(Invoices, IssueRefusesWhatNoInvoiceTakes) {
    InvoiceStore store(dm->ZQuery1);
    const struct {
        const char* name;
        QList<SettledDispatch> rows;
        QString number;
        QString date;
    } cases[] = {
        {"nothing selected", {}, "202702034100000000000001", "2027-02-03"},
        {"two customers", {row("D01"), row("D04")}, "202702034100000000000001", "2027-02-03"},
        {"no number", {row("D01")}, " ", "2027-02-03"},
        {"no real date", {row("D01")}, "202702034100000000000001", "2027-02-30"},
        {"receipt not in", {row("D02")}, "202702034100000000000001", "2027-02-03"},
        {"trip not completed", {row("D03")}, "202702034100000000000001", "2027-02-03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const InvoiceChange change = store.issue(c.rows, c.number, c.date, kNow, "담당자");
        EXPECT_FALSE(change.changed);
        EXPECT_FALSE(change.message.isEmpty());
    }
    EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH Where TAX_YN = 'Y'"), "0");
}

// Any text passed for an approval number; one of 24 digits, 8-8-8 with or without hyphens, is.
TEST(ApprovalNumber, OnlyTwentyFourDigitsInThreeEightsPass) {
    const struct {
        const char* number;
        bool passes;
    } cases[] = {
        {"20270203-41000000-00000001", true},   {"202702034100000000000001", true},
        {" 20270203-41000000-00000001 ", true}, {"N-1", false},
        {"2027020341000000-00000001", false},   {"20270203-41000000-0000001", false},
        {"20270203-41000000-000000012", false}, {"20270203 41000000 00000001", false},
        {"2027020A-41000000-00000001", false},  {"２０２７０２０３-41000000-00000001", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const std::optional<QString> refused =
            InvoiceStore::CheckMark(QString::fromUtf8(c.number), "2027-02-03");
        EXPECT_EQ(!refused, c.passes);
        if (refused) {
            EXPECT_TRUE(refused->endsWith(InvoiceStore::ApprovalNumberRule));
        }
    }
}

class ClosedMonthsTest : public Invoices {};

// While January is closed, its dispatches keep their state, receipt and invoice marks; February
// goes on; reopened, January changes again. Who closed and reopened, and when, is kept.
TEST_F(ClosedMonthsTest, AClosedMonthRefusesEveryChangeUntilReopened) {
    ClosedMonths months(dm->ZQuery1);
    ASSERT_FALSE(months.close("2027-01", kNow, "마감자"));
    EXPECT_TRUE(months.close("2027-01", kNow, "마감자")->contains("이미 마감"));
    const std::optional<ClosedMonth> closed = months.load("2027-01");
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->closed);
    EXPECT_EQ(closed->CLOSE_USER, "마감자");
    EXPECT_EQ(closed->CLOSE_DATE, "2027-02-03 10:00:00");

    const QString refusal = ClosedMonths::ClosedRefusal("2027-01");
    EXPECT_TRUE(refusal.startsWith("2027년 1월은 마감되었습니다."));
    DispatchHistory history(dm->ZQuery1);
    InvoiceStore invoices(dm->ZQuery1);
    EXPECT_EQ(history.changeState("D03", "60", "90", kNow, "u").message, refusal);
    EXPECT_EQ(history.receiveReceipt("D02", "90", false, kNow, "u").message, refusal);
    EXPECT_EQ(
        invoices.issue({row("D04")}, "202702034100000000000001", "2027-02-03", kNow, "u").message,
        refusal);
    EXPECT_EQ(field("D03", "STATUS"), "60");
    EXPECT_EQ(field("D02", "RECEIVE_YN"), "N");
    EXPECT_EQ(field("D04", "TAX_YN"), "N");
    // February is open.
    EXPECT_TRUE(history.changeState("D07", "90", "90", kNow, "u").message.contains("이미"));
    EXPECT_TRUE(invoices.issue({row("D07")}, "20270203-41000000-00000012", "2027-02-03", kNow, "u")
                    .changed);

    ASSERT_FALSE(months.reopen("2027-01", kNow.addSecs(3600), "재개자"));
    EXPECT_TRUE(months.reopen("2027-01", kNow, "재개자")->contains("마감되지"));
    EXPECT_EQ(months.load("2027-01")->REOPEN_USER, "재개자");
    EXPECT_EQ(months.load("2027-01")->CLOSE_USER, "마감자");
    EXPECT_TRUE(history.changeState("D03", "60", "90", kNow, "u").changed);
    EXPECT_TRUE(
        invoices.issue({row("D04")}, "202702034100000000000001", "2027-02-03", kNow, "u").changed);
    // A cancel of a closed month's mark is refused too.
    ASSERT_FALSE(months.close("2027-01", kNow, "마감자"));
    EXPECT_EQ(invoices.cancel({row("D04")}, "정정", kNow, "u").message, refusal);
    EXPECT_EQ(field("D04", "TAX_YN"), "Y");
}

// Workstation A closes January while workstation B, in another process, completes a January
// trip: B's change waits for A's closing and is then refused, whether the month's row was there
// before (reopened) or is made by the closing.
TEST_F(ClosedMonthsTest, AChangeRacingAClosingWaitsAndIsRefused) {
    for (const bool reopenedBefore : {false, true}) {
        SCOPED_TRACE(reopenedBefore);
        execute("Delete From SH_CLOSED_MONTH");
        if (reopenedBefore)
            execute("Insert into SH_CLOSED_MONTH (CLOSE_MONTH, CLOSED_YN) Values ('2027-01', 'N')");
        QProcess peer;
        peer.start(SETTLEMENT_PEER, {folder.path(), "D03", "60", "90"});
        ASSERT_TRUE(peer.waitForStarted(10000));
        ASSERT_TRUE(peer.waitForReadyRead(20000)) << peer.readAllStandardError().toStdString();
        ASSERT_EQ(peer.readLine().trimmed(), "ready");
        {
            Query& query = dm->ZQuery1;
            DbTransaction unit(dm->KUVCRMDB);
            query.SetSQL(reopenedBefore ? ClosedMonths::kClose : ClosedMonths::kAdd);
            query.SetString("CLOSE_MONTH", "2027-01");
            query.SetString("CLOSED_YN", "Y");
            query.SetString("CLOSE_USER", "마감자");
            query.SetString("CLOSE_DATE", "2027-02-03 10:00:00");
            query.ExecSQL();
            ASSERT_EQ(unit.changedRows(), 1);
            peer.write("go\n");
            ASSERT_TRUE(peer.waitForBytesWritten(10000));
            // On the server the peer's unit is seen waiting for the closing's lock; the
            // embedded store lets it begin only after this unit.
            if (TestsRunOnPostgres()) {
                QElapsedTimer waited;
                waited.start();
                Query waiting(dm->KUVCRMDB);
                waiting.AddLine("Select count(*) From pg_stat_activity Where wait_event_type = "
                                "'Lock' and datname = current_database()");
                int sessions = 0;
                Query fresh(dm->KUVCRMDB);
                // Inside a unit the server keeps the first reading of the sessions.
                fresh.AddLine("Select pg_stat_clear_snapshot()");
                while (sessions == 0 && waited.elapsed() < 20000) {
                    fresh.Open();
                    fresh.Close();
                    waiting.Open();
                    sessions = waiting.Field(0).AsInteger();
                    waiting.Close();
                    if (sessions == 0)
                        QThread::msleep(20);
                }
                ASSERT_EQ(sessions, 1) << "the peer's change did not wait for the closing";
            }
            unit.commit();
        }
        ASSERT_TRUE(peer.waitForFinished(30000));
        EXPECT_EQ(QString::fromUtf8(peer.readAllStandardOutput()).trimmed(),
                  "refused " + ClosedMonths::ClosedRefusal("2027-01"));
        EXPECT_EQ(field("D03", "STATUS"), "60");
    }
}

// "화물취소" would move the order's confirmed dispatch to "99": in a closed month the order, its
// trucks and the dispatch stay as they were.
TEST_F(ClosedMonthsTest, AnOrderWhoseConfirmedDispatchIsOfAClosedMonthIsNotCancelled) {
    const qint64 order =
        scalar("Select SHCODE From SH_TREINFO Where TRECODE = 'TD06'").toLongLong();
    ClosedMonths months(dm->ZQuery1);
    ASSERT_FALSE(months.close("2027-01", kNow, "마감자"));
    const WithdrawalResult refused = OrderWithdrawal(dm->ZQuery1, "화주").cancel(order, kNow);
    EXPECT_EQ(refused.outcome, WithdrawalResult::Outcome::Refused);
    EXPECT_EQ(refused.message, QStringLiteral("화물 %1의 배차 D06: ").arg(order) +
                                   ClosedMonths::ClosedRefusal("2027-01"));
    EXPECT_EQ(orderField(order, "WSD_STATE"), "배차중");
    EXPECT_EQ(field("D06", "STATUS"), "50");
    EXPECT_EQ(scalar("Select DEL_YN From SH_TREINFO Where TRECODE = 'TD06'"), "N");

    ASSERT_FALSE(months.reopen("2027-01", kNow, "재개자"));
    EXPECT_EQ(OrderWithdrawal(dm->ZQuery1, "화주").cancel(order, kNow).outcome,
              WithdrawalResult::Outcome::Done);
    EXPECT_EQ(field("D06", "STATUS"), "99");
}

// A dispatch written while its month is closed would change the month's sums.
TEST_F(ClosedMonthsTest, ANewDispatchOfAClosedMonthIsRefused) {
    execute("Insert into SH_TREINFO (TRECODE, CLCODE, STATUS, ACTIVE_YN, DEL_YN, SHCODE) Values "
            "('T1', '0000114640', '20', 'Y', 'N', '')");
    ClosedMonths months(dm->ZQuery1);
    ASSERT_FALSE(months.close("2027-01", kNow, "마감자"));
    const QDateTime january(QDate(2027, 1, 31), QTime(18, 0, 0));
    qint32 counter = 0;
    const DispatchResult refused =
        DispatchStore(dm->ZQuery1).save(ValidEntry(), {QString(), "배차담당"}, counter, january);
    EXPECT_FALSE(refused.written);
    ASSERT_TRUE(refused.refused);
    EXPECT_EQ(refused.refused->message, ClosedMonths::ClosedToNewDispatches("2027-01"));
    EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH Where TRECODE = 'T1'"), "0");
    // February is open.
    EXPECT_TRUE(DispatchStore(dm->ZQuery1)
                    .save(ValidEntry(), {QString(), "배차담당"}, counter, kNow)
                    .written);
}

} // namespace
