// The statistics window offscreen: its charts drawn to pictures, opened from the main window's
// menu, driven by mouse and keyboard, its workbook and pictures.
#include "cargo/gui/order_list_window.h"
#include "login/gui/login_window.h"
#include "platform/failure.h"
#include "statistics/gui/statistics_chart_engine_qtcharts.h"
#include "statistics/gui/statistics_window.h"
#include "statistics_fixture.h"
#include "ui/date_field.h"
#include "ui/grid.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsTextItem>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Every sheet of a workbook read back with openpyxl: its rows of cell values, by sheet name.
QJsonObject WorkbookSheets(const QString& path) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, openpyxl\n"
                                 "book = openpyxl.load_workbook(sys.argv[1])\n"
                                 "print(json.dumps({s.title: [[c.value for c in r] for r in "
                                 "s.iter_rows()] for s in book.worksheets}))\n"),
                  path});
    python.waitForFinished(60000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The bar values of a chart's series, set by set.
std::vector<QList<qreal>> SetValues(QChart* chart) {
    std::vector<QList<qreal>> values;
    for (QAbstractSeries* series : chart->series())
        for (QBarSet* set : static_cast<QAbstractBarSeries*>(series)->barSets()) {
            QList<qreal> setValues;
            for (int i = 0; i < set->count(); ++i)
                setValues.append(set->at(i));
            values.push_back(setValues);
        }
    return values;
}

// The numbers of one table column from row `first` on.
QList<qreal> ColumnValues(const StatisticsTable& table, int column, std::size_t first = 0) {
    QList<qreal> values;
    for (std::size_t row = first; row < table.rows.size(); ++row)
        values.append(table.rows[row][column].toDouble());
    return values;
}

QList<qreal> Reversed(QList<qreal> values) {
    std::reverse(values.begin(), values.end());
    return values;
}

class StatisticsWindowTest : public StatisticsFixture {
protected:
    void SetUp() override {
        StatisticsFixture::SetUp();
        folder.addProgram(DELVARO_BINARY, "DELVARO");
        addTwoMonths();
        charts = StatisticsCharts();
        ASSERT_NE(charts, nullptr) << "the module statistics_charts beside the test program";
    }
    std::vector<StatisticsPage> twoMonthPages(PartyRanking ranking = PartyRanking::ByCount) {
        const OrderFigures figures =
            StatisticsStore(dm->ZQuery1).read({"2026-11-01", "2026-12-31", kShipper}, ranking);
        return StatisticsPages(figures, QDate(2026, 11, 1), QDate(2026, 12, 31), ranking);
    }
    void typeDate(DateField* field, const char* text) {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, QString::fromLatin1(text).remove(u'-'));
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // Nothing of the window is cut off or covers another control at a screen's size.
    void expectWhole(TFrmSTATISTICS& window, const QSize& screen) {
        window.resize(screen.width() - 16, screen.height() - 48);
        window.layout()->activate();
        QApplication::processEvents();
        const QString size = QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height());
        QList<QWidget*> controls;
        QWidget* bar = window.findChild<QWidget*>("PBASE");
        for (QWidget* child : bar->findChildren<QWidget*>())
            if (child->isVisibleTo(&window) && child->parentWidget() == bar)
                controls.append(child);
        for (QWidget* control : controls) {
            const QRect place(control->mapTo(&window, QPoint(0, 0)), control->size());
            const std::string name = (control->accessibleName() + u' ' + size).toStdString();
            EXPECT_TRUE(window.rect().contains(place)) << name;
            EXPECT_GE(control->width(), control->minimumSizeHint().width()) << name;
            for (QWidget* other : controls) {
                if (other == control)
                    continue;
                EXPECT_FALSE(
                    place.intersects(QRect(other->mapTo(&window, QPoint(0, 0)), other->size())))
                    << name << " overlaps " << other->accessibleName().toStdString();
            }
        }
        QTabBar* tabs = window.Pages->tabBar();
        for (int tab = 0; tab < tabs->count(); ++tab)
            EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(tab))) << size.toStdString();
        for (int page = 0; page < window.Pages->count(); ++page) {
            window.Pages->setCurrentIndex(page);
            QApplication::processEvents();
            // The table shows every column whole beside its chart.
            Grid* table = window.Tables[page];
            int columns = 0;
            for (int column = 0; column < table->columnCount(); ++column)
                columns += table->columnWidth(column);
            EXPECT_LE(columns, table->viewport()->width()) << size.toStdString() << " " << page;
            EXPECT_GT(window.Charts[page]->width(), table->width()) << size.toStdString();
            if (!qEnvironmentVariableIsEmpty("DELVARO_SCREENSHOTS"))
                window.grab().save(QStringLiteral("%1/statistics_%2_%3.png")
                                       .arg(qEnvironmentVariable("DELVARO_SCREENSHOTS"), size)
                                       .arg(page));
        }
        window.Pages->setCurrentIndex(0);
    }

    void driveStatistics(TFrmSTATISTICS& window) {
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Opened on this month so far, the shipper's orders.
        EXPECT_EQ(window.GDate1->dateText(), "2026-12-01");
        EXPECT_EQ(window.GDate2->dateText(), "2026-12-13");
        EXPECT_EQ(window.lbScope->text(), "대상: 한빛물산");
        EXPECT_EQ(window.Tables[0]->rowCount(), 13);

        // A range that ends before it starts is refused.
        typeDate(window.GDate1, "2026-12-20");
        QTest::mouseClick(window.ViewBtn, Qt::LeftButton);
        EXPECT_EQ(recorder->texts().value(0), "기간의 시작일이 종료일보다 늦습니다.");
        EXPECT_TRUE(window.GDate1->hasFocus());

        typeDate(window.GDate1, "2026-11-01");
        typeDate(window.GDate2, "2026-12-31");
        QTest::mouseClick(window.ViewBtn, Qt::LeftButton);
        const std::vector<StatisticsPage> expected = twoMonthPages();
        ASSERT_EQ(window.Figures().size(), expected.size());
        for (std::size_t page = 0; page < expected.size(); ++page) {
            SCOPED_TRACE(expected[page].caption.toStdString());
            const StatisticsTable& table = expected[page].table;
            Grid* grid = window.Tables[page];
            ASSERT_EQ(grid->rowCount(), int(table.rows.size()));
            ASSERT_EQ(grid->columnCount(), table.headers.size());
            for (int column = 0; column < grid->columnCount(); ++column)
                EXPECT_EQ(grid->column(column).caption, table.headers[column]);
            for (int row = 0; row < grid->rowCount(); ++row)
                for (int column = 0; column < grid->columnCount(); ++column)
                    EXPECT_EQ(grid->cell(row, column), CellText(table.rows[row][column]));
            EXPECT_EQ(
                SetValues(ShownChart(window, page)),
                SetValues(std::unique_ptr<QChart>(NewStatisticsChart(expected[page].chart)).get()));
        }

        // The pages by the arrow keys on their tabs, and back by a click on the first.
        window.Pages->setCurrentIndex(0);
        window.Pages->tabBar()->setFocus(Qt::TabFocusReason);
        for (int page = 1; page < window.Pages->count(); ++page) {
            QTest::keyClick(window.Pages->tabBar(), Qt::Key_Right);
            EXPECT_EQ(window.Pages->currentIndex(), page);
        }
        QTest::mouseClick(window.Pages->tabBar(), Qt::LeftButton, {},
                          window.Pages->tabBar()->tabRect(0).center());
        EXPECT_EQ(window.Pages->currentIndex(), 0);

        // The ranking by charge, chosen with the keyboard, ranks the forwarders again.
        window.cbRanking->setFocus();
        QTest::keyClick(window.cbRanking, Qt::Key_Down);
        EXPECT_EQ(window.cbRanking->currentText(), "운임순");
        ASSERT_EQ(window.Figures()[4].table.rows.size(),
                  twoMonthPages(PartyRanking::ByCharge)[4].table.rows.size());
        EXPECT_EQ(window.Tables[4]->cell(0, 1),
                  twoMonthPages(PartyRanking::ByCharge)[4].table.rows[0][1].toString());

        // "엑셀" by the keyboard: every table in a sheet of its own, numbers as numbers, shown
        // at once; a desktop without a spreadsheet program is told where the workbook is.
        recorder->clear();
        QString workbook;
        window.OpenWorkbook = [&workbook](const QString& path) { workbook = path; };
        window.ExcelBtn->setFocus();
        QTest::keyClick(window.ExcelBtn, Qt::Key_Space);
        EXPECT_TRUE(recorder->texts().isEmpty());
        EXPECT_TRUE(workbook.startsWith(documents.filePath("DELVARO/통계_")))
            << workbook.toStdString();
        EXPECT_EQ(QFileInfo(workbook).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        const QJsonObject sheets = WorkbookSheets(workbook);
        ASSERT_EQ(sheets.size(), 6);
        const QJsonArray days = sheets.value("일별 화물").toArray();
        ASSERT_EQ(days.size(), 2 + 61);
        EXPECT_EQ(days[2].toArray()[0].toString(), "2026-11-01");
        EXPECT_EQ(days[2].toArray().last().toDouble(),
                  window.Figures()[0].table.rows[0].last().toDouble());
        EXPECT_EQ(sheets.value("주선사 순위").toArray()[1].toArray()[1].toString(), "주선사");
        window.OpenWorkbook = [](const QString&) { throw Failure("xdg-open: no application"); };
        QTest::keyClick(window.ExcelBtn, Qt::Key_Space);
        ASSERT_EQ(recorder->texts().size(), 1);
        EXPECT_TRUE(recorder->texts().front().startsWith(
            "엑셀 파일을 열 프로그램이 없습니다. 저장한 파일: " +
            documents.filePath("DELVARO/통계_")));

        // "이미지 저장" by a click: one picture per chart, and where they are.
        recorder->clear();
        QTest::mouseClick(window.ImageBtn, Qt::LeftButton);
        ASSERT_EQ(recorder->texts().size(), 1);
        EXPECT_TRUE(recorder->texts().front().contains(documents.filePath("DELVARO")));
        const QStringList pictures =
            QDir(documents.filePath("DELVARO")).entryList({"*.png"}, QDir::Files);
        EXPECT_EQ(pictures.size(), 6);
        for (const QString& name : pictures)
            EXPECT_FALSE(QImage(documents.filePath("DELVARO/" + name)).isNull())
                << name.toStdString();

        for (const QSize& screen : {QSize(1366, 768), QSize(1920, 1080)})
            expectWhole(window, screen);
        driven = true;
    }

    static QChart* ShownChart(TFrmSTATISTICS& window, std::size_t page) {
        return static_cast<QChartView*>(window.Charts[page])->chart();
    }

    StatisticsChartEngine* charts = nullptr;
    QTemporaryDir documents;
    bool driven = false;
};

// Each chart, drawn offscreen, holds the table's figures in its series and shows every series
// in its own colour.
TEST_F(StatisticsWindowTest, EachChartDrawnOffscreenShowsTheSeriesOfItsTable) {
    const std::vector<StatisticsPage> pages = twoMonthPages();
    ASSERT_EQ(pages.size(), 6u);

    std::unique_ptr<QChart> perDay(NewStatisticsChart(pages[0].chart));
    const std::vector<QList<qreal>> states = SetValues(perDay.get());
    ASSERT_EQ(states.size(), std::size_t(pages[0].table.headers.size() - 2));
    for (std::size_t s = 0; s < states.size(); ++s)
        EXPECT_EQ(states[s], ColumnValues(pages[0].table, int(s) + 1)) << s;
    EXPECT_EQ(states[0].size(), 61) << "every day of the two months";

    std::unique_ptr<QChart> waits(NewStatisticsChart(pages[1].chart));
    EXPECT_EQ(SetValues(waits.get()), std::vector({ColumnValues(pages[1].table, 1, 3)}));
    EXPECT_TRUE(waits->title().contains(pages[1].table.rows[1][1].toString())) << "the median";

    std::unique_ptr<QChart> cancellations(NewStatisticsChart(pages[2].chart));
    EXPECT_EQ(SetValues(cancellations.get()),
              std::vector({ColumnValues(pages[2].table, 1), ColumnValues(pages[2].table, 2)}));

    std::unique_ptr<QChart> routes(NewStatisticsChart(pages[3].chart));
    ASSERT_GT(pages[3].table.rows.size(), 12u);
    EXPECT_EQ(SetValues(routes.get()),
              std::vector({Reversed(ColumnValues(pages[3].table, 3).mid(0, 12))}))
        << "the highest charges, the first on top";

    std::unique_ptr<QChart> forwarders(NewStatisticsChart(pages[4].chart));
    EXPECT_EQ(SetValues(forwarders.get()),
              std::vector({Reversed(ColumnValues(pages[4].table, 2))}));
    std::unique_ptr<QChart> owners(NewStatisticsChart(pages[5].chart));
    EXPECT_EQ(SetValues(owners.get()), std::vector({Reversed(ColumnValues(pages[5].table, 2))}));

    for (const StatisticsPage& page : pages) {
        SCOPED_TRACE(page.caption.toStdString());
        std::unique_ptr<QChart> chart(NewStatisticsChart(page.chart));
        std::vector<QColor> colours;
        for (QAbstractSeries* series : chart->series())
            for (QBarSet* set : static_cast<QAbstractBarSeries*>(series)->barSets())
                if (set->sum() > 0)
                    colours.push_back(set->color());
        ASSERT_FALSE(colours.empty());
        const QString path = documents.filePath(page.fileName + ".png");
        ASSERT_TRUE(charts->render(page.chart, QSize(1280, 720)).save(path, "PNG"));
        const QImage picture(path);
        ASSERT_EQ(picture.size(), QSize(1280, 720));
        std::map<QRgb, int> pixels;
        int drawn = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y) & 0xffffff;
                ++pixels[pixel];
                drawn += pixel != 0xffffff;
            }
        EXPECT_GT(drawn, picture.width() * picture.height() / 50) << "not blank";
        for (const QColor& colour : colours)
            EXPECT_GT(pixels[colour.rgb() & 0xffffff], 20) << colour.name().toStdString();
    }
}

// The wait chart names each of its bins whole beneath its bar at the size the window opens with
// on a 1366 x 768 and a 1920 x 1080 screen alike; "24시간 초과" was cut to "24시간 ...".
TEST_F(StatisticsWindowTest, TheWaitChartNamesEveryBinWholeOnASmallScreen) {
    TFrmSTATISTICS window(*charts);
    window.show();
    window.resize(1300, 740);
    window.Pages->setCurrentIndex(1);
    QApplication::processEvents();
    QStringList shown;
    for (QGraphicsItem* item : static_cast<QChartView*>(window.Charts[1])->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            shown.append(text->toPlainText());
    const StatisticsTable& table = window.Figures()[1].table;
    ASSERT_GT(table.rows.size(), 3u);
    for (std::size_t bin = 3; bin < table.rows.size(); ++bin) {
        const QString label = table.rows[bin][0].toString();
        EXPECT_TRUE(shown.contains(label))
            << label.toStdString() << " among " << shown.join(u'|').toStdString();
    }
}

TEST_F(StatisticsWindowTest, TheWaitIsToldInDaysHoursAndMinutes) {
    const std::pair<qint64, const char*> cases[] = {
        {0, "0분"},
        {45, "45분"},
        {60, "1시간"},
        {65, "1시간 5분"},
        {1440, "1일"},
        {1440 + 180, "1일 3시간"},
        {3 * 1440 + 59, "3일"},
    };
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(WaitText(minutes), QString::fromUtf8(text)) << minutes;
}

// Enter typed in a field of the range searches it, as in the other windows' search fields; it
// did nothing, and the pages went on showing the range searched before.
TEST_F(StatisticsWindowTest, EnterInARangeFieldSearchesTheRangeTyped) {
    TFrmSTATISTICS window(*charts);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(window.Tables[0]->rowCount(), 13) << "this month so far";
    for (DateField* field : {window.GDate1, window.GDate2}) {
        SCOPED_TRACE(field->accessibleName().toStdString());
        typeDate(window.GDate1, field == window.GDate1 ? "2026-11-01" : "2026-11-20");
        typeDate(window.GDate2, "2026-11-30");
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_Return);
        const int days = field == window.GDate1 ? 30 : 11;
        ASSERT_EQ(window.Tables[0]->rowCount(), days);
        EXPECT_EQ(window.Tables[0]->cell(0, 0),
                  field == window.GDate1 ? "2026-11-01" : "2026-11-20");
        EXPECT_TRUE(field->hasFocus());
        EXPECT_TRUE(window.isVisible());
    }
    // Enter on a button stays that button's.
    window.CloseBtn->setFocus();
    QTest::keyClick(window.CloseBtn, Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
}

// From the main window's menu "통계" by a click; the range typed, the search by a click, the
// pages by Ctrl+Tab, the ranking by the keyboard, the workbook and the pictures by their buttons.
TEST_F(StatisticsWindowTest, OpensFromTheMenuAndIsDrivenByMouseAndKeyboard) {
    VarSaveWriteString("FORWARDER_MENU", "0");
    TFrmSH_CARGO mainWindow;
    mainWindow.OpenStatistics = [this](QWidget* parent) {
        TFrmSTATISTICS window(*charts, parent);
        window.Folder = documents.filePath("DELVARO");
        QTimer::singleShot(0, [this, &window] {
            driveStatistics(window);
            window.reject();
        });
        window.exec();
    };
    QTimer passLogin;
    QObject::connect(&passLogin, &QTimer::timeout, [] {
        if (auto* login = qobject_cast<TFrmLogin*>(QApplication::activeModalWidget())) {
            login->LoggedIn = true;
            login->accept();
        }
    });
    passLogin.start(10);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mainWindow.LoggedIn; }));
    passLogin.stop();
    QApplication::setActiveWindow(&mainWindow);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    QMenuBar* menu = mainWindow.menuBar();
    ASSERT_EQ(mainWindow.StatisticsAction->text(), "통계");
    QTest::mouseClick(menu, Qt::LeftButton, {},
                      menu->actionGeometry(mainWindow.StatisticsAction).center());
    EXPECT_TRUE(driven);
}

// "통계" without its charts module, or with a file of its name that is no module, tells the user
// and opens no window; the module is found in the first folder that holds it.
TEST_F(StatisticsWindowTest, AMissingOrBrokenChartsModuleIsToldInsteadOfTheWindow) {
    QTemporaryDir empty;
    QTemporaryDir broken;
    QTemporaryDir whole;
    QFile notAModule(broken.filePath("statistics_charts.so"));
    ASSERT_TRUE(notAModule.open(QIODevice::WriteOnly));
    notAModule.write("\x7f"
                     "ELF cut short");
    notAModule.close();
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/statistics_charts.so",
                            whole.filePath("statistics_charts.so")));
    EXPECT_EQ(LoadStatisticsCharts({empty.path()}), nullptr);
    EXPECT_EQ(LoadStatisticsCharts({broken.path()}), nullptr);
    StatisticsChartEngine* found =
        LoadStatisticsCharts({empty.path(), broken.path(), whole.path()});
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->render(twoMonthPages()[0].chart, QSize(320, 200)).isNull());

    recorder->clear();
    OpenStatisticsWindowWith(nullptr, nullptr);
    ASSERT_EQ(recorder->texts().size(), 1);
    EXPECT_EQ(recorder->texts().front(), "통계 차트를 표시할 수 없습니다.");
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<TFrmSTATISTICS*>(window), nullptr);
}

} // namespace
