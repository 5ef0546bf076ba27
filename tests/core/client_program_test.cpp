// The real client program started from a prepared program folder on a virtual X display
// (the test runs under xvfb-run): which windows appear, whether the updater runs, and the
// duplicate-run rule between two real copies.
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
#include "workbook_rows.h"
#include "x_display.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kVersionFile = QStringLiteral("/UPDATE_CHK/DELVARO_UPDATE.txt");
const QString kMainWindowTitle = QStringLiteral("화주화물등록정보 (운송차량 요청)");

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

// Registers an order through "화물등록" by keyboard: Enter walks the fields in tab order from
// the phone, which holds the shipper's phone. Waits until the order is stored, then leaves the
// entry, which stays open for the next order, with Escape.
void RegisterOrderByKeyboard(const ProgramFolder& folder, const QString& mainWindow,
                             const QString& loadPlace, const QString& quitPlace,
                             const QString& cargo) {
    // "화물등록" is the first command of the top bar.
    ClickIn(mainWindow, 50, 50);
    const QString entry = WaitForWindow(QStringLiteral("화물등록 팝업창"));
    ASSERT_FALSE(entry.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    XDoTool({"windowfocus", "--sync", entry});
    const QList<QStringList> keys = {
        {"key", "Return"},   {"type", loadPlace}, {"key", "Return"}, {"key", "Return"},
        {"type", quitPlace}, {"key", "Return"},   {"key", "Return"}, {"type", cargo},
        {"key", "Tab"},      {"type", "50000"},   {"key", "Return"}, {"key", "Return"},
        {"key", "Return"},   {"key", "Return"},   {"key", "Return"}, {"key", "space"}};
    for (const QStringList& step : keys) {
        XDoTool({step[0], "--delay", "40", step[1]});
        QThread::msleep(60);
    }
    ASSERT_TRUE(WaitFor([&] {
        return !ServiceValue(folder, "Select ZEVNUM From SH_KUVDSALE Where WSD_LoadArea = '" +
                                         loadPlace + "'")
                    .isEmpty();
    }));
    XDoTool({"windowfocus", "--sync", entry});
    PressKey("Escape");
    ASSERT_TRUE(WaitFor([&entry] { return !IsViewable(entry); }));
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
        << ProgramWindowTitles().join(", ").toStdString();
    EXPECT_EQ(client.state(), QProcess::Running);
    EXPECT_FALSE(folder.exists("updater_ran"));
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
    EXPECT_TRUE(WaitFor([] { return ProgramWindowTitles().contains("DELVARO"); }))
        << ProgramWindowTitles().join(", ").toStdString();
    EXPECT_FALSE(ProgramWindowTitles().contains(kMainWindowTitle));
    EXPECT_FALSE(folder.exists("ZEVPATCH.ini"));
    EXPECT_FALSE(folder.exists(UpdaterProgramName()));
}

// A user's day in miniature: the real program, the demo user, one order typed in.
TEST_F(ClientProgram, LogsInAndRegistersAnOrderByKeyboard) {
    web.serve(kVersionFile, "1001");
    start();
    const QString login = WaitForWindow("로그인화면");
    ASSERT_FALSE(login.isEmpty()) << "windows: " << ProgramWindowTitles().join(", ").toStdString()
                                  << "\nclient said: " << client.readAll().toStdString();
    LogInAsDemoUser(login);
    ASSERT_TRUE(WaitFor([] { return ProgramWindowId("로그인화면").isEmpty(); }));
    const QString main = LoggedInMainWindow();
    ASSERT_FALSE(main.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();

    RegisterOrderByKeyboard(folder, main, "Seoul Gangseo 1", "Busan Noksan 2", "box 20");
    EXPECT_EQ(ServiceValue(folder, "Select WSD_LoadArea, WSD_QuitArea, WSD_BIGO, WSD_STATE, "
                                   "WSD_LoadArea_Tel, CU_CODE From SH_KUVDSALE "
                                   "Where WSD_LoadArea = 'Seoul Gangseo 1'"),
              "Seoul Gangseo 1|Busan Noksan 2|box 20|대기중|02-1234-5678|C000000101");
    EXPECT_EQ(ServiceValue(folder, "Select WSD_AMT From SH_KUVDSALE "
                                   "Where WSD_LoadArea = 'Seoul Gangseo 1'")
                  .toDouble(),
              50000);
}

// A forwarder's day with the real program: an order is posted as a free truck, the truck is
// found in the truck search, dispatched, and the dispatch is in the history's workbook.
// Controls are reached where they lie on a 1920 × 1080 screen (no window manager: the main
// window keeps its 1600 × 900 at the top left, dialogs open centred over it).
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
    const QString login = WaitForWindow("로그인화면");
    ASSERT_FALSE(login.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    LogInAsDemoUser(login);
    const QString main = LoggedInMainWindow();
    ASSERT_FALSE(main.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    // The notice board opens over the list after the login; "닫기" at its top right.
    const QString board = WaitForWindow("공지사항 및 업데이트 정보");
    ASSERT_FALSE(board.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    ClickIn(board, 756, 20);
    ASSERT_TRUE(WaitFor([&board] { return !IsViewable(board); }));
    RegisterOrderByKeyboard(folder, main, "Incheon Port 9", "Daegu Seobu 3", "steel 7");
    const QString order = ServiceValue(
        folder, "Select ZEVNUM From SH_KUVDSALE Where WSD_LoadArea = 'Incheon Port 9'");
    ASSERT_FALSE(order.isEmpty());

    // "주선사화물정보검색": the orders whose loading place starts so, then "공차배차".
    ClickIn(main, 1390, 78);
    const QString cargo = WaitForWindow("주선사화물정보검색");
    ASSERT_FALSE(cargo.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    ClickIn(cargo, 360, 24); // the place list: "상차지" follows "전체"
    PressKey("Down");
    PressKey("Return");
    ClickIn(cargo, 503, 24);
    TypeText("Incheon Port 9");
    PressKey("Return");
    QThread::msleep(500);
    ClickIn(cargo, 51, 59);
    const QString posted = WaitForWindow("DELVARO");
    ASSERT_FALSE(posted.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    XDoTool({"windowfocus", "--sync", posted});
    PressKey("Return");
    EXPECT_EQ(ServiceValue(folder, "Select WSD_STATE From SH_KUVDSALE Where ZEVNUM = " + order),
              "배차중");
    const QString truck =
        ServiceValue(folder, "Select TRECODE From SH_TREINFO Where START_POI = 'Incheon Port 9'");
    ASSERT_TRUE(truck.startsWith("STRE")) << truck.toStdString();
    XDoTool({"windowfocus", "--sync", cargo});
    PressKey("Escape");
    ASSERT_TRUE(WaitFor([&cargo] { return !IsViewable(cargo); }));

    // "주선사공차정보배차": the newest posting heads the truck list; "공차배차확정" on it.
    ClickIn(main, 1526, 78);
    const QString trucks = WaitForWindow("주선사공차정보배차");
    ASSERT_FALSE(trucks.isEmpty()) << ProgramWindowTitles().join(", ").toStdString();
    ClickIn(trucks, 206, 189);
    ClickIn(trucks, 51, 55);
    QThread::msleep(500);
    ClickIn(trucks, 352, 153); // 운송료
    PressKey("ctrl+a");
    TypeText("60000");
    ClickIn(trucks, 352, 286); // 화물정보
    TypeText("steel 7 coils");
    ClickIn(trucks, 259, 530); // 화물중량
    PressKey("ctrl+a");
    TypeText("1000");
    ClickIn(trucks, 829, 44); // "차주전송"
    const auto dispatched = [this, &truck] {
        return ServiceValue(folder, "Select TRANS_INFO, STATUS, TRANS_AMT From SH_DISPATCH "
                                    "Where TRECODE = '" +
                                        truck + "'");
    };
    ASSERT_TRUE(WaitFor([&] { return !dispatched().isEmpty(); }))
        << ProgramWindowTitles().join(", ").toStdString();
    const QStringList dispatch = dispatched().split(u'|');
    EXPECT_EQ(dispatch.mid(0, 2), QStringList({"steel 7 coils", "50"}));
    EXPECT_EQ(dispatch.value(2).toDouble(), 60000);

    // The history's "엑셀": today's dispatches, ours among them.
    ClickIn(trucks, 1321, 514);
    ASSERT_TRUE(WaitFor([this] { return folder.exists("desktop/opened.xlsx"); }))
        << ProgramWindowTitles().join(", ").toStdString();
    EXPECT_EQ(QDir(folder.path("documents/DELVARO")).entryList({"배차내역_*.xlsx"}).size(), 1);
    const QJsonArray history = WorkbookRows(folder.path("desktop/opened.xlsx"));
    ASSERT_GT(history.size(), 2);
    EXPECT_EQ(history[0].toArray().first().toString(), "배차내역");
    bool found = false;
    for (const QJsonValue& row : history)
        found = found || row.toArray().contains(QJsonValue("steel 7 coils"));
    EXPECT_TRUE(found);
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
    EXPECT_TRUE(WaitFor([] { return ProgramWindowTitles().contains("DELVARO"); }));
    EXPECT_FALSE(ProgramWindowTitles().contains(kMainWindowTitle));
}

TEST_F(SecondCopy, IsAllowedOnceDuplicationIsSet) {
    VarSaveWriteString("duplication", "1");
    start();
    EXPECT_TRUE(WaitFor([] { return ProgramWindowTitles().contains(kMainWindowTitle); }))
        << ProgramWindowTitles().join(", ").toStdString();
}

TEST_F(ClientProgram, AKilledCopyDoesNotBlockTheNext) {
    web.serve(kVersionFile, "1001");
    QProcess first;
    start(first);
    ASSERT_TRUE(WaitFor([] { return ProgramWindowTitles().contains(kMainWindowTitle); }));
    first.kill();
    first.waitForFinished(5000);
    ASSERT_TRUE(WaitFor([] { return ProgramWindowTitles().isEmpty(); }));

    start();
    EXPECT_TRUE(WaitFor([] { return ProgramWindowTitles().contains(kMainWindowTitle); }))
        << ProgramWindowTitles().join(", ").toStdString();
    EXPECT_FALSE(ProgramWindowTitles().contains("DELVARO"));
}

} // namespace
