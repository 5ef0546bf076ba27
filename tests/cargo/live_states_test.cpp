// The order list keeps its state cells as the store holds them while another workstation
// changes states: the real main window offscreen, two connections on one service.
#include "cargo/gui/order_list_model.h"
#include "cargo/order_notice.h"
#include "core/local_settings.h"
#include "live_states_fixture.h"
#include "ui/date_field.h"
#include "ui/pick_combo.h"

#include <QDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

using LiveStates = LiveStatesFixture;

const QDate kDay(2026, 12, 13);

TEST_F(LiveStates, AReadingChangesTheStateCellsInPlaceAndKeepsTheView) {
    // No session bus: the notice of the order that turned "배차중" goes nowhere, without a word.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.path("no-bus").toUtf8());
    std::vector<qint64> orders;
    for (int i = 0; i < 80; ++i)
        orders.push_back(addOrder("2026-12-10", i % 4 == 0 ? "배차중" : "대기중"));
    openShown();
    Grid& grid = *window->GBASE;
    grid.setCurrentCell(rowOf(orders[60]), 7);
    QScrollBar& scroll = *grid.verticalScrollBar();
    ASSERT_GT(scroll.maximum(), 20) << "the list must scroll";
    scroll.setValue(scroll.maximum() / 2);
    const int scrolled = scroll.value();
    QStringList listed;
    for (int row = 0; row < grid.rowCount(); ++row)
        listed.append(grid.cell(row, OrderListModel::Number));

    const qint64 turned = orders[10];  // 대기중 → 배차중
    const qint64 waiting = orders[12]; // 배차중 → 대기중
    const qint64 moved = orders[13];   // 대기중 → another state
    const qint64 deleted = orders[20]; // 배차중, deleted by the other workstation
    other->setState(turned, "배차중");
    other->setState(waiting, "대기중");
    other->setState(moved, "운행중");
    other->execute(QStringLiteral("Delete From SH_KUVDSALE Where ZEVNUM = %1").arg(deleted));
    other->execute("INSERT INTO SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE) VALUES ('2026-12-10', "
                   "'배차중', 'C000000101')");
    standAt(QDateTime(kDay, QTime(10, 30, 30)));
    window->StateTimerTimer();

    for (qint64 order : orders) {
        const QString expected =
            order == deleted ? QStringLiteral("삭제됨") : orderField(order, "WSD_STATE");
        EXPECT_EQ(stateCell(order), expected) << order;
        EXPECT_EQ(window->Orders->row(rowOf(order)).order().WSD_STATE, expected)
            << "the order the row keeps, on which commands act: " << order;
    }
    QStringList after;
    for (int row = 0; row < grid.rowCount(); ++row)
        after.append(grid.cell(row, OrderListModel::Number));
    EXPECT_EQ(after, listed) << "rows stay where they were; new orders wait for a search";
    EXPECT_EQ(grid.currentRow(), rowOf(orders[60]));
    EXPECT_EQ(grid.currentColumn(), 7);
    const QModelIndexList selected = grid.selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), rowOf(orders[60]));
    EXPECT_EQ(scroll.value(), scrolled);

    // The new "배차중" flashes, the one back to "대기중" does not.
    window->BlinkCount = 0;
    const auto background = [&grid](int row) {
        return grid.model()->index(row, OrderListModel::State).data(Qt::BackgroundRole);
    };
    EXPECT_EQ(background(rowOf(turned)).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(background(rowOf(waiting)).isValid());

    EXPECT_EQ(window->lb_Refresh->text(), "상태 갱신 10:30:30");
    EXPECT_TRUE(recorder->texts().isEmpty()) << recorder->texts().join('|').toStdString();
}

TEST_F(LiveStates, AFailedReadingSaysSoInTheLabelAndTheNextIntervalRecovers) {
    const qint64 order = addOrder("2026-12-10");
    open();
    EXPECT_EQ(window->lb_Refresh->text(), "상태 갱신 10:30:00") << "the search read the states";
    other->execute("ALTER TABLE SH_KUVDSALE RENAME TO SH_KUVDSALE_AWAY");
    standAt(QDateTime(kDay, QTime(10, 30, 30)));
    window->StateTimerTimer();
    EXPECT_EQ(window->lb_Refresh->text(), "상태 갱신 실패 10:30:30");
    EXPECT_FALSE(window->lb_Refresh->toolTip().isEmpty()) << "the store's own message";
    EXPECT_TRUE(recorder->texts().isEmpty()) << "no box for a reading nobody asked for";
    EXPECT_TRUE(window->StateTimer->isActive()) << "the next interval tries again";
    EXPECT_EQ(stateCell(order), "대기중");

    other->execute("ALTER TABLE SH_KUVDSALE_AWAY RENAME TO SH_KUVDSALE");
    other->setState(order, "배차중");
    standAt(QDateTime(kDay, QTime(10, 31, 0)));
    window->StateTimerTimer();
    EXPECT_EQ(window->lb_Refresh->text(), "상태 갱신 10:31:00");
    EXPECT_TRUE(window->lb_Refresh->toolTip().isEmpty());
    EXPECT_EQ(stateCell(order), "배차중");
}

// A deleted order stayed listed as "대기중", and a posted order showed no forwarder until the
// next search: the reading marks the one and brings the forwarder's columns with the state.
TEST_F(LiveStates, AReadingMarksADeletedOrderAndBringsTheForwarderWithTheState) {
    const qint64 posted = addOrder("2026-12-10");
    const qint64 cancelled = addOrder("2026-12-10", "배차중", "C000000101",
                                      "SU_NAME = '빠른주선', SU_TEL = '02-555-0101', "
                                      "SU_SelectTime = '2026-12-10 09:00:00'");
    const qint64 deleted = addOrder("2026-12-10");
    open();
    other->execute(QStringLiteral("Update SH_KUVDSALE set WSD_STATE = '배차중', SU_NAME = "
                                  "'새주선', SU_TEL = '031-222-3333', SU_SelectTime = "
                                  "'2026-12-13 10:15:00' Where ZEVNUM = %1")
                       .arg(posted));
    other->execute(QStringLiteral("Update SH_KUVDSALE set WSD_STATE = '대기중', SU_NAME = '', "
                                  "SU_TEL = '', SU_SelectTime = '' Where ZEVNUM = %1")
                       .arg(cancelled));
    other->execute(QStringLiteral("Delete From SH_KUVDSALE Where ZEVNUM = %1").arg(deleted));
    window->StateTimerTimer();

    Grid& grid = *window->GBASE;
    const auto rowCells = [&grid](int row) {
        QStringList cells;
        for (int column = 0; column < grid.columnCount(); ++column)
            cells << grid.cell(row, column);
        return cells;
    };
    EXPECT_EQ(stateCell(deleted), "삭제됨");
    EXPECT_EQ(grid.rowCount(), 3) << "the deleted order's row stays where it was, marked";
    EXPECT_EQ(grid.cell(rowOf(posted), 19), "새주선");
    EXPECT_EQ(grid.cell(rowOf(cancelled), 19), "");
    const QStringList postedRow = rowCells(rowOf(posted));
    const QStringList cancelledRow = rowCells(rowOf(cancelled));
    window->AllSearchBtnClick();
    EXPECT_EQ(rowCells(rowOf(posted)), postedRow) << "as a search lists it";
    EXPECT_EQ(rowCells(rowOf(cancelled)), cancelledRow) << "as a search lists it";
    EXPECT_EQ(rowOf(deleted), -1);
}

// Rows that go (a deleted order, a new search) move the orders below them: a reading after that
// finds each order in its new row.
TEST_F(LiveStates, AReadingAfterTheRowsChangedFindsEachOrderInItsRow) {
    struct Case {
        const char* name;
        void (*change)(TFrmSH_CARGO& list, int firstRow);
    };
    for (const Case& c :
         {Case{"화물삭제 of the first row",
               [](TFrmSH_CARGO&list, int firstRow) {
                   list.GBASE->setCurrentCell(firstRow, OrderListModel::Number);
                   list.AdvGlowButton2Click();
               }},
          Case{"a search that no longer finds the first order", [](TFrmSH_CARGO&list, int) {
                   list.GDate1->setDateText("2026-12-02");
                   list.AllSearchBtnClick();
               }}}) {
        execute("Delete From SH_KUVDSALE");
        const qint64 first = addOrder("2026-12-01");
        std::vector<qint64> orders;
        for (int i = 0; i < 5; ++i)
            orders.push_back(addOrder("2026-12-10"));
        open();
        window->StateTimerTimer(); // the reader now knows the rows
        c.change(*window, rowOf(first));
        ASSERT_EQ(rowOf(first), -1) << c.name;
        other->setState(orders[2], "배차중");
        window->StateTimerTimer();
        for (qint64 order : orders)
            EXPECT_EQ(stateCell(order), order == orders[2] ? "배차중" : "대기중") << c.name;
    }
}

// A list longer than one run of keys is read through the shipper and dates of its search, in one
// statement. Every order it lists follows the store; the orders of that range that its text
// search left out, and other shippers' and other months' orders, never come into it.
TEST_F(LiveStates, ALongListIsReadThroughTheShipperAndDatesOfItsSearch) {
    const int listedCount = OrderStore::kStateKeys + 5;
    execute(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE, WSD_LoadArea) SELECT "
                "'2026-12-10', '대기중', 'C000000101', '서울 강서구 ' || i FROM n")
                .arg(listedCount));
    execute("INSERT INTO SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE, WSD_LoadArea) VALUES "
            "('2026-12-10', '대기중', 'C000000101', '대전 유성구')");
    const qint64 leftOutByText = lastOrder();
    const qint64 otherShipper = addOrder("2026-12-10", "대기중", "C000000999");
    const qint64 otherMonth = addOrder("2026-10-10");
    open();
    window->cb_CargoList->setCurrentIndex(3); // 상차지
    window->edSearch->setText("서울");
    window->AllSearchBtnClick();
    ASSERT_EQ(window->GBASE->rowCount(), listedCount);

    other->execute("Update SH_KUVDSALE set WSD_STATE = '배차중'");
    window->StateTimerTimer();

    EXPECT_EQ(window->GBASE->rowCount(), listedCount);
    for (int row = 0; row < listedCount; ++row)
        ASSERT_EQ(window->GBASE->cell(row, OrderListModel::State), "배차중") << "row " << row;
    for (const qint64 order : {leftOutByText, otherShipper, otherMonth})
        EXPECT_EQ(rowOf(order), -1) << order;
    EXPECT_FALSE(window->lb_Refresh->text().contains("실패"))
        << window->lb_Refresh->toolTip().toStdString();
}

// The user may be working on an order of the list in a dialog of the window: its rows stay as
// the dialog was opened over them until it closes.
TEST_F(LiveStates, NoReadingUnderADialogOfTheWindow) {
    const qint64 order = addOrder("2026-12-10");
    open();
    other->setState(order, "배차중");
    QDialog dialog(window.get());
    dialog.setModal(true);
    dialog.show();
    standAt(QDateTime(kDay, QTime(10, 30, 30)));
    window->StateTimerTimer();
    EXPECT_EQ(stateCell(order), "대기중");
    EXPECT_EQ(window->lb_Refresh->text(), "상태 갱신 10:30:00");
    dialog.hide();
    window->StateTimerTimer();
    EXPECT_EQ(stateCell(order), "배차중");
    EXPECT_EQ(window->lb_Refresh->text(), "상태 갱신 10:30:30");
}

TEST_F(LiveStates, TheIntervalIsALocalSettingAndZeroMeansNoTimer) {
    addOrder("2026-12-10");
    struct Case {
        const char* stored;
        int seconds;
    };
    for (const Case& c : {Case{"", 30}, Case{"10", 10}, Case{"0", 0}, Case{"-5", 0}, Case{"열", 30},
                          Case{"99999999", 24 * 60 * 60}}) {
        VarSaveWriteString("STATE_REFRESH", c.stored);
        open();
        window->AllSearchBtnClick();
        EXPECT_EQ(window->StateSeconds, c.seconds) << c.stored;
        EXPECT_EQ(window->StateTimer->isActive(), c.seconds > 0) << c.stored;
        if (c.seconds > 0) {
            EXPECT_EQ(window->StateTimer->interval(), c.seconds * 1000) << c.stored;
        }
        EXPECT_EQ(window->lb_Refresh->isVisibleTo(window.get()), c.seconds > 0) << c.stored;
    }
}

CargoOrder PlacedOrder(qint64 number, const QString& load, const QString& waypoint) {
    CargoOrder order = TestOrder("2026-12-10");
    order.ZEVNUM = number;
    order.WSD_LoadArea = load;
    order.WSD_LoadArea2 = waypoint;
    return order;
}

TEST(DispatchingNotice, NamesEachOrderWithItsPlacesAndScheduleUpToFiveLines) {
    const QString first = "화물 1: 서울 강서구 경유1 → 부산 강서구, 상차 2026-12-10 지금-오전1시, "
                          "하차 당착-오전1시";
    std::vector<CargoOrder> orders;
    orders.push_back(PlacedOrder(1, "서울 강서구", "경유1"));
    for (int number = 2; number <= 7; ++number)
        orders.push_back(PlacedOrder(number, QStringLiteral("인천 %1").arg(number), QString()));
    struct Case {
        size_t orders;
        QString summary;
        int lines;
        QString last;
    };
    for (const Case& c :
         {Case{1, "화물 1 배차중", 1, first},
          Case{2, "화물 2건 배차중", 2,
               "화물 2: 인천 2 → 부산 강서구, 상차 2026-12-10 지금-오전1시, 하차 당착-오전1시"},
          Case{5, "화물 5건 배차중", 5,
               "화물 5: 인천 5 → 부산 강서구, 상차 2026-12-10 지금-오전1시, 하차 당착-오전1시"},
          Case{7, "화물 7건 배차중", 6, "외 2건"}}) {
        const OrderNotice notice = DispatchingNotice(std::span(orders).first(c.orders));
        EXPECT_EQ(notice.summary, c.summary);
        const QStringList lines = notice.body.split(u'\n');
        EXPECT_EQ(lines.size(), c.lines) << c.orders;
        EXPECT_EQ(lines.first(), first) << c.orders;
        EXPECT_EQ(lines.last(), c.last) << c.orders;
    }
}

} // namespace
