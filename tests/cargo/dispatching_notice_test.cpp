// The desktop notices of orders that turned "배차중", through a notification service of the
// test's own on the session bus that the test runs on (dbus-run-session): the real main window
// offscreen, another workstation changing states on the same service.
#include "cargo/gui/order_list_model.h"
#include "live_states_fixture.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTest>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The desktop's notification service, on a connection of its own: it keeps every notice it is
// asked to show and clicks one when told to.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notice {
        uint id;
        QString app;
        QString summary;
        QString body;
        QStringList actions;
    };

    NotificationService()
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                             QStringLiteral("notification-service"))) {}
    ~NotificationService() override {
        bus_.unregisterService(kService);
        bus_.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("notification-service"));
    }
    bool start() {
        return bus_.registerObject(kPath, this, QDBusConnection::ExportAllSlots) &&
               bus_.registerService(kService);
    }
    // The user clicks the notice (the default action) or one of its buttons.
    void click(uint id, const QString& action = QStringLiteral("default")) {
        QDBusMessage invoked = QDBusMessage::createSignal(kPath, kService, "ActionInvoked");
        invoked << id << action;
        bus_.send(invoked);
    }

    QList<Notice> notices;

public slots:
    uint Notify(const QString& app, uint, const QString&, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap&, int) {
        // Numbers of the service's own, as another program's notices take numbers too.
        const uint id = 700 + static_cast<uint>(notices.size());
        notices.append({id, app, summary, body, actions});
        return id;
    }
    QStringList GetCapabilities() { return {"actions", "body", "body-markup"}; }

private:
    QDBusConnection bus_;
};

class DispatchingNotices : public LiveStatesFixture {
protected:
    // Events for a while, for answers that must not come.
    static void settle() { QTest::qWait(300); }
    int selectedRow() const {
        const QModelIndexList rows = window->GBASE->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }
};

const QString kSchedule = QStringLiteral("상차 2026-12-10 지금-오전1시, 하차 당착-오전1시");

TEST_F(DispatchingNotices, ATurnedOrderIsNoticedAndItsClickBringsTheWindowWithItSelected) {
    NotificationService service;
    ASSERT_TRUE(service.start());
    for (int i = 0; i < 40; ++i)
        addOrder("2026-12-10");
    const qint64 marked =
        addOrder("2026-12-10", "대기중", "C000000101",
                 "WSD_LoadArea = '서울 <본사> & 창고', WSD_LoadArea2 = '<b>2층</b>'");
    for (int i = 0; i < 40; ++i)
        addOrder("2026-12-10");
    openShown();
    window->GBASE->setCurrentCell(0, OrderListModel::QuitSchedule);
    other->setState(marked, "배차중");
    window->StateTimerTimer();

    ASSERT_TRUE(QTest::qWaitFor([&service] { return !service.notices.isEmpty(); }, 5000));
    settle();
    ASSERT_EQ(service.notices.size(), 1);
    const NotificationService::Notice notice = service.notices.first();
    EXPECT_EQ(notice.app, QCoreApplication::applicationName());
    EXPECT_EQ(notice.summary, QStringLiteral("화물 %1 배차중").arg(marked));
    EXPECT_EQ(notice.body,
              QStringLiteral("화물 %1: 서울 &lt;본사&gt; &amp; 창고 &lt;b&gt;2층&lt;/b&gt; "
                             "→ 부산 강서구, ")
                      .arg(marked) +
                  kSchedule);
    EXPECT_TRUE(notice.actions.contains("default"));

    // Another program's notice, and another button of this one, leave the list alone.
    service.click(notice.id + 1);
    service.click(notice.id, "close");
    settle();
    EXPECT_EQ(selectedRow(), 0);

    window->showMinimized();
    service.click(notice.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return selectedRow() == rowOf(marked); }, 5000));
    EXPECT_EQ(window->GBASE->currentRow(), rowOf(marked));
    EXPECT_FALSE(window->isMinimized());
    const QRect shown = window->GBASE->viewport()->rect();
    EXPECT_TRUE(shown.intersects(window->GBASE->visualRect(window->GBASE->currentIndex())))
        << "the order is scrolled into view";
    EXPECT_TRUE(recorder->texts().isEmpty());
}

// A reading that turns many orders makes one notice, not one each; a click selects the first of
// them in the list.
TEST_F(DispatchingNotices, OrdersTurnedAtOneReadingShareOneNotice) {
    NotificationService service;
    ASSERT_TRUE(service.start());
    std::vector<qint64> orders;
    for (int i = 0; i < 9; ++i)
        orders.push_back(addOrder("2026-12-10"));
    openShown();
    for (int i = 8; i >= 2; --i)
        other->setState(orders[i], "배차중");
    window->StateTimerTimer();
    ASSERT_TRUE(QTest::qWaitFor([&service] { return !service.notices.isEmpty(); }, 5000));
    settle();
    ASSERT_EQ(service.notices.size(), 1);
    const NotificationService::Notice notice = service.notices.first();
    EXPECT_EQ(notice.summary, "화물 7건 배차중");
    const QStringList lines = notice.body.split(u'\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("화물 %1:").arg(orders[2])));
    EXPECT_EQ(lines.last(), "외 2건");

    // The next reading finds them "배차중" already: no notice again.
    window->StateTimerTimer();
    settle();
    EXPECT_EQ(service.notices.size(), 1);

    service.click(notice.id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return selectedRow() == rowOf(orders[2]); }, 5000));
}

// Without a service the notice goes nowhere and nothing says so; a service that comes later
// shows the next one, and its click still reaches the window.
TEST_F(DispatchingNotices, WithoutAServiceNothingFailsAndALaterServiceIsUsed) {
    const qint64 first = addOrder("2026-12-10");
    const qint64 second = addOrder("2026-12-10");
    openShown();
    other->setState(first, "배차중");
    window->StateTimerTimer();
    settle();
    EXPECT_EQ(stateCell(first), "배차중");
    EXPECT_TRUE(recorder->texts().isEmpty());
    EXPECT_EQ(window->lb_Refresh->text(), "상태 갱신 10:30:00");

    NotificationService service;
    ASSERT_TRUE(service.start());
    other->setState(second, "배차중");
    window->StateTimerTimer();
    ASSERT_TRUE(QTest::qWaitFor([&service] { return !service.notices.isEmpty(); }, 5000));
    EXPECT_EQ(service.notices.first().summary, QStringLiteral("화물 %1 배차중").arg(second));
    service.click(service.notices.first().id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return selectedRow() == rowOf(second); }, 5000));
}

} // namespace

#include "dispatching_notice_test.moc"
