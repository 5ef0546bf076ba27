// The real client program started from a prepared program folder on a virtual X display
// (the test runs under xvfb-run): which windows appear, whether the updater runs, and the
// duplicate-run rule between two real copies.
#include "accessibility.h"
#include "cargo/order_store.h"
#include "channel/channel_files.h"
#include "core/data_module.h"
#include "core/database_connection.h"
#include "core/local_settings.h"
#include "core/query.h"
#include "core/service_profile.h"
#include "http_peer.h"
#include "message_recorder.h"
#include "platform/program_location.h"
#include "program_folder.h"
#include "test_backend.h"
#include "test_orders.h"
#include "workbook_rows.h"
#include "x_display.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString kVersionFile = QStringLiteral("/UPDATE_CHK/DELVARO_UPDATE.txt");
const QString kMainWindowTitle = QStringLiteral("화주화물등록정보 (운송차량 요청)");
// After the login the main window's title names the version and the shipper.
const QString kLoggedInMainWindow = QStringLiteral("화주화물등록정보 (*<화주명:한빛물산>*");
const QString kLoginWindow = QStringLiteral("로그인화면");
const QString kEntryWindow = QStringLiteral("화물등록 팝업창");
const QString kNoticeBoard = QStringLiteral("공지사항 및 업데이트 정보");
const QString kCargoSearch = QStringLiteral("주선사화물정보검색");
const QString kTruckSearch = QStringLiteral("주선사공차정보배차");
const QString kImportWindow = QStringLiteral("엑셀 가져오기");

// The main window after the login: its title names the shipper.
QString LoggedInMainWindow() {
    QString id;
    WaitFor([&id] {
        for (const ShownWindow& window : ProgramWindows())
            if (window.title.contains(QStringLiteral("<화주명:한빛물산>"))) {
                id = window.id;
                return true;
            }
        return false;
    });
    return id;
}

// The first row of a statement on the service's company database, read through the backend
// the program folder's SERVICE.INI names, as the client reads it: its columns as text, joined
// by "|"; empty when the statement finds no row.
QString ServiceValue(const ProgramFolder& folder, const QString& statement) {
    ProgramLocation::Use(folder.path("DELVARO"));
    const ServiceProfile profile = ServiceProfile::Load();
    DatabaseConnection connection(
        "TEST", DbBackend::ForService(profile.Backend, folder.path("DATA/service")));
    connection.setSettings(
        {"KESTRAN_DEV", profile.SqlHost, profile.SqlUser, profile.SqlPassword, profile.SqlPort});
    connection.open();
    Query query(connection);
    query.AddLine(statement);
    query.Open();
    if (query.Eof())
        return QString();
    QStringList values;
    for (int i = 0; i < query.FieldNames().size(); ++i)
        values.append(query.Field(i).AsString());
    return values.join(u'|');
}

// Stores the tests' order of today (TestOrder) from `loadPlace` for `charge`, "배차중" with a
// forwarder, on the service's company database as the client would; answers its number.
QString AddServiceOrder(const ProgramFolder& folder, const QString& loadPlace, double charge) {
    ProgramLocation::Use(folder.path("DELVARO"));
    const ServiceProfile profile = ServiceProfile::Load();
    DatabaseConnection connection(
        "TEST", DbBackend::ForService(profile.Backend, folder.path("DATA/service")));
    connection.setSettings(
        {"KESTRAN_DEV", profile.SqlHost, profile.SqlUser, profile.SqlPassword, profile.SqlPort});
    connection.open();
    Query query(connection);
    CargoOrder order =
        TestOrder(QDate::currentDate().toString(Qt::ISODate), CargoOrder::Dispatching);
    order.WSD_LoadArea = loadPlace;
    order.WSD_AMT = charge;
    order.SU_NAME = QStringLiteral("빠른주선");
    OrderStore(query).insert(order);
    return ServiceValue(folder,
                        "Select ZEVNUM From SH_KUVDSALE Where WSD_LoadArea = '" + loadPlace + "'");
}

// Registers an order through "화물등록" by keyboard: Enter walks the fields in tab order from
// the phone, which holds the shipper's phone, and each key goes out once the field it is meant
// for has the focus. Waits until the order is stored, then leaves the entry, which stays open
// for the next order, with Escape.
void RegisterOrderByKeyboard(const ProgramFolder& folder, const QString& loadPlace,
                             const QString& quitPlace, const QString& cargo) {
    ASSERT_TRUE(PressControl(kLoggedInMainWindow, "push button:화물등록"));
    const QString entry = WaitForWindow(kEntryWindow);
    ASSERT_FALSE(entry.isEmpty()) << ShownWindowsReport().toStdString();
    ASSERT_TRUE(FocusWindow(kEntryWindow));
    const struct {
        const char* focused;
        QString typed;
        const char* key;
    } steps[] = {
        {"text:상 차 지전화", {}, "Return"},
        {"text:상 차 지(주소)", loadPlace, "Return"},
        {"text:상차 경유지", {}, "Return"},
        {"text:하 차 지(주소)", quitPlace, "Return"},
        {"text:하차 경유지", {}, "Return"},
        // Enter stays in the cargo note: Tab leaves it.
        {"text:화물 정보", cargo, "Tab"},
        {"spin button:화주 운임", "50000", "Return"},
        {"combo box:결재 방식", {}, "Return"},
        {"combo box:도착", {}, "Return"},
        {"combo box:차량 톤수", {}, "Return"},
        {"combo box:차 종", {}, "Return"},
        {"push button:화물등록 저장", {}, "space"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(WaitForControl(kEntryWindow, step.focused, {"--focused"}));
        if (!step.typed.isEmpty())
            TypeText(step.typed);
        PressKey(step.key);
    }
    ASSERT_TRUE(WaitFor([&] {
        return !ServiceValue(folder, "Select ZEVNUM From SH_KUVDSALE Where WSD_LoadArea = '" +
                                         loadPlace + "'")
                    .isEmpty();
    })) << WindowTexts("DELVARO").toStdString();
    ASSERT_TRUE(FocusWindow(kEntryWindow));
    PressKey("Escape");
    ASSERT_TRUE(WaitFor([&entry] { return !IsViewable(entry); }))
        << ShownWindowsReport().toStdString();
}

class ClientProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run";
        folder.addProgram(DELVARO_BINARY, "DELVARO");
        folder.addDemoData();
        folder.addScript(UpdaterProgramName(),
                         "#!/bin/sh\necho ran > \"$(dirname \"$0\")/updater_ran\"\n");
        QMap<QString, QString> profile = FreshServiceBackend();
        profile.insert("WebHost", web.hostAndPort());
        folder.writeServiceProfile(profile);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        ASSERT_TRUE(ExposeWidgets(environment));
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::MergedChannels);
    }
    void TearDown() override {
        client.kill();
        client.waitForFinished(5000);
    }
    void start() { start(client); }
    void start(QProcess& copy) {
        copy.setProcessEnvironment(client.processEnvironment());
        copy.start(folder.path("DELVARO"), {});
        ASSERT_TRUE(copy.waitForStarted(10000));
    }

    ProgramFolder folder;
    HttpPeer web;
    QProcess client;
};

TEST_F(ClientProgram, CurrentVersionShowsTheMainWindowAndLeavesTheUpdaterAlone) {
    web.serve(kVersionFile, "1001");
    start();
    EXPECT_TRUE(WaitFor([] { return ProgramWindowTitles().contains(kMainWindowTitle); }))
        << ShownWindowsReport().toStdString();
    EXPECT_EQ(client.state(), QProcess::Running);
    EXPECT_FALSE(folder.exists("updater_ran"));
    // The libraries loaded on demand stay out of a start on the embedded store: the PostgreSQL
    // client's, the spreadsheet writer's and reader's, the signature checker's, and the web
    // library's, since the version file of a plain-HTTP host is asked for without it; Qt's network
    // module is not linked at all, and Qt Charts with the OpenGL libraries it brings come with the
    // charts module when "통계" first opens.
    EXPECT_EQ(web.requestedPaths(), QStringList{kVersionFile});
    QFile maps(QStringLiteral("/proc/%1/maps").arg(client.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char* library :
         {"libpq.so", "libxlsxwriter.so", "libzip.so", "libsodium.so", "libcurl.so",
          "libQt6Network.so", "libQt6Charts.so", "libQt6OpenGL.so", "libQt6OpenGLWidgets.so",
          "statistics_charts.so"})
        EXPECT_FALSE(mapped.contains(library)) << library;
}

TEST_F(ClientProgram, NewerVersionStartsTheUpdaterAndEndsWithoutAWindow) {
    web.serve(kVersionFile, "1002");
    start();
    ASSERT_TRUE(client.waitForFinished(15000));
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_TRUE(WaitFor([this] { return folder.exists("updater_ran"); }));
    EXPECT_TRUE(ProgramWindowTitles().isEmpty());
}

TEST_F(ClientProgram, FailedUpdaterDownloadShowsTheErrorAndWritesNoChannelFile) {
    QFile::remove(folder.path(UpdaterProgramName()));
    start();
    // The only window is the error box; the main window never appears.
    EXPECT_FALSE(WaitForWindow("DELVARO").isEmpty()) << ShownWindowsReport().toStdString();
    EXPECT_FALSE(ProgramWindowTitles().contains(kMainWindowTitle));
    EXPECT_FALSE(folder.exists("ZEVPATCH.ini"));
    EXPECT_FALSE(folder.exists(UpdaterProgramName()));
}

// A user's day in miniature: the real program, the demo user, one order typed in.
TEST_F(ClientProgram, LogsInAndRegistersAnOrderByKeyboard) {
    web.serve(kVersionFile, "1001");
    start();
    const QString login = WaitForWindow(kLoginWindow);
    ASSERT_FALSE(login.isEmpty()) << "windows: " << ShownWindowsReport().toStdString()
                                  << "\nclient said: " << client.readAll().toStdString();
    ASSERT_TRUE(LogInAsDemoUser());
    ASSERT_TRUE(WaitFor([] { return ProgramWindowId(kLoginWindow).isEmpty(); }))
        << WindowTexts("DELVARO").toStdString();
    const QString main = LoggedInMainWindow();
    ASSERT_FALSE(main.isEmpty()) << ShownWindowsReport().toStdString();

    RegisterOrderByKeyboard(folder, "Seoul Gangseo 1", "Busan Noksan 2", "box 20");
    EXPECT_EQ(ServiceValue(folder, "Select WSD_LoadArea, WSD_QuitArea, WSD_BIGO, WSD_STATE, "
                                   "WSD_LoadArea_Tel, CU_CODE From SH_KUVDSALE "
                                   "Where WSD_LoadArea = 'Seoul Gangseo 1'"),
              "Seoul Gangseo 1|Busan Noksan 2|box 20|대기중|02-1234-5678|C000000101");
    EXPECT_EQ(ServiceValue(folder, "Select WSD_AMT From SH_KUVDSALE "
                                   "Where WSD_LoadArea = 'Seoul Gangseo 1'")
                  .toDouble(),
              50000);
}

// Orders from a workbook with the real program: "엑셀 가져오기" beside "반복등록", the file's path
// typed, its rows checked, the good ones registered after the question, the list searched again.
TEST_F(ClientProgram, LogsInAndImportsOrdersFromAWorkbook) {
    web.serve(kVersionFile, "1001");
    start();
    ASSERT_FALSE(WaitForWindow(kLoginWindow).isEmpty()) << ShownWindowsReport().toStdString();
    ASSERT_TRUE(LogInAsDemoUser());
    ASSERT_FALSE(LoggedInMainWindow().isEmpty()) << ShownWindowsReport().toStdString();
    const auto imported = [this] {
        return ServiceValue(folder, "Select count(*) From SH_KUVDSALE Where WSD_LoadArea in "
                                    "('부산 강서구 녹산산단 1로', '인천 남동구 논현동', "
                                    "'광주 북구 첨단')");
    };
    ASSERT_EQ(imported(), "0");

    ASSERT_TRUE(PressControl(kLoggedInMainWindow, "push button:엑셀 가져오기"));
    const QString dialog = WaitForWindow(kImportWindow);
    ASSERT_FALSE(dialog.isEmpty()) << ShownWindowsReport().toStdString();
    ASSERT_TRUE(TypeInto(kImportWindow, "text:파일", TEST_FIXTURES_DIR "/sheet/orders.xlsx"));
    PressKey("Return");
    // The first refused row stands selected: the third, without its loading place.
    ASSERT_TRUE(WaitForControl(kImportWindow, "table:가져올 화물",
                               {"--cell", "상차지주소를 입력해 주세요", "--row", "2"}))
        << ShownWindowsReport().toStdString();
    ASSERT_TRUE(PressControl(kImportWindow, "push button:등록"));
    ASSERT_TRUE(AnswerBox("등록")) << ShownWindowsReport().toStdString();
    ASSERT_TRUE(WaitFor([&] { return imported() == "3"; })) << ShownWindowsReport().toStdString();
    ASSERT_TRUE(AnswerBox("DELVARO")) << ShownWindowsReport().toStdString();
    ASSERT_TRUE(FocusWindow(kImportWindow));
    PressKey("Escape");
    ASSERT_TRUE(WaitFor([&dialog] { return !IsViewable(dialog); }))
        << ShownWindowsReport().toStdString();
    // The list is searched again and shows them.
    EXPECT_TRUE(
        WaitForControl(kLoggedInMainWindow, "table:화물목록", {"--cell", "광주 북구 첨단 "}))
        << ShownWindowsReport().toStdString();
}

// A forwarder's day with the real program: an order is posted as a free truck, the truck is
// found in the truck search, dispatched, and the dispatch is in the history's workbook.
TEST_F(ClientProgram, ForwarderPostsSearchesDispatchesAndFindsTheDispatch) {
    web.serve(kVersionFile, "1001");
    folder.write("DELVARO.INI", "[Var_Save]\r\nFORWARDER_MENU=1\r\n");
    // The desktop's opener of the workbook: keeps a copy where the test finds it.
    folder.addScript("desktop/xdg-open",
                     "#!/bin/sh\ncp \"$1\" \"$(dirname \"$0\")/opened.xlsx\"\n");
    // The desktop's documents folder, where the workbooks go, is one of the test's own.
    folder.write("desktop/config/user-dirs.dirs",
                 "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(folder.path("documents")) + "\"\n");
    QProcessEnvironment environment = client.processEnvironment();
    environment.insert("PATH", folder.path("desktop") + u':' + environment.value("PATH"));
    environment.insert("XDG_CONFIG_HOME", folder.path("desktop/config"));
    client.setProcessEnvironment(environment);
    start();
    const QString login = WaitForWindow(kLoginWindow);
    ASSERT_FALSE(login.isEmpty()) << ShownWindowsReport().toStdString();
    ASSERT_TRUE(LogInAsDemoUser());
    const QString main = LoggedInMainWindow();
    ASSERT_FALSE(main.isEmpty()) << ShownWindowsReport().toStdString();
    // The notice board opens over the list after the login.
    const QString board = WaitForWindow(kNoticeBoard);
    ASSERT_FALSE(board.isEmpty()) << ShownWindowsReport().toStdString();
    ASSERT_TRUE(PressControl(kNoticeBoard, "push button:닫기"));
    ASSERT_TRUE(WaitFor([&board] { return !IsViewable(board); }));
    RegisterOrderByKeyboard(folder, "Incheon Port 9", "Daegu Seobu 3", "steel 7");
    const QString order = ServiceValue(
        folder, "Select ZEVNUM From SH_KUVDSALE Where WSD_LoadArea = 'Incheon Port 9'");
    ASSERT_FALSE(order.isEmpty());

    // "주선사화물정보검색": the orders whose loading place starts so, then "공차배차".
    ASSERT_TRUE(PressControl(kLoggedInMainWindow, "push button:주선사화물정보검색"));
    const QString cargo = WaitForWindow(kCargoSearch);
    ASSERT_FALSE(cargo.isEmpty()) << ShownWindowsReport().toStdString();
    // The place list ("검색 장소") stands before the search words; "상차지" follows "전체".
    ASSERT_TRUE(FocusControl(kCargoSearch, "text:검색어"));
    PressKey("shift+Tab");
    ASSERT_TRUE(WaitForControl(kCargoSearch, "combo box:검색 장소", {"--focused"}));
    PressKey("Down");
    ASSERT_TRUE(WaitForControl(kCargoSearch, "combo box:검색 장소", {"--text", "상차지  "}));
    ASSERT_TRUE(TypeInto(kCargoSearch, "text:검색어", "Incheon Port 9"));
    PressKey("Return");
    // The search ends with its first row selected: ours.
    ASSERT_TRUE(WaitForControl(kCargoSearch, "table:주선사화물목록",
                               {"--cell", "Incheon Port 9", "--row", "0"}));
    ASSERT_TRUE(PressControl(kCargoSearch, "push button:공차배차"));
    ASSERT_FALSE(WaitForWindow("DELVARO").isEmpty()) << ShownWindowsReport().toStdString();
    EXPECT_EQ(ServiceValue(folder, "Select WSD_STATE From SH_KUVDSALE Where ZEVNUM = " + order),
              "배차중")
        << WindowTexts("DELVARO").toStdString();
    ASSERT_TRUE(AnswerBox("DELVARO"));
    const QString truck =
        ServiceValue(folder, "Select TRECODE From SH_TREINFO Where START_POI = 'Incheon Port 9'");
    ASSERT_TRUE(truck.startsWith("STRE")) << truck.toStdString();
    ASSERT_TRUE(FocusWindow(kCargoSearch));
    PressKey("Escape");
    ASSERT_TRUE(WaitFor([&cargo] { return !IsViewable(cargo); }));

    // "주선사공차정보배차": the newest posting heads the truck list; "공차배차확정" on it.
    ASSERT_TRUE(PressControl(kLoggedInMainWindow, "push button:주선사공차정보배차"));
    const QString trucks = WaitForWindow(kTruckSearch);
    ASSERT_FALSE(trucks.isEmpty()) << ShownWindowsReport().toStdString();
    ASSERT_TRUE(ClickCell(kTruckSearch, "table:공차목록", "Incheon Port 9", 0));
    ASSERT_TRUE(PressControl(kTruckSearch, "push button:공차배차확정"));
    ASSERT_TRUE(TypeInto(kTruckSearch, "spin button:운송료", "60000"));
    ASSERT_TRUE(TypeInto(kTruckSearch, "text:화물정보", "steel 7 coils"));
    ASSERT_TRUE(TypeInto(kTruckSearch, "spin button:화물중량", "1000"));
    ASSERT_TRUE(PressControl(kTruckSearch, "push button:차주전송"));
    const auto dispatched = [this, &truck] {
        return ServiceValue(folder, "Select TRANS_INFO, STATUS, TRANS_AMT From SH_DISPATCH "
                                    "Where TRECODE = '" +
                                        truck + "'");
    };
    ASSERT_TRUE(WaitFor([&] { return !dispatched().isEmpty(); }))
        << ShownWindowsReport().toStdString() << ": " << WindowTexts("DELVARO").toStdString();
    const QStringList dispatch = dispatched().split(u'|');
    EXPECT_EQ(dispatch.mid(0, 2), QStringList({"steel 7 coils", "50"}));
    EXPECT_EQ(dispatch.value(2).toDouble(), 60000);

    // The history's "엑셀": today's dispatches, ours among them.
    ASSERT_TRUE(PressControl(kTruckSearch, "push button:엑셀"));
    ASSERT_TRUE(WaitFor([this] { return folder.exists("desktop/opened.xlsx"); }))
        << ShownWindowsReport().toStdString();
    EXPECT_EQ(QDir(folder.path("documents/DELVARO")).entryList({"배차내역_*.xlsx"}).size(), 1);
    const QJsonArray history = WorkbookRows(folder.path("desktop/opened.xlsx"));
    ASSERT_GT(history.size(), 2);
    EXPECT_EQ(history[0].toArray().first().toString(), "배차내역");
    bool found = false;
    for (const QJsonValue& row : history)
        found = found || row.toArray().contains(QJsonValue("steel 7 coils"));
    EXPECT_TRUE(found);
}

// The order list with the real program, by mouse: a click on a title sorts (again: the other
// way round), Ctrl-click selects a second order, "화물취소" asks once for both and cancels both;
// a column hidden in "환경설정" stays hidden in the next run of the program.
TEST_F(ClientProgram, LogsInSortsCancelsTwoOrdersAndKeepsAHiddenColumn) {
    web.serve(kVersionFile, "1001");
    // Dearer than the demo's orders, and stored in another order than their charges'.
    const QString two = AddServiceOrder(folder, "Order Two", 9200000);
    const QString one = AddServiceOrder(folder, "Order One", 9300000);
    const QString three = AddServiceOrder(folder, "Order Three", 9100000);
    ASSERT_FALSE(one.isEmpty() || two.isEmpty() || three.isEmpty());
    const QString list = QStringLiteral("table:화물목록");
    int listed = 0;
    const auto logIn = [this, &list, &listed] {
        start();
        ASSERT_FALSE(WaitForWindow(kLoginWindow).isEmpty()) << ShownWindowsReport().toStdString();
        ASSERT_TRUE(LogInAsDemoUser());
        ASSERT_FALSE(LoggedInMainWindow().isEmpty()) << ShownWindowsReport().toStdString();
        QJsonObject table;
        ASSERT_TRUE(WaitForControl(kLoggedInMainWindow, list, {"--cell", "Order Three"}, &table))
            << ShownWindowsReport().toStdString();
        listed = table.value("rows").toInt();
        // The notice board, when it opens over the list, is shown by then.
        const QString board = ProgramWindowId(kNoticeBoard);
        if (!board.isEmpty() && IsViewable(board)) {
            ASSERT_TRUE(PressControl(kNoticeBoard, "push button:닫기"));
            ASSERT_TRUE(WaitFor([&board] { return !IsViewable(board); }));
        }
    };
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_GE(listed, 3);

    // "화주운임": the dearest last, then, clicked again, first.
    ASSERT_TRUE(ClickTitle(kLoggedInMainWindow, list, "화주운임"));
    ASSERT_TRUE(WaitForControl(kLoggedInMainWindow, list,
                               {"--cell", "Order One", "--row", QString::number(listed - 1)}))
        << ShownWindowsReport().toStdString();
    ASSERT_TRUE(ClickTitle(kLoggedInMainWindow, list, "화주운임", 20));
    for (const auto& [place, row] :
         {std::pair{"Order One", "0"}, {"Order Two", "1"}, {"Order Three", "2"}})
        ASSERT_TRUE(WaitForControl(kLoggedInMainWindow, list, {"--cell", place, "--row", row}))
            << place;

    // The first and the third row, the second left out.
    ASSERT_TRUE(ClickCell(kLoggedInMainWindow, list, "Order One", 0));
    ASSERT_TRUE(ClickCell(kLoggedInMainWindow, list, "Order Three", 2, "ctrl"));
    ASSERT_TRUE(PressControl(kLoggedInMainWindow, "push button:화물취소"));
    ASSERT_FALSE(WaitForWindow("삭제").isEmpty()) << ShownWindowsReport().toStdString();
    EXPECT_TRUE(WindowTexts("삭제").contains("선택하신 화물 2건을 취소 하시겠습니까?"))
        << WindowTexts("삭제").toStdString();
    ASSERT_TRUE(AnswerBox("삭제")) << ShownWindowsReport().toStdString();
    const auto states = [this, &one, &two, &three] {
        return ServiceValue(folder, "Select count(*) From SH_KUVDSALE Where WSD_STATE = '대기중' "
                                    "and SU_NAME is null and ZEVNUM in (" +
                                        one + ", " + three + ")") +
               u'|' +
               ServiceValue(folder, "Select WSD_STATE From SH_KUVDSALE Where ZEVNUM = " + two);
    };
    ASSERT_TRUE(WaitFor([&] { return states() == "2|배차중"; }))
        << states().toStdString() << "\n"
        << ShownWindowsReport().toStdString();
    // Both leave the list; the other stays.
    QJsonObject shown;
    ASSERT_TRUE(
        WaitForControl(kLoggedInMainWindow, list, {"--cell", "Order Two", "--row", "0"}, &shown));
    EXPECT_EQ(shown.value("rows").toInt(), listed - 2);

    // "환경설정": the list's first column, "등록", unchecked by Space.
    ASSERT_TRUE(WaitForControl(kLoggedInMainWindow, list, {"--header", "등록"}));
    ASSERT_TRUE(PressControl(kLoggedInMainWindow, "push button:환경설정"));
    const QString settings = QStringLiteral("환경설정 - 화물목록");
    ASSERT_FALSE(WaitForWindow(settings).isEmpty()) << ShownWindowsReport().toStdString();
    ASSERT_TRUE(FocusControl(settings, "list:항목"));
    PressKey("space");
    ASSERT_TRUE(PressControl(settings, "push button:확인"));
    ASSERT_TRUE(WaitForControl(kLoggedInMainWindow, list, {"--hidden-header", "등록"}))
        << ShownWindowsReport().toStdString();

    // The next run of the program shows the list without it.
    client.kill();
    ASSERT_TRUE(client.waitForFinished(10000));
    ASSERT_TRUE(WaitFor([] { return ProgramWindowTitles().isEmpty(); }));
    ASSERT_NO_FATAL_FAILURE(logIn());
    EXPECT_TRUE(WaitForControl(kLoggedInMainWindow, list,
                               {"--hidden-header", "등록", "--header", "상차지"}))
        << ShownWindowsReport().toStdString();
}

// The test process stands as the first copy: it holds the lock of the program folder and
// listens for requests, as the running client does.
class SecondCopy : public ClientProgram {
protected:
    void SetUp() override {
        ClientProgram::SetUp();
        web.serve(kVersionFile, "1001");
        ProgramLocation::Use(folder.path("DELVARO"));
        previous = Messages::install(std::make_unique<MessageRecorder>());
        firstCopy = std::make_unique<TFrmDM>(ServiceProfile::Load());
        ASSERT_FALSE(firstCopy->IsAlreadyRunning("DELVARO"));
        QObject::connect(firstCopy.get(), &TFrmDM::showRequested,
                         [this](const QString& title) { requests.append(title); });
    }
    void TearDown() override {
        firstCopy.reset();
        Messages::install(std::move(previous));
        ClientProgram::TearDown();
    }
    bool waitForRequest() {
        return WaitFor([this] {
            QCoreApplication::processEvents();
            return !requests.isEmpty();
        });
    }

    std::unique_ptr<Messages> previous;
    std::unique_ptr<TFrmDM> firstCopy;
    QStringList requests;
};

TEST_F(SecondCopy, IsRefusedAndAsksTheFirstToComeForward) {
    start();
    ASSERT_TRUE(waitForRequest());
    EXPECT_EQ(requests, QStringList{"DELVARO"});
    // The second copy shows the refusal (a box captioned with the program's name) and no main
    // window.
    EXPECT_FALSE(WaitForWindow("DELVARO").isEmpty()) << ShownWindowsReport().toStdString();
    EXPECT_FALSE(ProgramWindowTitles().contains(kMainWindowTitle));
}

TEST_F(SecondCopy, IsAllowedOnceDuplicationIsSet) {
    VarSaveWriteString("duplication", "1");
    start();
    EXPECT_TRUE(WaitFor([] { return ProgramWindowTitles().contains(kMainWindowTitle); }))
        << ShownWindowsReport().toStdString();
}

TEST_F(ClientProgram, AKilledCopyDoesNotBlockTheNext) {
    web.serve(kVersionFile, "1001");
    QProcess first;
    first.setProcessChannelMode(QProcess::MergedChannels);
    start(first);
    ASSERT_TRUE(WaitFor([] { return ProgramWindowTitles().contains(kMainWindowTitle); }));
    const qint64 killed = first.processId();
    first.kill();
    first.waitForFinished(5000);
    ASSERT_TRUE(WaitFor([] { return ProgramWindowTitles().isEmpty(); }));

    start();
    // The next copy starts as the first did: the main window, the login over it, and no box
    // beside them.
    ASSERT_FALSE(WaitForWindow(kLoginWindow).isEmpty()) << ShownWindowsReport().toStdString();
    const QStringList shown = ShownProgramWindowTitles();
    EXPECT_TRUE(shown.contains(kMainWindowTitle)) << shown.join(", ").toStdString();
    // A box says why in its text; the copies' output may tell more.
    EXPECT_FALSE(shown.contains("DELVARO"))
        << "the box says: " << WindowTexts("DELVARO").toStdString() << "\nthe killed copy ("
        << killed << ") said: " << first.readAll().toStdString() << "\nthe next copy ("
        << client.processId() << ") said: " << client.readAll().toStdString();
}

} // namespace
