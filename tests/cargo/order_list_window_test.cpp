// The real main window, offscreen, against the embedded demo store, as after a login.
#include "cargo/gui/dispatch_journal_window.h"
#include "cargo/gui/order_entry_dialog.h"
#include "cargo/gui/order_list_model.h"
#include "cargo/gui/order_list_window.h"
#include "cargo/gui/order_repeat_dialog.h"
#include "cargo_fixture.h"
#include "combo_names.h"
#include "core/local_settings.h"
#include "login/gui/login_window.h"
#include "ui/currency_edit.h"
#include "ui/date_field.h"
#include "ui/exit_window.h"
#include "ui/grid.h"
#include "ui/grid_export.h"
#include "ui/multi_date_calendar.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"
#include "workbook_rows.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class OrderListWindow : public CargoFixture {
protected:
    void SetUp() override {
        CargoFixture::SetUp();
        folder.addProgram(DELVARO_BINARY, "DELVARO");
    }
    void TearDown() override {
        window.reset();
        CargoFixture::TearDown();
    }
    // The window as it stands right after a successful login.
    void open() {
        window = std::make_unique<TFrmSH_CARGO>();
        window->LoggedIn = true;
        window->ShowOrders();
    }
    void search(const QString& field, const QString& text) {
        window->cb_CargoList->selectValue(field);
        window->edSearch->setText(text);
        window->AllSearchBtnClick();
    }
    QStringList column(int index) {
        QStringList cells;
        for (int row = 0; row < window->GBASE->rowCount(); ++row)
            cells.append(window->GBASE->cell(row, index));
        return cells;
    }
    int rowOf(qint64 order) {
        return static_cast<int>(column(OrderListModel::Number).indexOf(QString::number(order)));
    }

    std::unique_ptr<TFrmSH_CARGO> window;
};

TEST_F(OrderListWindow, ShowsTheMonthsOrdersOfTheShipperWithTheComposedTitle) {
    const qint64 mine =
        addOrder("2026-12-05", "배차중", "C000000101",
                 "WSD_Gubun = '혼적', WSD_Width = '3m', WSD_LoadArea2 = '경유1', "
                 "SU_NAME = '대한주선', SU_TEL = '02-555-0101', WSD_Load_Time = '오후3시30분'");
    addOrder("2026-12-06", "대기중", "C000000999");
    addOrder("2026-11-30");
    open();
    EXPECT_EQ(
        window->windowTitle(),
        "화주화물등록정보 (1.0.0.1)                 <화주명:한빛물산> 케스트란 대표번호 1588-0000");
    EXPECT_EQ(window->GDate1->dateText(), "2026-12-01");
    EXPECT_EQ(window->Gdate2->dateText(), "2026-12-13");
    EXPECT_EQ(window->cb_CargoList->currentText(), "전체");
    EXPECT_EQ(window->cnt->text(), "건수(1)");
    ASSERT_EQ(window->GBASE->rowCount(), 1);
    const QStringList expected = {QString::number(mine),
                                  "2026-12-05",
                                  "지금-오후3시30분",
                                  "당착-오전1시",
                                  "한빛물산",
                                  "배차중",
                                  "",
                                  "서울 강서구 경유1",
                                  "부산 강서구 ",
                                  "150000",
                                  "인수증",
                                  "지게차",
                                  "지게차",
                                  "카고",
                                  "5톤",
                                  "1",
                                  "0",
                                  "혼적-3m",
                                  "긴급/파레트 10개",
                                  "대한주선",
                                  "02-555-0101",
                                  "C000000101"};
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(window->GBASE->cell(0, c), expected[c]) << c;
    EXPECT_EQ(window->GBASE->displayText(0, 9), "150,000");
    EXPECT_EQ(window->GBASE->columnCount(), 22);
    EXPECT_FALSE(window->GBASE->column(OrderListModel::ShipperCode).visible);
}

TEST_F(OrderListWindow, AStoredTitleReplacesTheWholeTitle) {
    VarSaveWriteString("타이틀", "우리 회사 배차");
    open();
    EXPECT_EQ(window->windowTitle(), "우리 회사 배차");
}

TEST_F(OrderListWindow, OnTheFirstOfAMonthTheRangeIsThatDay) {
    standAt(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1)));
    open();
    EXPECT_EQ(window->GDate1->dateText(), "2027-01-01");
    EXPECT_EQ(window->Gdate2->dateText(), "2027-01-01");
}

TEST_F(OrderListWindow, TextFilter) {
    addOrder("2026-12-02", "대기중", "C000000101", "SU_NAME = '대한주선'");
    addOrder("2026-12-03", "대기중", "C000000101", "SU_NAME = NULL, WSD_BIGO = '냉동 식품'");
    open();
    struct Case {
        const char* field;
        const char* text;
        int rows;
    };
    for (const Case& c :
         {Case{"", "아무말", 2}, Case{"WSD_BIGO", "", 2}, Case{"WSD_BIGO", "냉동", 1},
          Case{"SU_NAME", "", 1}, Case{"SU_NAME", "대한", 1}, Case{"CU_NAME", "빛물", 2},
          Case{"WSD_DATE", "12-03", 1}}) {
        search(c.field, c.text);
        EXPECT_EQ(window->GBASE->rowCount(), c.rows) << c.field << " " << c.text;
    }
}

TEST_F(OrderListWindow, RangeIncludesTheEndDayAndTheDatesOfTheClock) {
    open();
    standAt(QDateTime(QDate(2026, 12, 12), QTime(23, 59, 59)));
    auto save = [this] {
        TFrmSH_CARGO_POPUP dialog;
        dialog.OpenMode = "신규";
        dialog.show();
        dialog.WSD_LoadArea->setText("서울");
        dialog.WSD_QuitArea->setText("부산");
        dialog.WSD_BIGO->setText("화물");
        dialog.WSD_AMT->setValue(1000);
        dialog.SaveCargo("C000000101");
    };
    save();
    standAt(QDateTime(QDate(2026, 12, 13), QTime(0, 0, 1)));
    save();
    EXPECT_EQ(joined("Select WSD_DATE From SH_KUVDSALE Order by ZEVNUM"), "2026-12-12|2026-12-13");
    window->GDate1->setDateText("2026-12-13");
    window->Gdate2->setDateText("2026-12-13");
    window->AllSearchBtnClick();
    EXPECT_EQ(window->GBASE->rowCount(), 1);
    window->GDate1->setDateText("2026-12-01");
    window->Gdate2->setDateText("2026-12-12");
    window->AllSearchBtnClick();
    EXPECT_EQ(window->GBASE->rowCount(), 1) << "the end day is included";
    EXPECT_EQ(window->GBASE->cell(0, OrderListModel::Date), "2026-12-12");
}

TEST_F(OrderListWindow, CountLabelHasThousandsSeparators) {
    execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1234) "
            "INSERT INTO SH_KUVDSALE (WSD_DATE, WSD_STATE, CU_CODE) SELECT '2026-12-10', '대기중', "
            "'C000000101' FROM n");
    open();
    EXPECT_EQ(window->cnt->text(), "건수(1,234)");
    execute("Delete From SH_KUVDSALE");
    window->AllSearchBtnClick();
    EXPECT_EQ(window->cnt->text(), "건수(0)");
}

TEST_F(OrderListWindow, NarrowDownOnPlainAndJoinedColumns) {
    addOrder("2026-12-02", "대기중");
    addOrder("2026-12-03", "배차중");
    const qint64 other =
        addOrder("2026-12-04", "대기중", "C000000101", "WSD_LoadArea = '인천 남동구'");
    open();
    window->Orders->clear();
    window->AdvGlowButton17Click();
    EXPECT_EQ(recorder->texts(), QStringList{"검색할 데이타가 없습니다."});

    window->AllSearchBtnClick();
    window->GBASE->setCurrentCell(rowOf(other), OrderListModel::State);
    window->AdvGlowButton17Click();
    EXPECT_EQ(column(OrderListModel::State), QStringList({"대기중", "대기중"}));

    window->AllSearchBtnClick();
    window->GBASE->setCurrentCell(rowOf(other), 7); // 상차지: place + " " + waypoint
    window->AdvGlowButton17Click();
    EXPECT_EQ(column(OrderListModel::Number), QStringList{QString::number(other)});

    search("WSD_BIGO", "없는 말");
    EXPECT_EQ(window->GBASE->rowCount(), 0);
}

TEST_F(OrderListWindow, CellClickShowsTitleAndText) {
    addOrder("2026-12-02");
    open();
    window->GBASE->setCurrentCell(0, OrderListModel::CarType);
    window->GBASEClick();
    EXPECT_EQ(window->lb_View->text(), "차종 : 카고");
}

TEST_F(OrderListWindow, DispatchingStateCellsFlashByParity) {
    addOrder("2026-12-02", "배차중");
    addOrder("2026-12-03", "대기중");
    open();
    const int dispatching = static_cast<int>(column(OrderListModel::State).indexOf("배차중"));
    const int waiting = 1 - dispatching;
    auto colours = [this](int row, int col) {
        const QModelIndex index = window->GBASE->model()->index(row, col);
        return std::pair{index.data(Qt::BackgroundRole).value<QColor>(),
                         index.data(Qt::ForegroundRole).value<QColor>()};
    };
    window->BlinkCount = 0;
    EXPECT_EQ(colours(dispatching, OrderListModel::State),
              std::pair(QColor(255, 0, 0), QColor(255, 255, 255)));
    window->Timer1Timer();
    EXPECT_EQ(window->BlinkCount, 1);
    EXPECT_EQ(colours(dispatching, OrderListModel::State),
              std::pair(QColor(255, 255, 255), QColor(0, 0, 0)));
    EXPECT_FALSE(colours(waiting, OrderListModel::State).first.isValid());
    EXPECT_FALSE(colours(dispatching, 4).first.isValid());
    EXPECT_EQ(window->Timer1->interval(), 1000);
    EXPECT_TRUE(window->Timer1->isActive());
}

TEST_F(OrderListWindow, CancelAndDeleteAskFirst) {
    struct Case {
        bool delete_;
        bool answer;
    };
    for (const Case& c :
         {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        execute("Delete From SH_KUVDSALE");
        const qint64 order = addOrder("2026-12-02", "배차중");
        addOrder("2026-12-03");
        open();
        window->GBASE->setCurrentCell(rowOf(order), OrderListModel::Number);
        recorder->clear();
        recorder->answerNextQuestions({c.answer});
        c.delete_ ? window->AdvGlowButton2Click() : window->DelBtnClick();
        ASSERT_EQ(recorder->shown().size(), 1);
        EXPECT_EQ(recorder->shown().first().caption, "삭제");
        EXPECT_EQ(recorder->shown().first().text, "현재 선택하신 데이타를 삭제 하시겠습니까?");
        EXPECT_EQ(window->GBASE->rowCount(), c.answer ? 1 : 2);
        EXPECT_EQ(rowOf(order) < 0, c.answer);
        const QString stored = orderField(order, "WSD_STATE");
        if (!c.answer)
            EXPECT_EQ(stored, "배차중");
        else if (c.delete_)
            EXPECT_EQ(stored, "");
        else
            EXPECT_EQ(stored, "대기중");
    }
}

TEST_F(OrderListWindow, AFailingCancelOrDeleteSaysSoAndKeepsTheRow) {
    const qint64 order = addOrder("2026-12-02", "배차중");
    open();
    refuseWrites("no_update", "UPDATE", "SH_KUVDSALE", "변경 불가");
    refuseWrites("no_delete", "DELETE", "SH_KUVDSALE", "삭제 불가");
    for (bool deleting : {false, true}) {
        recorder->clear();
        window->GBASE->setCurrentCell(0, OrderListModel::Number);
        deleting ? window->AdvGlowButton2Click() : window->DelBtnClick();
        EXPECT_EQ(recorder->texts().last(), deleting ? "삭제 불가" : "변경 불가");
        EXPECT_EQ(window->GBASE->rowCount(), 1);
    }
    EXPECT_EQ(orderField(order, "WSD_STATE"), "배차중");
}

// A trip on the road keeps its order: the box says why and the row stays.
TEST_F(OrderListWindow, ACancelOrDeleteOfAnOrderOnTheRoadSaysWhyAndKeepsTheRow) {
    const qint64 order = addOrder("2026-12-02", "배차중");
    execute(QStringLiteral("Insert into SH_TREINFO (TRECODE, SHCODE) Values ('T-ROAD', '%1')")
                .arg(order));
    execute("Insert into SH_DISPATCH (DPID, TRECODE, STATUS) Values ('SDIS-ROAD', 'T-ROAD', '60')");
    open();
    for (bool deleting : {false, true}) {
        recorder->clear();
        recorder->answerNextQuestions({true});
        deleting ? window->AdvGlowButton2Click() : window->DelBtnClick();
        ASSERT_EQ(recorder->texts().size(), 2);
        EXPECT_TRUE(recorder->texts().last().contains("SDIS-ROAD")) << deleting;
        EXPECT_EQ(window->GBASE->rowCount(), 1);
    }
    EXPECT_EQ(orderField(order, "WSD_STATE"), "배차중");
}

TEST_F(OrderListWindow, EditAndCopyNeedARow) {
    open();
    window->EditBtnClick();
    window->ETCCop_BtnClick();
    window->RepeatBtnClick();
    window->DelBtnClick();
    window->AdvGlowButton2Click();
    EXPECT_TRUE(recorder->shown().isEmpty());
}

TEST_F(OrderListWindow, LeavingTheLoginEndsWithoutTheExitQuestion) {
    window = std::make_unique<TFrmSH_CARGO>();
    bool exitAsked = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<TFrmKUV_CLOSE*>(top) && top->isVisible()) {
                exitAsked = true;
                top->close();
            }
            if (auto* login = qobject_cast<TFrmLogin*>(top); login && login->isVisible())
                login->KUVSALECLOSEBtn->click();
        }
    });
    watcher.start(20);
    window->show();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 5000));
    EXPECT_FALSE(window->LoggedIn);
    EXPECT_FALSE(exitAsked);
}

TEST_F(OrderListWindow, EditOpensTheFirstOrderWhenNoneWasChosen) {
    const qint64 order = addOrder("2026-12-02", "배차중");
    open();
    QTimer::singleShot(0, [order] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TFrmSH_CARGO_POPUP*>(top);
                dialog && dialog->isVisible()) {
                EXPECT_EQ(dialog->OrderNum, order);
                EXPECT_FALSE(dialog->SaveBtn->isVisible());
                dialog->reject();
            }
    });
    window->EditBtnClick();
}

// On the accessibility bus every list was named by its chosen entry ("전체"), not its label.
TEST_F(OrderListWindow, EveryDropDownListOfTheShippersWindowsIsNamedByItsLabel) {
    open();
    EXPECT_EQ(ComboNameFaults(*window), "");
    TFrmSH_CARGO_INFO journal;
    EXPECT_EQ(ComboNameFaults(journal), "");
    TFrmSH_CARGO_POPUP entry;
    entry.OpenMode = "신규";
    entry.show();
    EXPECT_EQ(ComboNameFaults(entry), "");
}

// The export wrote 등록, 대수 and 중량 as text and a place without its waypoint with the blank
// that joins them.
TEST_F(OrderListWindow, TheExportWritesNumbersAsNumbersAndPlacesWithoutTrailingBlanks) {
    const qint64 order = addOrder("2026-12-02", "대기중", "C000000101", "WSD_Weight = 2.5");
    open();
    QTemporaryDir documents;
    const QString path = GridExporter(documents.path(), [](const QString&) {
                         }).exportGrid(*window->GBASE, window->windowTitle(), {}, "화물목록");
    const QJsonArray rows = WorkbookRows(path);
    ASSERT_EQ(rows.size(), 3);
    QStringList titles;
    for (const QJsonValue& title : rows[1].toArray())
        titles << title.toString();
    const QJsonArray cells = rows[2].toArray();
    const auto cell = [&](const char* title) { return cells[titles.indexOf(title)]; };
    EXPECT_EQ(cell("등록"), QJsonValue(static_cast<double>(order)));
    EXPECT_EQ(cell("대수"), QJsonValue(1));
    EXPECT_EQ(cell("중량"), QJsonValue(2.5));
    EXPECT_EQ(cell("화주운임"), QJsonValue(150000));
    EXPECT_EQ(cell("상차지"), QJsonValue("서울 강서구"));
    EXPECT_EQ(cell("톤수"), QJsonValue("5톤")) << "text stays text";
    EXPECT_TRUE(titles.contains("주선사   선택시간")) << titles.join('|').toStdString();
}

// Commands act on the current row; after a search it must be the row the user sees selected.
TEST_F(OrderListWindow, AfterEverySearchTheFirstRowStandsSelectedAndTheViewIsCleared) {
    addOrder("2026-12-02");
    addOrder("2026-12-03");
    open();
    for (int pass = 0; pass < 2; ++pass) {
        window->GBASE->setCurrentCell(1, OrderListModel::CarType);
        window->GBASEClick();
        ASSERT_EQ(window->lb_View->text(), "차종 : 카고");
        if (pass == 0)
            window->AllSearchBtnClick();
        else
            QTest::keyClick(window->edSearch, Qt::Key_Return); // Enter in the search field searches
        EXPECT_EQ(window->lb_View->text(), "");
        const QModelIndexList selected = window->GBASE->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected.first().row(), 0);
        EXPECT_EQ(window->GBASE->currentRow(), 0);
    }
}

TEST_F(OrderListWindow, EnterInTheSearchFieldSearches) {
    addOrder("2026-12-02");
    open();
    addOrder("2026-12-03");
    window->edSearch->setFocus();
    QTest::keyClick(window->edSearch, Qt::Key_Return);
    EXPECT_EQ(window->GBASE->rowCount(), 2);
    EXPECT_EQ(window->cnt->text(), "건수(2)");
}

// Tab walked the list's cells and moved its current row, so keyboard users never reached the
// commands; none of them was in a menu either.
TEST_F(OrderListWindow, TabLeavesTheListAndEveryCommandIsInTheMenu) {
    addOrder("2026-12-02");
    const qint64 second = addOrder("2026-12-03");
    VarSaveWriteString("FORWARDER_MENU", "1");
    window = std::make_unique<TFrmSH_CARGO>();
    window->OpenForwarderCargo = [](QWidget*) {};
    // Shown as the program shows it, with the login it opens passed.
    QTimer passLogin;
    QObject::connect(&passLogin, &QTimer::timeout, [] {
        if (auto* login = qobject_cast<TFrmLogin*>(QApplication::activeModalWidget())) {
            login->LoggedIn = true;
            login->accept();
        }
    });
    passLogin.start(10);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->LoggedIn; }));
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->GBASE->setFocus();
    window->GBASE->setCurrentCell(rowOf(second), OrderListModel::Number);
    QTest::keyClick(window->GBASE, Qt::Key_Tab);
    EXPECT_FALSE(window->GBASE->hasFocus());
    EXPECT_EQ(window->GBASE->currentRow(), rowOf(second));

    // Every shown command of the bar, by its own caption.
    QStringList menu;
    for (const QAction* action : window->OrderMenu->actions())
        if (action->isVisible() && !action->isSeparator())
            menu << action->text();
    QStringList bar;
    for (const PictureButton* button : window->PBASE->findChildren<PictureButton*>())
        if (button->isVisibleTo(window.get()))
            bar << button->text();
    EXPECT_EQ(QSet<QString>(menu.begin(), menu.end()), QSet<QString>(bar.begin(), bar.end()));
    EXPECT_EQ(menu.size(), bar.size());
    EXPECT_TRUE(menu.contains("주선사화물정보검색")) << "shown to forwarder staff";

    // The common ones by their keys: F5 searches, F2 edits the current order.
    addOrder("2026-12-04");
    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_EQ(window->GBASE->rowCount(), 3);
    window->GBASE->setCurrentCell(rowOf(second), OrderListModel::Number);
    qint64 edited = 0;
    QTimer::singleShot(0, [&edited] {
        if (auto* dialog = qobject_cast<TFrmSH_CARGO_POPUP*>(QApplication::activeModalWidget())) {
            edited = dialog->OrderNum;
            dialog->reject();
        }
    });
    QTest::keyClick(window.get(), Qt::Key_F2);
    EXPECT_EQ(edited, second);
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    bool opened = false;
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<TFrmSH_CARGO_POPUP*>(QApplication::activeModalWidget())) {
            opened = dialog->OpenMode == "신규";
            dialog->reject();
        }
    });
    window->edSearch->setFocus();
    QTest::keyClick(window->edSearch, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(opened) << "Ctrl+N from the search text opens a new order";
}

TEST_F(OrderListWindow, TheCountAndTheSelectionFollowACancelOrDelete) {
    for (bool deleting : {false, true}) {
        execute("Delete From SH_KUVDSALE");
        for (const char* day : {"2026-12-02", "2026-12-03", "2026-12-04"})
            addOrder(day, "배차중");
        open();
        window->GBASE->setCurrentCell(2, OrderListModel::QuitSchedule);
        recorder->answerNextQuestions({true});
        deleting ? window->AdvGlowButton2Click() : window->DelBtnClick();
        EXPECT_EQ(window->cnt->text(), "건수(2)") << deleting;
        const QModelIndexList selected = window->GBASE->selectionModel()->selectedRows();
        ASSERT_EQ(selected.size(), 1) << deleting;
        EXPECT_EQ(selected.first().row(), window->GBASE->currentRow()) << deleting;
        EXPECT_EQ(window->GBASE->currentRow(), 1) << deleting;
    }
}

TEST_F(OrderListWindow, ASelectedDispatchingRowFlashesToo) {
    addOrder("2026-12-02", "배차중");
    addOrder("2026-12-03", "대기중");
    open();
    Grid* grid = window->GBASE;
    // The colour in the middle of the state cell as the grid paints it in a selected row.
    auto paintedSelected = [grid](int row) {
        QImage image(60, 20, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(grid->viewport());
        option.rect = image.rect();
        option.state |= QStyle::State_Selected | QStyle::State_Enabled | QStyle::State_Active;
        option.showDecorationSelected = true; // as a table view paints its rows
        grid->itemDelegate()->paint(&painter, option,
                                    grid->model()->index(row, OrderListModel::State));
        painter.end();
        return image.pixelColor(4, 10);
    };
    const int dispatching = static_cast<int>(column(OrderListModel::State).indexOf("배차중"));
    window->BlinkCount = 0;
    EXPECT_EQ(paintedSelected(dispatching), QColor(255, 0, 0));
    window->Timer1Timer();
    EXPECT_EQ(paintedSelected(dispatching), QColor(255, 255, 255));
    EXPECT_EQ(paintedSelected(1 - dispatching), grid->palette().color(QPalette::Highlight))
        << "other cells keep the selection colour";
}

TEST_F(OrderListWindow, EditCopyOrRepeatOfAnOrderDeletedMeanwhileSaysSoAndSearchesAgain) {
    for (auto command : {&TFrmSH_CARGO::EditBtnClick, &TFrmSH_CARGO::ETCCop_BtnClick,
                         &TFrmSH_CARGO::RepeatBtnClick}) {
        execute("Delete From SH_KUVDSALE");
        const qint64 gone = addOrder("2026-12-02");
        const qint64 kept = addOrder("2026-12-03");
        open();
        window->GBASE->setCurrentCell(rowOf(gone), OrderListModel::Number);
        execute(QStringLiteral("Delete From SH_KUVDSALE Where ZEVNUM = %1").arg(gone));
        bool dialogOpened = false;
        QTimer::singleShot(0, [&dialogOpened] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(top); dialog && dialog->isVisible()) {
                    dialogOpened = true;
                    dialog->reject();
                }
        });
        recorder->clear();
        (window.get()->*command)();
        QApplication::processEvents();
        EXPECT_FALSE(dialogOpened);
        ASSERT_EQ(recorder->texts().size(), 1);
        EXPECT_TRUE(recorder->texts().first().contains(QString::number(gone)));
        EXPECT_EQ(column(OrderListModel::Number), QStringList{QString::number(kept)})
            << "the list was searched again";
        EXPECT_EQ(scalar("Select count(*) From SH_KUVDSALE"), "1") << "nothing was inserted";
    }
}

// The selected order registered again on two days, one of them past the end of the range the
// list shows: the list is searched again over the days registered and shows the new orders.
TEST_F(OrderListWindow, RepeatRegistersTheSelectedOrderAgainAndTheListShowsTheNewOrders) {
    addOrder("2026-12-03");
    const qint64 chosen = addOrder("2026-12-09", "배차중", "C000000101", "WSD_BIGO = '철근'");
    open();
    window->GBASE->setCurrentCell(rowOf(chosen), 7);
    qint64 repeated = 0;
    QTimer::singleShot(0, [&repeated] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<TFrmSH_CARGO_REPEAT*>(top);
                dialog && dialog->isVisible()) {
                repeated = dialog->Order.ZEVNUM;
                QTest::mouseClick(dialog->Calendar->dayButton(QDate(2026, 12, 13)), Qt::LeftButton);
                QTest::mouseClick(dialog->Calendar->NextBtn, Qt::LeftButton);
                QTest::mouseClick(dialog->Calendar->dayButton(QDate(2027, 1, 8)), Qt::LeftButton);
                QTest::mouseClick(dialog->ConfirmBtn, Qt::LeftButton);
                if (dialog->isVisible())
                    dialog->reject();
            }
    });
    QTest::mouseClick(window->RepeatBtn, Qt::LeftButton);
    EXPECT_EQ(repeated, chosen) << "the dialog repeats the selected order";
    EXPECT_EQ(recorder->texts().last(), "화물 2건을 반복등록 하였습니다.");
    EXPECT_EQ(window->GDate1->dateText(), "2026-12-01");
    EXPECT_EQ(window->Gdate2->dateText(), "2027-01-08");
    EXPECT_EQ(window->cnt->text(), "건수(4)");
    QStringList repeatedRows;
    for (int row = 0; row < window->GBASE->rowCount(); ++row)
        if (window->GBASE->cell(row, OrderListModel::Cargo) == "긴급/철근" &&
            window->GBASE->cell(row, OrderListModel::State) == "대기중")
            repeatedRows.append(window->GBASE->cell(row, OrderListModel::Date));
    repeatedRows.sort();
    EXPECT_EQ(repeatedRows, QStringList({"2026-12-13", "2027-01-08"}));
    // The first new order stands selected, not the first row.
    const QModelIndexList selected = window->GBASE->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), window->GBASE->currentRow());
    EXPECT_EQ(window->GBASE->cell(window->GBASE->currentRow(), OrderListModel::Date), "2026-12-13");
    EXPECT_EQ(window->GBASE->cell(window->GBASE->currentRow(), OrderListModel::State), "대기중");
    EXPECT_NE(window->GBASE->cell(window->GBASE->currentRow(), OrderListModel::Number),
              QString::number(chosen));
}

// At 1280, 1366 and 1920 pixels every control of the top bar is whole and none covers another,
// for shippers and for forwarder staff, who see two more commands.
TEST_F(OrderListWindow, TheTopBarFitsCommonScreenWidths) {
    addOrder("2026-12-02");
    for (const char* forwarderMenu : {"", "1"}) {
        VarSaveWriteString("FORWARDER_MENU", forwarderMenu);
        // Laid out without showing it, which would start the login.
        window = std::make_unique<TFrmSH_CARGO>();
        window->OpenForwarderCargo = [](QWidget*) {};
        window->OpenTruckSearch = [](QWidget*) {};
        window->LoggedIn = true;
        window->ShowOrders();
        ASSERT_EQ(window->Button1->isVisibleTo(window.get()), *forwarderMenu == '1');
        for (int width : {1280, 1366, 1920}) {
            window->resize(width, 740);
            window->layout()->activate();
            window->centralWidget()->layout()->activate();
            window->PBASE->layout()->activate();
            window->AdvPanel2->layout()->activate();
            QList<QWidget*> controls;
            for (QWidget* child : window->PBASE->findChildren<QWidget*>())
                if (!child->isHidden() && child->parentWidget() &&
                    (child->parentWidget() == window->PBASE ||
                     child->parentWidget() == window->AdvPanel2) &&
                    child != window->AdvPanel2)
                    controls.append(child);
            ASSERT_GT(controls.size(), 15);
            for (QWidget* control : controls) {
                const QRect place(control->mapTo(window.get(), QPoint(0, 0)), control->size());
                const std::string name = (control->objectName() + " " + control->accessibleName() +
                                          " " + QString::number(width))
                                             .toStdString();
                EXPECT_TRUE(window->rect().contains(place)) << name;
                EXPECT_GE(control->width(), control->minimumSizeHint().width()) << name;
                for (QWidget* other : controls) {
                    if (other == control)
                        continue;
                    const QRect otherPlace(other->mapTo(window.get(), QPoint(0, 0)), other->size());
                    EXPECT_FALSE(place.intersects(otherPlace))
                        << name << " overlaps " << other->objectName().toStdString();
                }
            }
            if (!qEnvironmentVariableIsEmpty("DELVARO_SCREENSHOTS"))
                window->grab().save(QStringLiteral("%1/main_%2.png")
                                        .arg(qEnvironmentVariable("DELVARO_SCREENSHOTS"))
                                        .arg(width));
        }
    }
}

} // namespace

// The forwarder commands stay hidden, as shipped, unless the local setting asks for them and the
// program has handed over the window they open.
TEST_F(OrderListWindow, ForwarderCommandsShowOnlyForForwarderStaff) {
    const struct {
        const char* setting;
        bool openersSet;
        bool shown;
    } cases[] = {{"", true, false}, {"0", true, false}, {"1", false, false}, {"1", true, true}};
    for (const auto& c : cases) {
        VarSaveWriteString("FORWARDER_MENU", c.setting);
        window = std::make_unique<TFrmSH_CARGO>();
        QStringList opened;
        if (c.openersSet) {
            window->OpenForwarderCargo = [&](QWidget* parent) {
                EXPECT_EQ(parent, window.get());
                opened << "cargo";
            };
            window->OpenTruckSearch = [&](QWidget*) { opened << "trucks"; };
        }
        window->LoggedIn = true;
        window->ShowOrders();
        EXPECT_EQ(window->Button1->isVisibleTo(window.get()), c.shown) << c.setting;
        EXPECT_EQ(window->Button2->isVisibleTo(window.get()), c.shown) << c.setting;
        if (c.shown) {
            window->Button1->click();
            window->Button2->click();
            EXPECT_EQ(opened, QStringList({"cargo", "trucks"}));
        }
    }
}

// Orders that the real window sorts, selects and acts on by mouse and keyboard.
class OrderListByHand : public OrderListWindow {
protected:
    // Shown as the program shows it: the login that opens with it logs the demo user in.
    void openShown() {
        window = std::make_unique<TFrmSH_CARGO>();
        window->resize(1366, 768);
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&answer] {
            if (auto* login = qobject_cast<TFrmLogin*>(QApplication::activeModalWidget())) {
                answer.stop();
                login->USERID->setText("demo");
                login->USERPW->setText("demo1234");
                login->LoginBtnClick();
            }
        });
        answer.start(20);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return window->LoggedIn && window->cnt->text() != "건수()"; }, 10000));
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    Grid& grid() { return *window->GBASE; }
    QPoint cellCentre(int row, int column) {
        grid().scrollTo(grid().model()->index(row, column));
        return {grid().columnViewportPosition(column) + grid().columnWidth(column) / 2,
                grid().rowViewportPosition(row) + grid().rowHeight(row) / 2};
    }
    void clickRow(qint64 order, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, keys,
                          cellCentre(rowOf(order), OrderListModel::Date));
    }
    void clickTitle(int column) {
        QHeaderView* titles = grid().horizontalHeader();
        QTest::mouseClick(
            titles->viewport(), Qt::LeftButton, {},
            {titles->sectionViewportPosition(column) + titles->sectionSize(column) / 2,
             titles->height() / 2});
    }
    std::vector<qint64> selectedOrders() {
        std::vector<qint64> orders;
        for (int row : grid().selectedRows())
            orders.push_back(window->Orders->row(row).number);
        return orders;
    }
    qint64 currentOrder() { return window->Orders->row(grid().currentRow()).number; }
};

TEST_F(OrderListByHand, TitleClicksSortAndTheSelectedOrdersAndTheFlashingFollowTheirRecords) {
    const qint64 dear = addOrder("2026-12-02", "배차중", "C000000101", "WSD_AMT = 900000");
    const qint64 cheap = addOrder("2026-12-03", "대기중", "C000000101", "WSD_AMT = 90000");
    const qint64 middle = addOrder("2026-12-04", "대기중", "C000000101", "WSD_AMT = 100000");
    openShown();
    clickRow(dear);
    clickRow(middle, Qt::ControlModifier);
    ASSERT_EQ(selectedOrders(), (std::vector<qint64>{dear, middle}));

    clickTitle(OrderListModel::Charge);
    EXPECT_EQ(column(OrderListModel::Number),
              QStringList({QString::number(cheap), QString::number(middle), QString::number(dear)}))
        << "amounts as numbers, not as texts";
    EXPECT_EQ(selectedOrders(), (std::vector<qint64>{middle, dear}));
    EXPECT_EQ(currentOrder(), middle);
    clickTitle(OrderListModel::Charge);
    EXPECT_EQ(rowOf(dear), 0) << "again: the other way round";
    EXPECT_EQ(selectedOrders(), (std::vector<qint64>{dear, middle}));

    // The state cell that flashes is the dispatching order's, wherever it went.
    window->BlinkCount = 0;
    const auto background = [this](qint64 order) {
        return grid().model()->index(rowOf(order), OrderListModel::State).data(Qt::BackgroundRole);
    };
    EXPECT_EQ(background(dear).value<QColor>(), QColor(255, 0, 0));
    EXPECT_FALSE(background(cheap).isValid());
    EXPECT_FALSE(background(middle).isValid());

    // A search keeps the order the user chose.
    window->AllSearchBtnClick();
    EXPECT_EQ(rowOf(dear), 0);
    EXPECT_EQ(rowOf(cheap), 2);
}

TEST_F(OrderListByHand, SelectedOrdersAreCancelledWithOneQuestionAndTheRefusalIsListed) {
    for (bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "delete" : "cancel");
        execute("Delete From SH_KUVDSALE");
        execute("Delete From SH_TREINFO");
        execute("Delete From SH_DISPATCH");
        const qint64 first = addOrder("2026-12-02", "배차중");
        const qint64 onTheRoad = addOrder("2026-12-03", "배차중");
        const qint64 kept = addOrder("2026-12-04", "배차중");
        const qint64 last = addOrder("2026-12-05", "배차중");
        execute(QStringLiteral("Insert into SH_TREINFO (TRECODE, SHCODE) Values ('T-ROAD', '%1')")
                    .arg(onTheRoad));
        execute("Insert into SH_DISPATCH (DPID, TRECODE, STATUS) Values ('SDIS-ROAD', 'T-ROAD', "
                "'60')");
        openShown();
        clickRow(first);
        clickRow(onTheRoad, Qt::ControlModifier);
        clickRow(last, Qt::ControlModifier);
        recorder->clear();
        recorder->answerNextQuestions({true});
        QTest::mouseClick(deleting ? window->AdvGlowButton2 : window->DelBtn, Qt::LeftButton);

        ASSERT_EQ(recorder->shown().size(), 2) << recorder->texts().join('|').toStdString();
        EXPECT_EQ(recorder->shown()[0].text, deleting ? "선택하신 화물 3건을 삭제 하시겠습니까?"
                                                      : "선택하신 화물 3건을 취소 하시겠습니까?");
        EXPECT_TRUE(recorder->shown()[1].text.startsWith(
            deleting ? "선택하신 3건 중 1건은 삭제하지 못했습니다."
                     : "선택하신 3건 중 1건은 취소하지 못했습니다."));
        EXPECT_TRUE(recorder->shown()[1].text.contains("SDIS-ROAD"));
        EXPECT_EQ(column(OrderListModel::Number),
                  QStringList({QString::number(onTheRoad), QString::number(kept)}));
        EXPECT_EQ(window->cnt->text(), "건수(2)");
        EXPECT_EQ(orderField(onTheRoad, "WSD_STATE"), "배차중");
        EXPECT_EQ(orderField(kept, "WSD_STATE"), "배차중");
        for (const qint64 withdrawn : {first, last})
            EXPECT_EQ(orderField(withdrawn, "WSD_STATE"), deleting ? "" : "대기중");
        window.reset();
    }
}

// With several orders refused, each reason stood above its order's line and read as the
// previous order's.
TEST_F(OrderListByHand, EachRefusedOrderIsListedWithItsReasonBeneathIt) {
    std::vector<qint64> onTheRoad;
    for (const char* day : {"2026-12-02", "2026-12-03"}) {
        const qint64 order = addOrder(day, "배차중");
        onTheRoad.push_back(order);
        execute(QStringLiteral("Insert into SH_TREINFO (TRECODE, SHCODE) Values ('T%1', '%1')")
                    .arg(order));
        execute(QStringLiteral("Insert into SH_DISPATCH (DPID, TRECODE, STATUS) Values "
                               "('SDIS%1', 'T%1', '90')")
                    .arg(order));
    }
    openShown();
    clickRow(onTheRoad[0]);
    clickRow(onTheRoad[1], Qt::ControlModifier);
    recorder->clear();
    recorder->answerNextQuestions({true});
    QTest::mouseClick(window->DelBtn, Qt::LeftButton);

    ASSERT_EQ(recorder->shown().size(), 2) << recorder->texts().join('|').toStdString();
    QString expected = QStringLiteral("선택하신 2건 중 2건은 취소하지 못했습니다.\r\r");
    for (const qint64 order : onTheRoad)
        expected += QStringLiteral("화물 %1\r"
                                   "    운행이 시작되었거나 끝난 화물은 취소할 수 없습니다.\r"
                                   "    화물 %1의 배차 SDIS%1: 운행완료\r")
                        .arg(order);
    expected.chop(1);
    EXPECT_EQ(recorder->shown()[1].text.toStdString(), expected.toStdString());
}

TEST_F(OrderListByHand, EnterOrADoubleClickOnAnOrderOpensItsEdit) {
    addOrder("2026-12-02");
    const qint64 second = addOrder("2026-12-03");
    const qint64 third = addOrder("2026-12-04");
    openShown();
    std::vector<std::pair<QString, qint64>> opened;
    const auto answerDialog = [&opened] {
        QTimer::singleShot(0, [&opened] {
            if (auto* dialog =
                    qobject_cast<TFrmSH_CARGO_POPUP*>(QApplication::activeModalWidget())) {
                opened.emplace_back(dialog->OpenMode, dialog->OrderNum);
                dialog->reject();
            }
        });
    };
    clickRow(second);
    answerDialog();
    QTest::keyClick(&grid(), Qt::Key_Return);
    answerDialog();
    // A double click comes after the click that pressed the cell.
    clickRow(third);
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {},
                       cellCentre(rowOf(third), OrderListModel::Date));
    EXPECT_EQ(opened, (std::vector<std::pair<QString, qint64>>{{"수정", second}, {"수정", third}}));
}

TEST_F(OrderListByHand, CommandsThatNeedAnOrderWaitForOne) {
    openShown();
    const auto offered = [this](PictureButton* command) {
        for (QAction* action : window->OrderMenu->actions())
            if (action->text() == command->text())
                return command->isEnabled() && action->isEnabled();
        return command->isEnabled();
    };
    for (PictureButton* command : {window->EditBtn, window->ETCCop_Btn, window->RepeatBtn,
                                   window->DelBtn, window->AdvGlowButton2, window->SlipBtn})
        EXPECT_FALSE(offered(command)) << command->text().toStdString();
    EXPECT_TRUE(offered(window->AdvGlowButton1)) << "a new order needs none";
    addOrder("2026-12-02");
    QTest::keyClick(window.get(), Qt::Key_F5);
    ASSERT_EQ(window->GBASE->rowCount(), 1);
    for (PictureButton* command : {window->EditBtn, window->ETCCop_Btn, window->RepeatBtn,
                                   window->DelBtn, window->AdvGlowButton2, window->SlipBtn})
        EXPECT_TRUE(offered(command)) << command->text().toStdString();
}

TEST_F(OrderListByHand, TheExportOfSeveralSelectedOrdersWritesThoseAlone) {
    addOrder("2026-12-02");
    const qint64 second = addOrder("2026-12-03");
    const qint64 third = addOrder("2026-12-04");
    openShown();
    clickRow(second);
    clickRow(third, Qt::ControlModifier);
    QTemporaryDir documents;
    const GridExporter exporter(documents.path(), [](const QString&) {});
    const QJsonArray rows =
        WorkbookRows(exporter.exportList(grid(), window->windowTitle(), "화물목록"));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[2].toArray()[0], QJsonValue(static_cast<double>(second)));
    EXPECT_EQ(rows[3].toArray()[0], QJsonValue(static_cast<double>(third)));
    clickRow(third);
    EXPECT_EQ(WorkbookRows(exporter.exportList(grid(), window->windowTitle(), "화물목록")).size(),
              5)
        << "one selected: the whole list";
}
