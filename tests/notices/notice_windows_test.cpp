// The notice board, the account page and the main window's calls into them: real windows
// offscreen with the browser engine, against the demo web host on loopback.
#include "cargo/cargo_fixture.h"
#include "cargo/gui/order_list_window.h"
#include "combo_names.h"
#include "core/local_settings.h"
#include "demo_web_host.h"
#include "notices/gui/account_window.h"
#include "notices/gui/notice_board_window.h"
#include "notices/gui/web_browser.h"
#include "platform/os_info.h"
#include "ui/pick_combo.h"
#include "ui/picture_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// Pumps events until `done` holds or 20 s have passed; answers whether it holds.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 20000) {
    QElapsedTimer timer;
    timer.start();
    // qWait runs the event loop, which the browser needs in order to load anything. The condition
    // is asked once more after the loop, so one met at the last moment still counts; `done` must
    // therefore bear being called repeatedly.
    while (!done() && timer.elapsed() < milliseconds)
        QTest::qWait(20);
    return done();
}

// Counts the show events the window system sends to the widget it watches.
class ShowCounter : public QObject {
public:
    int spontaneous = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // A show() from the program is not spontaneous, so only shows that come from the window
        // system are counted.
        if (event->type() == QEvent::Show && event->spontaneous())
            ++spontaneous;
        // Returning false passes the event on, so the watched window still handles it.
        return false;
    }
};

// Runs each test against a demo web host of its own, started on the test's program folder. The
// board is made on the first showBoard() and then kept, so a second call reopens the same window
// rather than a new one.
class NoticeWindows : public CargoFixture {
protected:
    void SetUp() override {
        CargoFixture::SetUp();
        folder.addProgram(DELVARO_BINARY, "DELVARO");
        // The host has to run first, because its address goes into the profile on the next line.
        host = std::make_unique<DemoWebHost>(folder.path());
        useWebHost(host->hostAndPort());
        // Empties the date saved by the check box, which would otherwise keep the board from
        // opening after the login.
        VarSaveWriteString("오늘표시안함", "");
    }
    void TearDown() override {
        // The board goes before the host its browser loads from, and both go before the base
        // fixture.
        board.reset();
        host.reset();
        CargoFixture::TearDown();
    }
    // The data module again, on a service profile that names `webHost`.
    void useWebHost(const QString& webHost) { useServiceProfile({{"WebHost", webHost}}); }
    // Shows the board (made on first use) and waits for the page it loads.
    void showBoard() {
        if (!board)
            board = std::make_unique<TFrmBASEGONGJI>();
        board->show();
        // The browser is checked after show(), since without a company the board has none.
        ASSERT_TRUE(board->WebBrowser1);
        ASSERT_TRUE(waitLoaded(board->WebBrowser1, "/notice_m.html"));
    }
    // Waits until `browser` shows `path` completely.
    static bool waitLoaded(WebBrowser* browser, const QString& path) {
        // The spy sees just the loads that end after this line, so call this directly after
        // starting a load, without pumping events in between.
        QSignalSpy finished(browser, &WebBrowser::loadFinished);
        // The url alone is not enough, as it can change before the page is complete. last() is
        // reached only once a load has ended, and its flag turns a failed load into false.
        return WaitFor([&] { return browser->url().path() == path && !finished.isEmpty(); }) &&
               finished.last().first().toBool();
    }

    std::unique_ptr<DemoWebHost> host;
    std::unique_ptr<TFrmBASEGONGJI> board;
};

TEST_F(NoticeWindows, BoardShowsTheVersionAndLoadsThePageOfEachCategory) {
    showBoard();
    EXPECT_EQ(board->windowTitle(), "공지사항 및 업데이트 정보");
    EXPECT_EQ(board->size(), QSize(800, 641));
    // Without the title bar's close button the window is left through CloseBtn or the check box.
    EXPECT_FALSE(board->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(board->windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(board->isModal());
    EXPECT_EQ(board->Label1->text(), "현재 Version : 1.0.0.1");
    EXPECT_EQ(board->GOGUBUN->items(), QStringList({"공지사항", "안내문", "최근소식"}));
    EXPECT_EQ(ComboNameFaults(*board), "");
    EXPECT_EQ(board->WebBrowser1->url().toString(),
              QStringLiteral("http://%1/notice_m.html").arg(host->hostAndPort()));
    EXPECT_EQ(board->WebBrowser1->title(), "공지사항");

    struct Case {
        const char* value;
        const char* path;
        const char* title;
    };
    // 001 comes last because the board opens with it: every round then changes the category and so
    // causes a load.
    for (const Case& c :
         {Case{"002", "/inform_m.html", "안내문"}, Case{"003", "/news_m.html", "최근소식"},
          Case{"001", "/notice_m.html", "공지사항"}}) {
        // Made before the choice, so that the load it starts cannot be missed, and anew each
        // round, so that an earlier load does not count.
        QSignalSpy finished(board->WebBrowser1, &WebBrowser::loadFinished);
        ASSERT_TRUE(board->GOGUBUN->selectValue(c.value));
        EXPECT_TRUE(WaitFor([&] {
            return board->WebBrowser1->url().path() == c.path && !finished.isEmpty();
        })) << c.value;
        EXPECT_EQ(board->WebBrowser1->title(), QString::fromUtf8(c.title)) << c.value;
    }
    // Exactly one request per choice shows that no page was loaded twice.
    EXPECT_EQ(host->requestsOf("/inform_m.html"), 1);
    EXPECT_EQ(host->requestsOf("/news_m.html"), 1);
}

TEST_F(NoticeWindows, BoardStartsAtTheNoticesAtEveryShow) {
    showBoard();
    board->GOGUBUN->selectValue("003");
    ASSERT_TRUE(waitLoaded(board->WebBrowser1, "/news_m.html"));
    board->CloseBtn->click();
    EXPECT_FALSE(board->isVisible());
    showBoard();
    EXPECT_EQ(board->GOGUBUN->currentText(), "공지사항");
    // One request for each of the two shows.
    EXPECT_EQ(host->requestsOf("/notice_m.html"), 2);
    EXPECT_EQ(host->requestsOf("/news_m.html"), 1) << "resetting the category loads no other page";
}

TEST_F(NoticeWindows, EveryClickOnTheCheckBoxWritesTodayAndCloses) {
    showBoard();
    // The first click ticks the box and the second, after a reopening, unticks it; both have to
    // store the date and close the board.
    for (bool ticks : {true, false}) {
        // A different date is stored first, so that finding 2026-12-13 afterwards proves that this
        // click wrote it.
        VarSaveWriteString("오늘표시안함", "2026-12-01");
        if (!board->isVisible())
            showBoard();
        // Aimed near the left edge at mid-height, where the box itself is, rather than at the
        // middle of the widget.
        QTest::mouseClick(board->CheckBox1, Qt::LeftButton, {},
                          QPoint(8, board->CheckBox1->height() / 2));
        EXPECT_EQ(board->CheckBox1->isChecked(), ticks);
        EXPECT_EQ(VarSaveReadString("오늘표시안함", ""), "2026-12-13") << ticks;
        EXPECT_FALSE(board->isVisible()) << ticks;
    }
}

TEST_F(NoticeWindows, BoardClosesWithoutALoggedInCompany) {
    // Cleared before the board is shown, because the show is what looks for the company.
    SessionContext::instance().CompanyDb.clear();
    board = std::make_unique<TFrmBASEGONGJI>();
    board->show();
    // The closing may come after show() has returned, so it is waited for.
    EXPECT_TRUE(WaitFor([&] { return !board->isVisible(); }));
    EXPECT_EQ(board->Label1->text(), "현재 Version : 1.0.0.1");
    EXPECT_EQ(board->WebBrowser1, nullptr) << "no page is loaded for nobody";
}

TEST_F(NoticeWindows, EveryShowRunsTheVersionTableCheck) {
    // With this row in the version table a show writes ZEVPATCH.udl, which makes the check visible
    // from outside.
    execute("Update Version set P_CREATE = 1, P_ID = 'patch', P_PW = 'pw', "
            "P_INIT = 'KESTRAN_DEV', P_HOST = 'db.example'");
    // Emptied so that the show has to fill it in again.
    SessionContext::instance().ExeVersion.clear();
    showBoard();
    EXPECT_TRUE(folder.exists("ZEVPATCH.udl"));
    EXPECT_EQ(SessionContext::instance().ExeVersion, "1.0.0.1");
    board->close();
    // With the first file gone, its presence after the second show can only mean a new write.
    QFile::remove(folder.path("ZEVPATCH.udl"));
    showBoard();
    EXPECT_TRUE(folder.exists("ZEVPATCH.udl")) << "written again at the second show";
    EXPECT_TRUE(recorder->shown().isEmpty()) << recorder->texts().join('|').toStdString();
}

// The window system shows the board again on its own when it comes back from the task bar
// (with the main window it belongs to). That is no opening: the version table is not read again,
// the data link file is not rewritten and the category the user chose stays.
TEST_F(NoticeWindows, ComingBackFromTheTaskBarRunsNoShowAgain) {
    execute("Update Version set P_CREATE = 1, P_ID = 'patch', P_PW = 'pw', "
            "P_INIT = 'KESTRAN_DEV', P_HOST = 'db.example'");
    showBoard();
    board->GOGUBUN->selectValue("003");
    ASSERT_TRUE(waitLoaded(board->WebBrowser1, "/news_m.html"));
    // Removed while the board is open: if the restore below ran the show again, the file would be
    // back.
    QFile::remove(folder.path("ZEVPATCH.udl"));
    ShowCounter shows;
    // Installed after the opening, so the counter starts with the minimising.
    board->installEventFilter(&shows);

    board->setWindowState(Qt::WindowMinimized);
    board->setWindowState(Qt::WindowNoState);

    // Checks that the situation really arose. Without a show from the window system the
    // expectations below would hold without testing anything.
    ASSERT_EQ(shows.spontaneous, 1) << "the window system showed the board";
    EXPECT_EQ(board->GOGUBUN->currentText(), "최근소식");
    EXPECT_EQ(board->WebBrowser1->url().path(), "/news_m.html");
    EXPECT_FALSE(folder.exists("ZEVPATCH.udl"));
    EXPECT_EQ(host->requestsOf("/notice_m.html"), 1);

    board->CloseBtn->click();
    showBoard();
    EXPECT_EQ(board->GOGUBUN->currentText(), "공지사항") << "an opening still runs the show";
    EXPECT_TRUE(folder.exists("ZEVPATCH.udl"));
}

TEST_F(NoticeWindows, DoubleClickOnEitherLabelShowsTheSystemsName) {
    showBoard();
    for (QLabel* label : {board->Label1, board->Label2}) {
        // Each label has to raise its own message, so the count starts from zero for both.
        recorder->clear();
        QTest::mouseDClick(label, Qt::LeftButton);
        ASSERT_EQ(recorder->shown().size(), 1) << label->text().toStdString();
        EXPECT_EQ(recorder->shown().first().caption, "WINDOWS VERSION");
        EXPECT_EQ(recorder->shown().first().text, GetWindowsProductName());
    }
}

TEST_F(NoticeWindows, AWebHostNamingHttpsIsUsedOverTls) {
    // The profile is replaced before the board exists, so that the window finds the https address
    // when it opens.
    useWebHost("https://" + host->hostAndPort());
    board = std::make_unique<TFrmBASEGONGJI>();
    board->show();
    ASSERT_TRUE(board->WebBrowser1);
    // The requested address is compared because this load cannot succeed: the demo host speaks
    // plain HTTP.
    EXPECT_EQ(board->WebBrowser1->requestedUrl().toString(),
              QStringLiteral("https://%1/notice_m.html").arg(host->hostAndPort()));
    board->close();
    TFrmCUST_EDIT account;
    account.show();
    EXPECT_EQ(account.WebBrowser2->requestedUrl().scheme(), "https");
    QSignalSpy finished(account.WebBrowser2, &WebBrowser::loadFinished);
    // A failed load also emits loadFinished, with false, so the wait ends in the expected case
    // too.
    ASSERT_TRUE(WaitFor([&] { return !finished.isEmpty(); }));
    EXPECT_FALSE(finished.last().first().toBool()) << "the plain host cannot answer TLS";
    // An empty list also rules out a second attempt over plain HTTP after the failure.
    EXPECT_EQ(host->requestedPaths(), QStringList()) << "nothing went in plain HTTP";
}

// The main window after the login, as far as the board goes.
class MainWindowCalls : public NoticeWindows {
protected:
    void SetUp() override {
        NoticeWindows::SetUp();
        board = std::make_unique<TFrmBASEGONGJI>();
        window = std::make_unique<TFrmSH_CARGO>();
        // The window gets a bare pointer; the fixture keeps ownership of the board.
        window->FrmBASEGONGJI = board.get();
        window->LoggedIn = true;
    }
    void TearDown() override {
        // The window goes first because it still points to the board, which the base TearDown
        // destroys.
        window.reset();
        NoticeWindows::TearDown();
    }
    std::unique_ptr<TFrmSH_CARGO> window;
};

TEST_F(MainWindowCalls, BoardOpensAfterTheLoginUnlessHiddenForTheDay) {
    window->ShowOrders();
    EXPECT_TRUE(board->isVisible()) << "nothing hidden yet";
    ASSERT_TRUE(waitLoaded(board->WebBrowser1, "/notice_m.html"));
    // Stores the fixture's day, 2026-12-13, and closes the board.
    board->CheckBox1->click();
    EXPECT_FALSE(board->isVisible());

    // The last second of the stored day; together with midnight below it shows that the calendar
    // date decides, not 24 hours passed.
    standAt(QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59)));
    window->ShowOrders();
    EXPECT_FALSE(board->isVisible()) << "hidden for the rest of the day";
    window->N3->trigger();
    EXPECT_TRUE(board->isVisible()) << "the menu opens it regardless";
    board->CloseBtn->click();

    standAt(QDateTime(QDate(2026, 12, 14), QTime(0, 0, 0)));
    window->ShowOrders();
    EXPECT_TRUE(board->isVisible()) << "the next day it opens again";
}

TEST_F(MainWindowCalls, EachAccountOpeningIsAFreshWindowLoadingTheLogin) {
    SessionContext& session = SessionContext::instance();
    session.CustomerId = "demo";
    session.CustomerPassword = "demo1234";
    session.CustomerNewDate = "2026-01-05 09:12:00";
    // A QPointer turns null when its window is deleted, which is how the end of each window is
    // seen below.
    QList<QPointer<TFrmCUST_EDIT>> opened;
    QStringList titles;
    // Watches for the modal window; once its page is in, notes the title and closes it. A
    // window still open after 20 s is closed so that the test ends.
    QTimer watcher;
    // The account window is modal and holds up the trigger() that opens it, so a timer has to act
    // from within its event loop.
    watcher.setInterval(20);
    QElapsedTimer waited;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        TFrmCUST_EDIT* account = nullptr;
        for (QWidget* shown : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<TFrmCUST_EDIT*>(shown);
                candidate && shown->isVisible())
                account = candidate;
        if (!account)
            return;
        EXPECT_TRUE(account->isModal());
        // This window has been dealt with on an earlier tick, so just the time limit is left to
        // check. A deleted window reads as null here, so a new one at the same address is not
        // mistaken for it.
        if (!opened.isEmpty() && opened.last() == account) {
            if (waited.elapsed() > 20000)
                account->reject();
            return;
        }
        opened.append(account);
        waited.start();
        // With `account` as context the connection ends with the window. The pointer is captured
        // by value because the local variable is gone by the time the page has loaded.
        QObject::connect(account->WebBrowser2, &WebBrowser::loadFinished, account, [&, account] {
            // The title is read before the click, which closes the window.
            titles.append(account->WebBrowser2->title());
            account->CloseBtn->click();
        });
    });
    watcher.start();
    // Returns after the watcher has closed the window, so the second trigger opens a new one and
    // not a second beside it.
    window->N5->trigger();
    window->N5->trigger();
    watcher.stop();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].isNull() && opened[1].isNull()) << "each window ends with its closing";
    EXPECT_EQ(titles, QStringList({"화주정보 - demo", "화주정보 - demo"}));
    EXPECT_EQ(host->requestsOf("/login_dorvel2_ok.php"), 2);
}

class AccountWindow : public NoticeWindows {};

TEST_F(AccountWindow, LogsInWithIdAndPasswordReceivedIntact) {
    // Both values contain characters with a meaning in encoded form data. Sent without escaping,
    // "a&b=c #1" would end at the "&" and arrive as "a".
    const QString id = "a&b=c #1";
    const QString password = "p&w=d #2 +x%";
    // The two-argument arg() fills both places in one pass, so the "%" in the password is not
    // taken for a placeholder.
    execute(QStringLiteral("Insert into CUST (CUST_ID, CUST_PW, CULOGINYN, CUCODE, CUST_NAME, "
                           "WS_NEWDATE) Values ('%1', '%2', 1, 'C000000177', '기호상사', "
                           "'2025-03-02 10:00:00')")
                .arg(id, password));
    SessionContext& session = SessionContext::instance();
    session.CustomerId = id;
    session.CustomerPassword = password;
    session.CustomerCode = "C000000177";
    session.CustomerNewDate = "2025-03-02 10:00:00";

    TFrmCUST_EDIT account;
    EXPECT_EQ(account.windowTitle(), "화주정보");
    account.show();
    EXPECT_EQ(account.lblCreateDate->text(), "2025-03-02 10:00:00");
    // The label is never seen; it carries the shipper code that the refresh button depends on.
    EXPECT_EQ(account.lblCUCODE->text(), "C000000177");
    EXPECT_FALSE(account.lblCUCODE->isVisible());
    EXPECT_TRUE(account.WebBrowser2->isOffTheRecord());
    ASSERT_TRUE(waitLoaded(account.WebBrowser2, "/login_dorvel2_ok.php"));
    // The page puts the id it received in its title, so an exact match shows that the id arrived
    // whole.
    EXPECT_EQ(account.WebBrowser2->title(), "화주정보 - " + id)
        << account.WebBrowser2->title().toStdString();
    EXPECT_FALSE(host->requestLog().contains("p&w")) << "the host logs no password either";
}

TEST_F(AccountWindow, RefreshReloadsThePageNavigatedTo) {
    SessionContext& session = SessionContext::instance();
    session.CustomerId = "demo";
    session.CustomerPassword = "demo1234";
    session.CustomerCode = "C000000101";
    TFrmCUST_EDIT account;
    account.show();
    ASSERT_TRUE(waitLoaded(account.WebBrowser2, "/login_dorvel2_ok.php"));
    // Moves the browser off the login page, so that a reload can be told apart from a new login.
    account.WebBrowser2->load(QUrl("http://" + host->hostAndPort() + "/inform_m.html"));
    ASSERT_TRUE(waitLoaded(account.WebBrowser2, "/inform_m.html"));

    QSignalSpy finished(account.WebBrowser2, &WebBrowser::loadFinished);
    account.ViewBtn->click();
    ASSERT_TRUE(WaitFor([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(account.WebBrowser2->url().path(), "/inform_m.html");
    EXPECT_EQ(host->requestsOf("/inform_m.html"), 2);
    // Still one request, so the refresh reloaded the current page and did not log in again.
    EXPECT_EQ(host->requestsOf("/login_dorvel2_ok.php"), 1);

    account.lblCUCODE->clear();
    account.ViewBtn->click();
    // A request that must not happen gives nothing to wait for, so half a second is allowed for a
    // wrong one to reach the host's log.
    QTest::qWait(500);
    EXPECT_EQ(host->requestsOf("/inform_m.html"), 2) << "no shipper code, no refresh";
}

} // namespace
