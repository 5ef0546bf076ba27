// The forwarder cargo window, offscreen, against the embedded demo store.
#include "cargo/cargo_fixture.h"
#include "combo_names.h"
#include "dispatch/forwarder_cargo_search.h"
#include "dispatch/gui/forwarder_cargo_model.h"
#include "dispatch/gui/forwarder_cargo_window.h"
#include "dispatch/truck_posting.h"
#include "ui/date_field.h"
#include "ui/grid.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"
#include "workbook_rows.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

class ForwarderCargo : public CargoFixture {
protected:
    void SetUp() override {
        CargoFixture::SetUp();
        execute("Delete From SH_TREINFO");
    }
    void TearDown() override {
        window.reset();
        CargoFixture::TearDown();
    }
    void open() {
        window = std::make_unique<TFrmJU_CARGO_INFO>();
        window->show();
    }
    void search(const QString& place, const QString& text) {
        ASSERT_TRUE(window->cb_CargoList->selectValue(place)) << place.toStdString();
        window->edSearch->setText(text);
        window->AllSearchBtn->click();
    }
    QStringList column(int index) {
        QStringList cells;
        for (int row = 0; row < window->GBASE->rowCount(); ++row)
            cells.append(window->GBASE->cell(row, index));
        return cells;
    }
    int rowOf(qint64 order) {
        return static_cast<int>(
            column(ForwarderCargoModel::Number).indexOf(QString::number(order)));
    }
    QStringList orders() {
        QStringList numbers = column(ForwarderCargoModel::Number);
        numbers.sort();
        return numbers;
    }
    static QStringList Numbers(std::initializer_list<qint64> numbers) {
        QStringList texts;
        for (qint64 number : numbers)
            texts.append(QString::number(number));
        texts.sort();
        return texts;
    }
    int selectedRow() {
        const QModelIndexList rows = window->GBASE->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }

    std::unique_ptr<TFrmJU_CARGO_INFO> window;
};

TEST_F(ForwarderCargo, ThePlaceListIsNamedByItsLabelNotItsEntry) {
    open();
    EXPECT_EQ(ComboNameFaults(*window), "");
}

TEST_F(ForwarderCargo, ShowingSetsTheRangeAndThePlaceAndSearchesNothing) {
    addOrder("2026-12-02");
    window = std::make_unique<TFrmJU_CARGO_INFO>();
    window->cb_CargoList->setCurrentIndex(2);
    window->show();
    EXPECT_EQ(window->windowTitle(), "주선사화물정보검색");
    EXPECT_EQ(window->GDate1->dateText(), "2026-12-01");
    EXPECT_EQ(window->Gdate2->dateText(), "2026-12-13");
    EXPECT_EQ(window->cb_CargoList->currentText(), "전체");
    EXPECT_EQ(window->cb_CargoList->items(), QStringList({"전체", "상차지  ", "하차지  "}));
    EXPECT_EQ(window->cb_CargoList->values(),
              QStringList({"전체", "WSD_LOADAREA", "WSD_QUITAREA"}));
    EXPECT_EQ(window->GBASE->rowCount(), 0);
    EXPECT_EQ(window->cnt->text(), "건수()");
    EXPECT_EQ(window->lb_View->text(), ".");
    EXPECT_EQ(window->focusWidget(), window->edSearch);

    const QStringList titles = {"등록",       "상차일자",  "처리시간",   "발주처(화주)", "연락처",
                                "처리상태",   "상차일시",  "하차일시",   "상차지",       "하차지",
                                "화주운임",   "결재방식",  "상하차방법", "차종",         "톤수",
                                "대수",       "중량",      "혼적여부",   "화물정보",     "화주코드",
                                "상차일구분", "하차일구분"};
    ASSERT_EQ(window->GBASE->columnCount(), titles.size());
    for (int c = 0; c < titles.size(); ++c) {
        EXPECT_EQ(window->GBASE->column(c).caption, titles[c]);
        EXPECT_EQ(window->GBASE->isColumnHidden(c), c == 19) << c;
    }
    EXPECT_EQ(window->GBASE->column(ForwarderCargoModel::SelectTime).titleFontColor,
              QColor(Qt::red));

    const QStringList fields = {
        "Zevnum",    "WSD_DATE",       "SU_SelectTime",  "CU_NAME",      "WSD_LoadArea_Tel",
        "WSD_STATE", "WSD_Load_Gubun", "WSD_Quit_Gubun", "WSD_LoadArea", "WSD_QuitArea",
        "WSD_AMT",   "WSD_ACCType",    "WSD_Gubun2",     "WSD_CarType",  "WSD_TonQty",
        "WSD_CNT",   "WSD_Weight",     "WSD_Gubun",      "WSD_BIGO",     "CU_CODE"};
    ASSERT_EQ(window->ColumnFields.size(), 101);
    EXPECT_EQ(window->ColumnFields.mid(0, 20), fields);
    for (int c = 20; c < 101; ++c)
        EXPECT_TRUE(window->ColumnFields[c].isEmpty()) << c;
}

TEST_F(ForwarderCargo, ListsTheOrdersOfEveryShipperInTheRange) {
    const qint64 shared = addOrder("2026-12-05", "배차중", "C000000101",
                                   "WSD_Gubun = '혼적', WSD_Width = '3m', SU_SelectTime = "
                                   "'2026-12-05 11:00:00', WSD_Load_Time = '오후3시30분'");
    const qint64 other = addOrder("2026-12-13", "대기중", "C000000999");
    addOrder("2026-11-30");
    addOrder("2026-12-14");
    open();
    window->AllSearchBtn->click();
    EXPECT_EQ(orders(), Numbers({shared, other}));
    EXPECT_EQ(window->cnt->text(), "건수(2)");
    const int row = rowOf(shared);
    const QStringList expected = {QString::number(shared),
                                  "2026-12-05",
                                  "2026-12-05 11:00:00",
                                  "한빛물산",
                                  "02-1234-5678",
                                  "배차중",
                                  "지금-오후3시30분",
                                  "당착-오전1시",
                                  "서울 강서구",
                                  "부산 강서구",
                                  "150000",
                                  "인수증",
                                  "긴급",
                                  "카고",
                                  "5톤",
                                  "1",
                                  "0",
                                  "혼적-3m",
                                  "긴급/파레트 10개",
                                  "C000000101",
                                  "",
                                  ""};
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(window->GBASE->cell(row, c), expected[c]) << c;
    EXPECT_EQ(window->GBASE->displayText(row, ForwarderCargoModel::Charge), "150,000");
    EXPECT_EQ(selectedRow(), 0) << "the row a command acts on stands selected";
}

TEST_F(ForwarderCargo, PlaceFilter) {
    const qint64 seoul = addOrder("2026-12-02");
    const qint64 incheon =
        addOrder("2026-12-03", "대기중", "C000000101", "WSD_LoadArea = '인천 남동구'");
    const qint64 blank = addOrder("2026-12-04", "대기중", "C000000101", "WSD_LoadArea = ''");
    const qint64 missing = addOrder("2026-12-05", "대기중", "C000000101", "WSD_LoadArea = NULL");
    open();
    const struct {
        const char* place;
        const char* text;
        QStringList rows;
    } cases[] = {
        {"전체", "아무말", Numbers({seoul, incheon, blank, missing})},
        // An empty text matches every loading place, even an empty one, but not a missing one.
        {"WSD_LOADAREA", "", Numbers({seoul, incheon, blank})},
        {"WSD_LOADAREA", "인천", Numbers({incheon})},
        {"WSD_QUITAREA", "부산", Numbers({seoul, incheon, blank, missing})},
        {"WSD_QUITAREA", "인천", {}},
    };
    for (const auto& c : cases) {
        search(c.place, c.text);
        EXPECT_EQ(orders(), c.rows) << c.place << " " << c.text;
        EXPECT_EQ(window->cnt->text(), QStringLiteral("건수(%1)").arg(c.rows.size()));
    }
}

TEST_F(ForwarderCargo, NarrowDown) {
    open();
    window->AdvGlowButton17->click();
    EXPECT_EQ(recorder->texts(), QStringList{"검색할 데이타가 없습니다."});
    EXPECT_EQ(window->cnt->text(), "건수()") << "no search ran";

    const qint64 waiting = addOrder("2026-12-02");
    const qint64 dispatching = addOrder("2026-12-03", "배차중");
    const qint64 foreign =
        addOrder("2026-12-04", "대기중", "C000000999",
                 "WSD_LoadArea = '인천 남동구', WSD_Load_Gubun = '내일', WSD_BIGO = '냉동 식품', "
                 "WSD_Gubun = '혼적'");
    const struct {
        qint64 order;
        int column;
        QStringList rows;
    } cases[] = {
        {waiting, 5, Numbers({waiting, foreign})}, // 처리상태
        {dispatching, 5, Numbers({dispatching})},
        {foreign, 3, Numbers({waiting, dispatching, foreign})}, // same shipper name
        {foreign, 6, Numbers({foreign})},                       // 상차일시: its loading day
        {waiting, 6, Numbers({waiting, dispatching})},
        {foreign, 17, Numbers({foreign})}, // 혼적여부: "혼적-1m"
        {foreign, 18, Numbers({foreign})}, // 화물정보: the cargo text
        {waiting, 18, Numbers({waiting, dispatching})},
        {waiting, 20, Numbers({waiting, dispatching, foreign})}, // no field: no narrowing
    };
    for (const auto& c : cases) {
        window->AllSearchBtn->click();
        window->GBASE->setCurrentCell(rowOf(c.order), c.column);
        window->AdvGlowButton17->click();
        EXPECT_EQ(orders(), c.rows) << c.order << " " << c.column;
    }

    // The place filter of the bar stays in force.
    search("WSD_LOADAREA", "서울");
    window->GBASE->setCurrentCell(rowOf(waiting), 5);
    window->AdvGlowButton17->click();
    EXPECT_EQ(orders(), Numbers({waiting}));
    EXPECT_EQ(recorder->texts().size(), 1);
}

// "상세보기" on a joined column whose field behind it is empty used to list every order.
TEST_F(ForwarderCargo, NarrowingOnAJoinedColumnWithAnEmptyFieldListsTheEmptyOnes) {
    open();
    const qint64 filled = addOrder("2026-12-02");
    const qint64 blank = addOrder("2026-12-03", "대기중", "C000000101",
                                  "WSD_BIGO = '', WSD_Load_Gubun = '', WSD_Gubun = ''");
    const qint64 missing = addOrder("2026-12-04", "대기중", "C000000101",
                                    "WSD_BIGO = NULL, WSD_Load_Gubun = NULL, WSD_Gubun = NULL");
    const struct {
        qint64 order;
        int column;
        QStringList rows;
    } cases[] = {
        {blank, 18, Numbers({blank, missing})}, // 화물정보 without a cargo text
        {missing, 18, Numbers({blank, missing})},
        {blank, 6, Numbers({blank, missing})},  // 상차일시 without a loading day
        {blank, 17, Numbers({blank, missing})}, // 혼적여부 without a load kind
        {filled, 18, Numbers({filled})},
    };
    for (const auto& c : cases) {
        window->AllSearchBtn->click();
        ASSERT_EQ(window->GBASE->rowCount(), 3);
        window->GBASE->setCurrentCell(rowOf(c.order), c.column);
        window->AdvGlowButton17->click();
        EXPECT_EQ(orders(), c.rows) << c.order << " " << c.column;
    }
}

TEST_F(ForwarderCargo, AFailingSearchShowsTheStoresMessage) {
    addOrder("2026-12-02");
    open();
    execute("Alter Table SH_KUVDSALE Rename To SH_KUVDSALE_OLD");
    window->AllSearchBtn->click();
    ASSERT_EQ(recorder->shown().size(), 1);
    EXPECT_TRUE(recorder->texts().first().contains("SH_KUVDSALE", Qt::CaseInsensitive))
        << recorder->texts().first().toStdString();
    EXPECT_EQ(window->GBASE->rowCount(), 0);
    execute("Alter Table SH_KUVDSALE_OLD Rename To SH_KUVDSALE");
}

TEST_F(ForwarderCargo, ClickShowsTitleAndText) {
    addOrder("2026-12-02");
    open();
    window->AllSearchBtn->click();
    const QRect cell = window->GBASE->visualRect(window->GBASE->model()->index(0, 13));
    QTest::mouseClick(window->GBASE->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(window->lb_View->text(), "차종 : 카고");
    EXPECT_EQ(selectedRow(), 0);
    window->AllSearchBtn->click();
    EXPECT_EQ(window->lb_View->text(), ".") << "a new list clears the shown cell";
}

TEST_F(ForwarderCargo, FontButtons) {
    open();
    Grid* grid = window->GBASE;
    auto expectFont = [grid](int size, int rowHeight, const char* step) {
        EXPECT_EQ(grid->font().pointSize(), size) << step;
        EXPECT_EQ(grid->font().family(), "맑은 고딕") << step;
        EXPECT_EQ(grid->horizontalHeader()->font().pointSize(), size) << step;
        EXPECT_EQ(grid->horizontalHeader()->font().family(), "맑은 고딕") << step;
        EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), rowHeight) << step;
    };
    expectFont(9, 20, "as designed");
    window->AdvGlowButton3->click();
    expectFont(9, 20, "smaller at 9");
    for (int press = 1; press <= 3; ++press)
        window->AdvGlowButton2->click();
    expectFont(12, 23, "three times larger");
    EXPECT_GE(grid->horizontalHeader()->height(), QFontMetrics(grid->font()).height())
        << "titles are not cut";
    EXPECT_EQ(grid->columnWidth(5), grid->column(5).width * 12 / 9) << "columns widen with it";
    window->AllSearchBtn->click();
    EXPECT_EQ(grid->columnWidth(5), grid->column(5).width * 12 / 9) << "and stay so";
    window->AdvGlowButton3->click();
    expectFont(11, 22, "smaller");
    window->AdvGlowButton3->click();
    window->AdvGlowButton3->click();
    expectFont(9, 20, "smaller from 10");
    window->AdvGlowButton2->click();
    window->AdvGlowButton2->click();
    window->AdvGlowButton1->click();
    expectFont(9, 20, "back to the design");
}

TEST_F(ForwarderCargo, ExportWritesTheListUnderItsTitle) {
    const qint64 order = addOrder("2026-12-02");
    open();
    window->AllSearchBtn->click();
    QTemporaryDir scratch;
    const QString exportFolder = scratch.filePath("export");
    QString shown;
    window->RealExcel1 =
        GridExporter(exportFolder, [&shown](const QString& path) { shown = path; });
    window->ExcelBtn->click();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(recorder->shown().isEmpty());
    const QJsonArray sheet = WorkbookRows(shown);
    ASSERT_EQ(sheet.size(), 3);
    EXPECT_EQ(sheet[0].toArray().first().toString(), "주선사화물정보검색");
    const QJsonArray headers = sheet[1].toArray();
    EXPECT_EQ(headers.size(), 21) << "the hidden shipper code stays out";
    EXPECT_EQ(headers[0].toString(), "등록");
    EXPECT_EQ(headers[5].toString(), "처리상태");
    EXPECT_FALSE(headers.contains(QJsonValue("화주코드")));
    const QJsonArray values = sheet[2].toArray();
    EXPECT_EQ(values[0], QJsonValue(static_cast<double>(order))) << "the number as a number";
    EXPECT_EQ(values[5].toString(), "대기중");
    EXPECT_EQ(values[10].toDouble(), 150000);

    // Without a program for workbooks the workbook stays, and the user is told where.
    window->RealExcel1 =
        GridExporter(exportFolder, [](const QString&) { throw Failure("열 수 없음"); });
    window->ExcelBtn->click();
    QStringList kept = QDir(exportFolder).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 2);
    kept.removeOne(QFileInfo(shown).fileName());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(recorder->texts(), QStringList{"엑셀 파일을 열 프로그램이 없습니다. 저장한 파일: " +
                                             QDir(exportFolder).filePath(kept.first())});
}

TEST_F(ForwarderCargo, PostingMovesTheOrderAndShowsIt) {
    for (const bool responsible : {false, true}) {
        SCOPED_TRACE(responsible);
        execute("Delete From SH_KUVDSALE");
        execute("Delete From SH_TREINFO");
        addOrder("2026-12-02");
        const qint64 order = addOrder("2026-12-03");
        open();
        window->AllSearchBtn->click();
        const int row = rowOf(order);
        window->GBASE->setCurrentCell(row, 8);
        recorder->clear();
        (responsible ? window->DelBtn : window->ETCCop_Btn)->click();
        EXPECT_EQ(recorder->texts(), QStringList{"공차배차 되었습니다."});
        EXPECT_EQ(orderField(order, "WSD_STATE"), "배차중");
        EXPECT_EQ(window->GBASE->cell(row, ForwarderCargoModel::State), "배차중")
            << "the cell, without a new search";
        EXPECT_EQ(selectedRow(), row);
        EXPECT_EQ(window->GBASE->rowCount(), 2);
        EXPECT_EQ(scalar("Select count(*) From SH_TREINFO"), "1");
        EXPECT_EQ(scalar("Select TRECODE From SH_TREINFO"), "STRE2026121310300001");
        EXPECT_EQ(scalar("Select SHCODE From SH_TREINFO"), QString::number(order));
        EXPECT_EQ(scalar("Select WS_NEWUSER || '|' || WS_EDTUSER From SH_TREINFO"), "hanbit|hanbit")
            << "the logged-in user";
        EXPECT_EQ(scalar("Select RESPON_YN From SH_TREINFO"), responsible ? "1" : "0");
        EXPECT_EQ(scalar("Select START_POI || '>' || END_POI || '>' || AMOUNT From SH_TREINFO"),
                  "서울 강서구>부산 강서구>150000");
        EXPECT_EQ(window->PostCounter, 1);

        // The other order within the same second gets the next number.
        window->GBASE->setCurrentCell(1 - row, 0);
        window->ETCCop_Btn->click();
        EXPECT_EQ(scalar("Select max(TRECODE) From SH_TREINFO"), "STRE2026121310300002");

        window->hide();
        window->show();
        EXPECT_EQ(window->PostCounter, 0) << "each showing counts anew";
        window.reset();
    }
}

TEST_F(ForwarderCargo, PostingIsRefusedUnlessTheOrderWaitsAndTheCellShowsTheStoredState) {
    open();
    // An empty list: the postings wait for an order, and asked anyway they say why.
    EXPECT_FALSE(window->ETCCop_Btn->isEnabled());
    EXPECT_FALSE(window->DelBtn->isEnabled());
    window->ETCCop_BtnClick();
    const qint64 dispatching = addOrder("2026-12-02", "배차중");
    const qint64 moved = addOrder("2026-12-03");
    window->AllSearchBtn->click();
    window->GBASE->setCurrentCell(rowOf(dispatching), 0);
    window->DelBtn->click();
    EXPECT_EQ(recorder->texts(), QStringList(2, TruckPosting::NotWaiting));

    // Another workstation posted the order after the list was read.
    execute(
        QStringLiteral("Update SH_KUVDSALE set WSD_STATE = '배차중' Where ZEVNUM = %1").arg(moved));
    recorder->clear();
    window->GBASE->setCurrentCell(rowOf(moved), 0);
    window->ETCCop_Btn->click();
    EXPECT_EQ(recorder->texts(), QStringList{TruckPosting::ChangedMeanwhile("배차중")});
    EXPECT_EQ(scalar("Select count(*) From SH_TREINFO"), "0") << "nothing was written";
    EXPECT_EQ(orderField(moved, "WSD_STATE"), "배차중");
    // The cell shows the state the refusal found, not the one the list was read with.
    EXPECT_EQ(window->GBASE->cell(rowOf(moved), ForwarderCargoModel::State), "배차중");
    EXPECT_EQ(window->PostCounter, 0);

    // Deleted by the shipper after the list was read: says so.
    const qint64 deleted = addOrder("2026-12-04");
    window->AllSearchBtn->click();
    const int row = rowOf(deleted);
    execute(QStringLiteral("Delete From SH_KUVDSALE Where ZEVNUM = %1").arg(deleted));
    recorder->clear();
    window->GBASE->setCurrentCell(row, 0);
    window->DelBtn->click();
    EXPECT_EQ(recorder->texts(), QStringList{TruckPosting::DeletedMeanwhile});
    EXPECT_EQ(window->GBASE->cell(row, ForwarderCargoModel::State), TruckPosting::DeletedState);
    EXPECT_EQ(scalar("Select count(*) From SH_TREINFO"), "0");
}

// A click on a title sorts the orders on their values (charges as numbers, states in their
// order, again: the other way), the current order staying current; a posting then acts on the
// order of the row the user sees, and its state cell follows that row.
TEST_F(ForwarderCargo, ATitleClickSortsTheOrdersAndThePostingTakesTheSortedRowsOrder) {
    const qint64 small = addOrder("2026-12-02", "대기중", "C000000101", "WSD_AMT = 9000");
    const qint64 large = addOrder("2026-12-03", "배차중", "C000000101", "WSD_AMT = 150000");
    const qint64 middle = addOrder("2026-12-04", "대기중", "C000000101", "WSD_AMT = 30000");
    open();
    window->resize(1366, 768);
    window->AllSearchBtn->click();
    QHeaderView* titles = window->GBASE->horizontalHeader();
    const auto clickTitle = [&](int column) {
        window->GBASE->scrollTo(window->GBASE->model()->index(0, column));
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                          QPoint(titles->sectionViewportPosition(column) + 10, 5));
    };
    window->GBASE->setCurrentCell(rowOf(middle), ForwarderCargoModel::Charge);
    clickTitle(ForwarderCargoModel::Charge);
    const auto listed = [](std::initializer_list<qint64> numbers) {
        QStringList texts;
        for (qint64 number : numbers)
            texts.append(QString::number(number));
        return texts;
    };
    EXPECT_EQ(column(ForwarderCargoModel::Number), listed({small, middle, large}));
    clickTitle(ForwarderCargoModel::Charge);
    EXPECT_EQ(column(ForwarderCargoModel::Number), listed({large, middle, small}));
    EXPECT_EQ(window->GBASE->currentRow(), rowOf(middle)) << "the current order stays current";
    clickTitle(ForwarderCargoModel::State);
    EXPECT_EQ(column(ForwarderCargoModel::State), QStringList({"대기중", "대기중", "배차중"}));

    window->GBASE->setCurrentCell(rowOf(small), 0);
    window->ETCCop_Btn->click();
    EXPECT_EQ(orderField(small, "WSD_STATE"), "배차중");
    EXPECT_EQ(orderField(middle, "WSD_STATE"), "대기중");
    EXPECT_EQ(window->GBASE->cell(rowOf(small), ForwarderCargoModel::State), "배차중");
    EXPECT_EQ(window->GBASE->cell(rowOf(middle), ForwarderCargoModel::State), "대기중");
}

TEST_F(ForwarderCargo, AFailingPostingSaysSoAndChangesNothing) {
    const qint64 order = addOrder("2026-12-02");
    open();
    window->AllSearchBtn->click();
    refuseWrites("no_truck", "INSERT", "SH_TREINFO", "공차 등록 불가");
    window->ETCCop_Btn->click();
    ASSERT_EQ(recorder->texts().size(), 1);
    EXPECT_EQ(recorder->texts().first(), "공차 등록 불가");
    EXPECT_EQ(orderField(order, "WSD_STATE"), "대기중");
    EXPECT_EQ(window->GBASE->cell(0, ForwarderCargoModel::State), "대기중");
    allowWrites("no_truck", "SH_TREINFO");

    // The order's update failing after the insert takes the new record back with it.
    refuseWrites("no_state", "UPDATE", "SH_KUVDSALE", "상태 변경 불가");
    recorder->clear();
    window->ETCCop_Btn->click();
    EXPECT_EQ(recorder->texts(), QStringList{"상태 변경 불가"});
    EXPECT_EQ(scalar("Select count(*) From SH_TREINFO"), "0");
    EXPECT_EQ(window->GBASE->cell(0, ForwarderCargoModel::State), "대기중");
}

TEST_F(ForwarderCargo, TheMainWindowsCommandOpensAndFreesTheWindow) {
    QPointer<TFrmJU_CARGO_INFO> seen;
    QTimer::singleShot(0, [&seen] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* forwarder = qobject_cast<TFrmJU_CARGO_INFO*>(top);
                forwarder && forwarder->isVisible()) {
                seen = forwarder;
                EXPECT_TRUE(forwarder->isModal());
                forwarder->CloseBtn->click();
            }
    });
    QWidget opener;
    OpenForwarderCargoWindow(&opener);
    EXPECT_TRUE(seen.isNull()) << "the window was freed";
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFrmJU_CARGO_INFO*>(top), nullptr);
}

// At 1366 × 768 and 1920 × 1080 every control of the bar is whole, none covers another, and
// every control a person uses has a name.
TEST_F(ForwarderCargo, TheBarFitsTheScreens) {
    const char* places[][3] = {{"서울 강서구 마곡동", "부산 강서구 대저동", "2026-12-01 09:10:00"},
                               {"인천 남동구 고잔동", "광주 광산구 하남동", ""},
                               {"경기 평택시 포승읍", "대구 달서구 성서동", "2026-12-03 14:25:00"}};
    for (int c = 0; c < 3; ++c)
        addOrder(QStringLiteral("2026-12-0%1").arg(c + 1), c == 1 ? "대기중" : "배차중",
                 c == 2 ? "C000000999" : "C000000101",
                 QStringLiteral("WSD_LoadArea = '%1', WSD_QuitArea = '%2', SU_SelectTime = '%3'%4")
                     .arg(places[c][0], places[c][1], places[c][2],
                          c == 2 ? ", WSD_Gubun = '혼적', CU_NAME = '새봄유통'" : ""));
    open();
    window->AllSearchBtn->click();
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        // What a maximised window of that screen gets, less the title bar and the task bar.
        window->resize(screen.width(), screen.height() - 70);
        window->layout()->activate();
        window->PBASE->layout()->activate();
        QList<QWidget*> controls;
        for (QWidget* child : window->PBASE->findChildren<QWidget*>())
            if (!child->isHidden() && child->parentWidget() == window->PBASE)
                controls.append(child);
        ASSERT_GT(controls.size(), 15);
        for (QWidget* control : controls) {
            const QRect place(control->mapTo(window.get(), QPoint(0, 0)), control->size());
            const std::string name =
                (control->accessibleName() + " " + QString::number(screen.width())).toStdString();
            EXPECT_TRUE(window->rect().contains(place)) << name;
            EXPECT_GE(control->width(), control->minimumSizeHint().width()) << name;
            if (control->focusPolicy() != Qt::NoFocus) {
                EXPECT_FALSE(control->accessibleName().isEmpty())
                    << control->metaObject()->className();
            }
            for (QWidget* other : controls) {
                if (other != control) {
                    EXPECT_FALSE(place.intersects(
                        QRect(other->mapTo(window.get(), QPoint(0, 0)), other->size())))
                        << name << " overlaps " << other->accessibleName().toStdString();
                }
            }
        }
        if (!qEnvironmentVariableIsEmpty("DELVARO_SCREENSHOTS"))
            window->grab().save(QStringLiteral("%1/forwarder_%2.png")
                                    .arg(qEnvironmentVariable("DELVARO_SCREENSHOTS"))
                                    .arg(screen.width()));
    }
    if (!qEnvironmentVariableIsEmpty("DELVARO_SCREENSHOTS")) {
        window->resize(1366, 698);
        for (int press = 0; press < 4; ++press)
            window->AdvGlowButton2->click();
        window->grab().save(QStringLiteral("%1/forwarder_1366_large.png")
                                .arg(qEnvironmentVariable("DELVARO_SCREENSHOTS")));
    }
    // The window as designed fits the smaller screen.
    TFrmJU_CARGO_INFO fresh;
    EXPECT_LE(fresh.width(), 1366);
    EXPECT_LE(fresh.height(), 768 - 70);
}

} // namespace
