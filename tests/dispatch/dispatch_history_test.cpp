// The dispatch history on the embedded store: the date range with its "z" bound, the car
// number and state filters, the cells, the copy texts and the changes of state.
#include "dispatch/dispatch_history.h"
#include "platform/failure.h"
#include "search_fixture.h"

namespace {

const QDateTime kNow(QDate(2026, 12, 14), QTime(9, 0, 0));

class DispatchHistoryTest : public SearchFixture {
protected:
    QStringList listed(const DispatchHistoryFilter& filter) {
        QStringList keys;
        DispatchHistory(dm->ZQuery1)
            .run(filter, Columns({"ZEVNUM"}),
                 [&](DispatchHistoryRow&& row) { keys.append(row.DPID); });
        keys.sort();
        return keys;
    }
    static DispatchHistoryFilter Range(const QString& from, const QString& to) {
        DispatchHistoryFilter filter;
        filter.dateFrom = from;
        filter.dateTo = to;
        return filter;
    }
    QString stateOf(const QString& dpid) {
        return scalar(QStringLiteral("Select STATUS From SH_DISPATCH Where DPID = '%1'").arg(dpid));
    }
};

TEST_F(DispatchHistoryTest, RangeFiltersAndStates) {
    addDispatch("A", "2026-12-12 23:59:59");
    addDispatch("B", "2026-12-13 00:00:00", "CAR_NO = '서울 80바1234'");
    addDispatch("C", "2026-12-13 23:59:59", "STATUS = '99'");
    addDispatch("D", "2026-12-14 00:00:00");
    addDispatch("E", "2026-12-13 12:00:00", "STATUS = '20'"); // a state this client never writes
    addDispatch("F", "2026-12-13 12:00:00", "STATUS = '60', SUCODE = '07'");

    struct Case {
        const char* name;
        DispatchHistoryFilter filter;
        QStringList expected;
    };
    DispatchHistoryFilter day = Range("2026-12-13", "2026-12-13");
    QList<Case> cases = {{"the whole last day", day, {"B", "C", "E"}}};
    DispatchHistoryFilter blank = day;
    blank.carNumber = " "; // percent, blank, percent
    cases.append({"blank in the car number", blank, {"B"}});
    DispatchHistoryFilter part = day;
    part.carNumber = "80바";
    cases.append({"part of the car number", part, {"B"}});
    for (const auto& [state, expected] : {std::pair<const char*, QStringList>{"50", {"B"}},
                                          {"99", {"C"}},
                                          {"60", {}},
                                          {"90", {}}}) {
        DispatchHistoryFilter f = day;
        f.state = state;
        cases.append({state, f, expected});
    }
    DispatchHistoryFilter other = day;
    other.suCode = "07";
    cases.append({"another company", other, {"F"}});
    cases.append({"two days", Range("2026-12-12", "2026-12-14"), {"A", "B", "C", "D", "E"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(listed(c.filter), c.expected);
    }
}

TEST_F(DispatchHistoryTest, CellsFollowTheLayout) {
    addTruck("T1", "TRK_TYPE = '002', TRK_TON = '011', TR_METHOD = '003', TRK_LENGTH = '9.5'");
    addDispatch("A", "2026-12-13 23:59:59", "WS_EDTDATE = '2026-12-14 08:01:02'");
    const LayoutColumns columns =
        Columns({"DPID", "CLSAWON1", "CLSAWON2", "DISPATCH_DATE", "WS_NEWDATE", "WS_EDTDATE",
                 "TRANS_AMT", "COMM_AMT", "MCLNAME", "CLNAME", "DRIVER_NM", "CLSAUPNO", "TRK_TYPE",
                 "TRK_TON", "TR_METHOD", "TRK_LENGTH", ""},
                {"", "", "", "", "", "", "wdtFloat", "wdtFloat"});
    QList<DispatchHistoryRow> rows;
    const int count = DispatchHistory(dm->ZQuery1)
                          .run(Range("2026-12-13", "2026-12-13"), columns,
                               [&](DispatchHistoryRow&& row) { rows.append(row); });
    ASSERT_EQ(count, 1);
    EXPECT_EQ(rows[0].cells.toList(),
              QStringList({"A", "최과장/02-1234-5679", "정대리/02-1234-5680", "12-13",
                           "12-13 23:59", "12-14 08:01", "150,000", "5,000", "한빛물산", "박기사",
                           "박상철", "135-02-11111", "윙바디", "추레라", "호이스트", "9.5", ""}));
    EXPECT_EQ(rows[0].DPID, "A");
    EXPECT_EQ(rows[0].STATUS, "50");

    EXPECT_THROW(DispatchHistory(dm->ZQuery1)
                     .run(Range("2026-12-13", "2026-12-13"), Columns({"NO_SUCH_FIELD"}),
                          [](DispatchHistoryRow&&) {}),
                 Failure);
}

TEST_F(DispatchHistoryTest, StateChangesOnlyFromTheShownState) {
    addDispatch("A", "2026-12-13 10:00:00");
    DispatchHistory history(dm->ZQuery1);

    DispatchStateChange change = history.changeState("A", "50", "60", kNow, "배차담당");
    EXPECT_TRUE(change.changed);
    EXPECT_EQ(stateOf("A"), "60");
    EXPECT_EQ(scalar("Select START_DATE || '|' || WS_EDTDATE || '|' || WS_EDTUSER From "
                     "SH_DISPATCH Where DPID = 'A'"),
              "2026-12-14 09:00:00|2026-12-14 09:00:00|배차담당");

    // The list still shows "50" but another user moved the dispatch on meanwhile.
    change = history.changeState("A", "50", "99", kNow, "배차담당");
    EXPECT_FALSE(change.changed);
    EXPECT_EQ(change.message, DispatchHistory::ChangedMeanwhile);
    EXPECT_EQ(stateOf("A"), "60");
    EXPECT_EQ(scalar("Select count(*) From SH_DISPATCH Where CANCEL_DATE is not null"), "0");

    change = history.changeState("A", "60", "60", kNow, "");
    EXPECT_FALSE(change.changed);
    EXPECT_EQ(change.message, "이미 [운행시작] 상태입니다.");
    EXPECT_THROW(history.changeState("A", "60", "20", kNow, ""), Failure);

    EXPECT_TRUE(history.changeState("A", "60", "90", kNow, "").changed);
    EXPECT_EQ(scalar("Select FINISH_DATE From SH_DISPATCH Where DPID = 'A'"),
              "2026-12-14 09:00:00");
    EXPECT_FALSE(history.changeState("missing", "50", "99", kNow, "").changed);
}

// Several selected dispatches move in one unit of work: a row another user moved meanwhile,
// and a row whose state does not allow the move, stay and are named; a failing store moves none.
TEST_F(DispatchHistoryTest, SeveralDispatchesMoveTogetherAndTheRefusedAreNamed) {
    for (const char* dpid : {"A", "B", "C", "D"})
        addDispatch(dpid, "2026-12-13 10:00:00");
    execute("Update SH_DISPATCH set STATUS = '60' Where DPID = 'B'"); // another user
    execute("Update SH_DISPATCH set STATUS = '90' Where DPID = 'D'");
    DispatchHistory history(dm->ZQuery1);

    const DispatchStateChanges changes = history.changeStates(
        {{"A", "50"}, {"B", "50"}, {"C", "50"}, {"D", "90"}}, "99", kNow, "배차담당");
    EXPECT_EQ(changes.changed, 2);
    EXPECT_EQ(changes.refusals,
              QStringList({"[B] 다른 사용자가 먼저 배차상태를 변경했습니다. 화면을 다시 조회해 "
                           "주십시오.",
                           "[D] [운행완료] 상태의 배차는 더 이상 상태를 변경할 수 없습니다."}));
    EXPECT_EQ(joined("Select DPID || STATUS From SH_DISPATCH Order by DPID"), "A99|B60|C99|D90");
    EXPECT_EQ(joined("Select DPID From SH_DISPATCH Where CANCEL_DATE = '2026-12-14 09:00:00' "
                     "Order by DPID"),
              "A|C");

    refuseWrites("no_finish", "UPDATE", "SH_DISPATCH", "기록 실패", "NEW.STATUS = '90'");
    execute("Update SH_DISPATCH set STATUS = '60' Where DPID = 'C'");
    EXPECT_THROW(history.changeStates({{"B", "60"}, {"C", "60"}}, "90", kNow, ""), Failure);
    allowWrites("no_finish", "SH_DISPATCH");
    EXPECT_EQ(joined("Select DPID || STATUS From SH_DISPATCH Order by DPID"), "A99|B60|C60|D90");
}

TEST_F(DispatchHistoryTest, OnlyTheMovesEverySelectedStateAllowsAreOffered) {
    struct Case {
        QStringList states;
        QStringList moves;
    };
    for (const Case& c : {Case{{"50"}, {"60", "99"}}, Case{{"50", "60"}, {"99"}},
                          Case{{"60", "60"}, {"90", "99"}}, Case{{"50", "90"}, {}}, Case{{}, {}}}) {
        SCOPED_TRACE(c.states.join(u',').toStdString());
        EXPECT_EQ(DispatchHistory::MovesForAll(c.states), c.moves);
    }
}

// A completed 후불 dispatch's receipt: "인수증 미회수" lists those of any day whose receipt is not
// in, the longest outstanding first, with the days since the trip finished.
TEST_F(DispatchHistoryTest, OutstandingReceiptsAreCompletedPayOnReceiptTripsOfAnyDay) {
    const QString outstanding = "STATUS = '90', ACC_TYPE = '001', RECEIVE_YN = 'N', ";
    addDispatch("OLD", "2026-11-30 08:00:00", outstanding + "FINISH_DATE = '2026-12-01 18:00:00'");
    addDispatch("NEW", "2026-12-13 08:00:00", outstanding + "FINISH_DATE = '2026-12-13 17:00:00'");
    addDispatch("OTHER_CAR", "2026-12-13 08:00:00",
                outstanding + "FINISH_DATE = '2026-12-13 17:00:00', CAR_NO = '서울 80바1234'");
    addDispatch("RECEIVED", "2026-12-13 08:00:00",
                "STATUS = '90', ACC_TYPE = '001', RECEIVE_YN = 'Y', "
                "FINISH_DATE = '2026-12-13 17:00:00'");
    addDispatch("PREPAID", "2026-12-13 08:00:00",
                "STATUS = '90', ACC_TYPE = '002', FINISH_DATE = '2026-12-13 17:00:00'");
    addDispatch("DRIVING", "2026-12-13 08:00:00", "STATUS = '60', ACC_TYPE = '001'");
    addDispatch("OTHER_COMPANY", "2026-12-13 08:00:00", outstanding + "SUCODE = '07'");

    DispatchHistoryFilter filter = Range("2026-12-14", "2026-12-14");
    filter.receiptsOutstanding = true;
    filter.state = "50"; // not applied either
    QList<DispatchHistoryRow> rows;
    DispatchHistory(dm->ZQuery1).run(filter, Columns({"DPID"}), [&](DispatchHistoryRow&& row) {
        rows.append(row);
    });
    QStringList keys, days;
    for (const DispatchHistoryRow& row : rows) {
        keys.append(row.DPID);
        days.append(DispatchHistory::DaysOutstanding(row, kNow.date()));
    }
    EXPECT_EQ(keys.first(), "OLD");
    keys.sort();
    EXPECT_EQ(keys, QStringList({"NEW", "OLD", "OTHER_CAR"}));
    EXPECT_EQ(days, QStringList({"13", "1", "1"}));

    filter.carNumber = "경기";
    QStringList byCar;
    DispatchHistory(dm->ZQuery1).run(filter, Columns({"DPID"}), [&](DispatchHistoryRow&& row) {
        byCar.append(row.DPID);
    });
    EXPECT_EQ(byCar, QStringList({"OLD", "NEW"}));
}

TEST_F(DispatchHistoryTest, ReceiptIsReceivedOnlyForACompletedTripAndTakenBack) {
    addDispatch("A", "2026-12-13 10:00:00", "STATUS = '90', ACC_TYPE = '001'");
    DispatchHistory history(dm->ZQuery1);
    const auto receipt = [this] {
        return scalar("Select RECEIVE_YN || '|' || coalesce(RECEIVE_DATE, '') || '|' || "
                      "coalesce(WS_EDTDATE, '') || '|' || coalesce(WS_EDTUSER, '') From "
                      "SH_DISPATCH Where DPID = 'A'");
    };
    const QString untouched = receipt();

    // Refused before anything is written: as the list shows the row.
    const struct {
        const char* shownState;
        bool shownReceived;
        QString message;
    } refusals[] = {{"50", false, DispatchHistory::ReceiptRefusedForState("50")},
                    {"60", false, DispatchHistory::ReceiptRefusedForState("60")},
                    {"99", false, DispatchHistory::ReceiptRefusedForState("99")},
                    {"90", true, DispatchHistory::ReceiptAlreadyReceived}};
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.shownState);
        const DispatchStateChange change =
            history.receiveReceipt("A", refusal.shownState, refusal.shownReceived, kNow, "u");
        EXPECT_FALSE(change.changed);
        EXPECT_EQ(change.message, refusal.message);
        EXPECT_EQ(receipt(), untouched);
    }
    EXPECT_EQ(DispatchHistory::ReceiptRefusedForState("60"),
              "[운행시작] 상태의 배차는 인수증을 수령할 수 없습니다.\r[운행완료] 배차만 수령할 수 "
              "있습니다.");
    EXPECT_EQ(history.cancelReceipt("A", "90", false, kNow, "u").message,
              DispatchHistory::ReceiptNotReceived);

    EXPECT_TRUE(history.receiveReceipt("A", "90", false, kNow, "배차담당").changed);
    EXPECT_EQ(receipt(), "Y|2026-12-14 09:00:00|2026-12-14 09:00:00|배차담당");
    // A second workstation still shows the receipt outstanding.
    DispatchStateChange change = history.receiveReceipt("A", "90", false, kNow.addSecs(60), "b");
    EXPECT_FALSE(change.changed);
    EXPECT_EQ(change.message, DispatchHistory::ReceiptChangedMeanwhile);
    EXPECT_EQ(receipt(), "Y|2026-12-14 09:00:00|2026-12-14 09:00:00|배차담당");

    const QDateTime later = kNow.addDays(1);
    EXPECT_TRUE(history.cancelReceipt("A", "90", true, later, "취소담당").changed);
    EXPECT_EQ(receipt(), "N||2026-12-15 09:00:00|취소담당");
    change = history.cancelReceipt("A", "90", true, later, "b");
    EXPECT_EQ(change.message, DispatchHistory::ReceiptChangedMeanwhile);

    // The trip was cancelled by another user while the list showed it completed.
    execute("Update SH_DISPATCH set STATUS = '99' Where DPID = 'A'");
    change = history.receiveReceipt("A", "90", false, later, "b");
    EXPECT_FALSE(change.changed);
    EXPECT_EQ(change.message, DispatchHistory::ReceiptChangedMeanwhile);
    EXPECT_EQ(scalar("Select RECEIVE_YN From SH_DISPATCH Where DPID = 'A'"), "N");
}

TEST(DispatchHistoryTexts, CopyTextsAndCount) {
    const LayoutColumns columns = SearchFixture::Columns({"CAR_NO", "DRIVER_NM", "DRV_TEL"});
    const DispatchContact contact =
        DispatchHistory::ContactOfRow({"경기91사5678", "박상철", ""}, columns);
    EXPECT_EQ(contact.businessNumber, ""); // not in the layout
    const std::pair<int, const char*> cases[] = {
        {DispatchHistory::CopyName, "박상철"},
        {DispatchHistory::CopyCarNumber, "경기91사5678"},
        {DispatchHistory::CopyTelephone, ""},
        {DispatchHistory::CopyNameCarTelephone, "박상철 경기91사5678 "},
        {DispatchHistory::CopyCarNameTelephone, "경기91사5678 박상철 "},
        {DispatchHistory::CopyBusinessNumber, ""}};
    for (const auto& [entry, text] : cases)
        EXPECT_EQ(DispatchHistory::CopyText(entry, contact), QString::fromUtf8(text)) << entry;
    EXPECT_EQ(DispatchHistory::CopyText(DispatchHistory::CopyNameCarTelephone,
                                        {"박상철", "010-3000-2000", "경기91사5678", "135"}),
              "박상철 경기91사5678 010-3000-2000");

    EXPECT_EQ(DispatchHistory::CountLabel(0), "건수(0)");
    EXPECT_EQ(DispatchHistory::CountLabel(1234567), "건수(1,234,567)");
}

} // namespace
