// The shipper's dispatch journal: its store on the demo service and its window offscreen.
#include "cargo/gui/dispatch_journal_window.h"
#include "cargo/gui/journal_model.h"
#include "cargo/journal_store.h"
#include "cargo_fixture.h"
#include "ui/date_field.h"
#include "ui/grid.h"
#include "ui/grid_export.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"
#include "workbook_rows.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>

namespace {

// A list's texts one a line, as a failing comparison shows them.
std::string Lines(const QStringList& texts) {
    return texts.join(u'\n').toStdString();
}

// The shipper's orders of December: one without a truck, one carried by a dispatch that has
// finished its trip, one whose first truck's dispatch was cancelled and whose second truck was
// dispatched twice, the first time cancelled; and the orders that the journal leaves out.
class DispatchJournal : public CargoFixture {
protected:
    void SetUp() override {
        CargoFixture::SetUp();
        execute("Delete From SH_TREINFO");
        execute("Delete From SH_DISPATCH");
        waiting = addOrder("2026-12-02");
        carried = addOrder("2026-12-03", "배차중", "C000000101",
                           "SU_NAME = '대한주선', SU_TEL = '02-555-0101'");
        redispatched = addOrder("2026-12-04", "배차중", "C000000101",
                                "SU_NAME = '서울주선', SU_TEL = '02-555-0202'");
        addTruck("T-CARRIED", carried);
        addDispatch("D-CARRIED", "T-CARRIED", "90", "0000114640", "경기91사5678", "010-3000-2000",
                    "2026-12-03 09:00:00", "2026-12-03 18:00:00");
        addTruck("T-FIRST", redispatched);
        addDispatch("D-FIRST", "T-FIRST", "99", "0000114639", "서울80바1234", "010-2000-1000",
                    "2026-12-04 08:00:00");
        addTruck("T-SECOND", redispatched);
        addDispatch("D-SECOND-1", "T-SECOND", "99", "0000114640", "경기91사5678", "010-3000-2000",
                    "2026-12-04 09:00:00");
        // Written without car number and telephone: the owner's row gives them.
        addDispatch("D-SECOND-2", "T-SECOND", "60", "0000114641", "", "", "2026-12-04 10:00:00");
        const qint64 otherShipper = addOrder("2026-12-03", "배차중", "C000000999");
        addTruck("T-OTHER", otherShipper);
        addDispatch("D-OTHER", "T-OTHER", "50", "0000114640", "경기91사5678", "010-3000-2000",
                    "2026-12-03 11:00:00");
        addOrder("2026-11-30");
    }

    void addTruck(const QString& trecode, qint64 order) {
        execute(QStringLiteral("Insert into SH_TREINFO (TRECODE, SHCODE, CLCODE, STATUS) "
                               "Values ('%1', '%2', '0000114640', '20')")
                    .arg(trecode)
                    .arg(order));
    }
    void addDispatch(const QString& dpid, const QString& trecode, const QString& status,
                     const QString& owner, const QString& carNo, const QString& phone,
                     const QString& dispatched, const QString& finished = QString()) {
        execute(QStringLiteral("Insert into SH_DISPATCH (DPID, DRV_CLCODE, TRECODE, STATUS, "
                               "DISPATCH_DATE, FINISH_DATE, CAR_NO, DRV_TEL) Values ('%1', '%2', "
                               "'%3', '%4', '%5', %6, '%7', '%8')")
                    .arg(dpid, owner, trecode, status, dispatched,
                         finished.isEmpty() ? QStringLiteral("NULL") : u'\'' + finished + u'\'',
                         carNo, phone));
    }

    OrderSearch december() const {
        OrderSearch search;
        search.shipperCode = "C000000101";
        search.dateFrom = "2026-12-01";
        search.dateTo = "2026-12-31";
        return search;
    }
    // Each row as "order|dispatch|car number|telephone|owner|dispatched|arrived|forwarder".
    QStringList journal(const OrderSearch& search) {
        QStringList rows;
        const int count = JournalStore(dm->ZQuery3).search(search, [&](JournalRow&& kept) {
            QStringList cells;
            for (const char* field : {"ZEVNUM", "DPID", "CAR_NO", "DRV_TEL", "CLNAME",
                                      "DISPATCH_DATE", "FINISH_DATE", "SU_NAME"})
                cells.append(kept.fieldText(QString::fromLatin1(field)));
            rows.append(cells.join(u'|'));
        });
        EXPECT_EQ(count, rows.size());
        return rows;
    }
    QString row(qint64 order, const QString& vehicle) const {
        return QString::number(order) + u'|' + vehicle;
    }

    qint64 waiting = 0;
    qint64 carried = 0;
    qint64 redispatched = 0;
};

TEST_F(DispatchJournal, EachOrderStandsWithTheDispatchThatCarriesItAndNoCancelledOne) {
    EXPECT_EQ(Lines(journal(december())),
              Lines(QStringList({row(waiting, "||||||"),
                                 row(carried, "D-CARRIED|경기91사5678|010-3000-2000|박기사|"
                                              "2026-12-03 09:00:00|2026-12-03 18:00:00|대한주선"),
                                 row(redispatched, "D-SECOND-2|부산85아4321|010-4000-3000|이차주|"
                                                   "2026-12-04 10:00:00||서울주선")})));
}

TEST_F(DispatchJournal, SearchesAndNarrowsOnOrderAndVehicleColumnsAsTheOrderList) {
    struct Case {
        const char* searchField;
        const char* searchText;
        const char* narrowField;
        const char* narrowValue;
        QList<const qint64*> orders;
    };
    const Case cases[] = {
        {"", "무시됨", "", "", {&waiting, &carried, &redispatched}},
        {"SU_NAME", "서울", "", "", {&redispatched}},
        // A row without a forwarder never matches a text search, even an empty one.
        {"SU_NAME", "", "", "", {&carried, &redispatched}},
        {"", "", "CLNAME", "박기사", {&carried}},
        {"", "", "CAR_NO", "부산85아4321", {&redispatched}},
        {"", "", "WSD_STATE", "대기중", {&waiting}},
        {"SU_NAME", "주선", "FINISH_DATE", "2026-12-03 18:00:00", {&carried}},
    };
    for (const Case& c : cases) {
        OrderSearch search = december();
        search.searchField = c.searchField;
        search.searchText = c.searchText;
        search.narrowField = c.narrowField;
        search.narrowValue = c.narrowValue;
        QStringList expected;
        for (const qint64* order : c.orders)
            expected.append(QString::number(*order));
        QStringList found;
        for (const QString& line : journal(search))
            found.append(line.section(u'|', 0, 0));
        EXPECT_EQ(Lines(found), Lines(expected)) << c.searchField << " " << c.narrowField;
    }
}

TEST_F(DispatchJournal, TheWindowListsSearchesNarrowsAndExportsTheJournal) {
    TFrmSH_CARGO_INFO window;
    window.show();
    EXPECT_EQ(window.GDate1->dateText(), "2026-12-13");
    EXPECT_EQ(window.cnt->text(), "건수(0)");
    const QSize area = window.screen()->availableGeometry().size();
    EXPECT_LE(window.width(), std::max(area.width(), window.minimumWidth()));
    EXPECT_LE(window.frameGeometry().height(), area.height());

    window.AdvGlowButton17->click();
    EXPECT_EQ(recorder->texts(), QStringList({"검색할 데이타가 없습니다."}));

    window.GDate1->setDate(QDate(2026, 12, 1));
    window.AllSearchBtn->click();
    EXPECT_EQ(window.cnt->text(), "건수(3)");
    QStringList captions;
    for (int column = 0; column < window.GBASE->columnCount(); ++column)
        if (window.GBASE->column(column).visible)
            captions.append(window.GBASE->column(column).caption);
    EXPECT_EQ(captions,
              QStringList({"순번",   "상차일자", "상태",       "처리시간",     "발주처(화주)",
                           "상차지", "하차지",   "주선사상호", "주선사연락처", "차량번호",
                           "연락처", "차주",     "화주운임",   "지불방식",     "차량",
                           "차종",   "도착",     "중량",       "독차/혼적",    "화물정보"}));
    QStringList cells;
    for (int column = 0; column < 20; ++column)
        cells.append(window.GBASE->cell(1, column));
    EXPECT_EQ(Lines(cells), Lines(QStringList({QString::number(carried),
                                               "2026-12-03",
                                               "배차중",
                                               "2026-12-03 09:00:00",
                                               "한빛물산",
                                               "서울 강서구 ",
                                               "부산 강서구 ",
                                               "대한주선",
                                               "02-555-0101",
                                               "경기91사5678",
                                               "010-3000-2000",
                                               "박기사",
                                               "150000",
                                               "인수증",
                                               "5톤",
                                               "카고",
                                               "2026-12-03 18:00:00",
                                               "0",
                                               "독차",
                                               "긴급/파레트 10개"})));

    // "상세보기" on the owner of the last row keeps that owner's rows.
    window.GBASE->setCurrentCell(2, captions.indexOf("차주"));
    window.AdvGlowButton17->click();
    ASSERT_EQ(window.GBASE->rowCount(), 1);
    EXPECT_EQ(window.GBASE->cell(0, JournalModel::Number), QString::number(redispatched));
    EXPECT_EQ(window.cnt->text(), "건수(1)");

    window.cb_CargoList->selectValue("SU_NAME");
    window.edSearch->setText("대한");
    window.AllSearchBtn->click();
    ASSERT_EQ(window.GBASE->rowCount(), 1);
    QTemporaryDir documents;
    const QString path = GridExporter(documents.path(), [](const QString&) {
                         }).exportGrid(*window.GBASE, window.windowTitle(), {}, "배차일보");
    const QJsonArray rows = WorkbookRows(path);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].toArray().size(), 20) << "the dispatch key is not exported";
    EXPECT_TRUE(rows[2].toArray().contains(QJsonValue("경기91사5678")));
    window.CloseBtn->click();
    EXPECT_FALSE(window.isVisible());
}

// The journal follows the orders' states as the order list does: a reading changes the rows of
// the orders whose state another workstation changed, wherever a sort put them, and marks an
// order deleted meanwhile.
TEST_F(DispatchJournal, TheRowsFollowTheStoredStatesWhereverTheSortPutThem) {
    TFrmSH_CARGO_INFO window;
    window.show();
    window.GDate1->setDate(QDate(2026, 12, 1));
    window.AllSearchBtn->click();
    ASSERT_EQ(window.GBASE->rowCount(), 3);
    window.GBASE->sortBy(JournalModel::Number, Qt::DescendingOrder);
    const auto stateOf = [&window](qint64 order) {
        return window.Rows->text(*window.Rows->rowOfOrder(order), JournalModel::State);
    };
    window.GBASE->setCurrentCell(*window.Rows->rowOfOrder(carried), JournalModel::CarNumber);

    execute(QStringLiteral("Update SH_KUVDSALE Set WSD_STATE = '배차중', SU_NAME = '새주선' "
                           "Where ZEVNUM = %1")
                .arg(waiting));
    execute(QStringLiteral("Delete From SH_KUVDSALE Where ZEVNUM = %1").arg(redispatched));
    window.StateTimerTimer();
    EXPECT_EQ(stateOf(waiting), "배차중");
    EXPECT_EQ(window.Rows->text(*window.Rows->rowOfOrder(waiting), JournalModel::ForwarderName),
              "새주선");
    EXPECT_EQ(stateOf(redispatched), "삭제됨");
    EXPECT_EQ(stateOf(carried), "배차중");
    EXPECT_EQ(window.Rows->listedOrder(window.GBASE->currentRow()).number, carried)
        << "the current row stays on its order";
    EXPECT_EQ(window.GBASE->cell(0, JournalModel::Number), QString::number(redispatched))
        << "the rows keep their places";
}

} // namespace
