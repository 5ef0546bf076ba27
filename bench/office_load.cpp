// A busy office on one PostgreSQL server of its own: workstations (30 unless told), each a
// process of this program with its own connection to the company database, directly or through
// PgBouncer in transaction pooling, run a workstation's commands for a minute through the
// client's own stores and statements. Shippers (even numbers) search their month's orders,
// register orders and edit waiting ones; forwarders (odd numbers) search the orders of a day or
// a place, post a waiting order as a truck, dispatch the truck they just posted and read the
// dispatch history. Every shipper workstation has a shipper of its own with a month of orders.
// Reports the commands' times per kind and checks afterwards that nothing a workstation was
// told was stored got lost or doubled.
//
// With --cluster (or --failover-at) the office runs on scripts/postgres-cluster instead: a
// primary, its synchronous hot standby and PgBouncers in front of each (K processes each, M
// server sessions per process); the workstations search on the standby (SqlReadHost). With
// --failover-at S the primary is stopped at once S seconds into the run, the standby promoted
// and the primary's pooler pointed at it, and the time from the loss to the first save that
// succeeded after it is reported.
//
// Usage: office_load [--workstations N] [--seconds S]
//                    [--through-pooler | --cluster | --failover-at S]
//                    [--poolers K] [--server-sessions M]
//        office_load --client <program folder> <index> <start, ms since the epoch> <seconds>
//          one workstation; prints one line per command and per thing it was told was stored
#include "bench_support.h"
#include "cargo/forbidden_words.h"
#include "cargo/order_store.h"
#include "core/database_connection.h"
#include "core/query.h"
#include "core/service_profile.h"
#include "dispatch/dispatch_history.h"
#include "dispatch/dispatch_store.h"
#include "dispatch/forwarder_cargo_search.h"
#include "dispatch/truck_posting.h"
#include "dispatch/valid_entry.h"
#include "layout/layout_store.h"
#include "pgbouncer.h"
#include "platform/failure.h"
#include "platform/program_location.h"
#include "postgres_server.h"
#include "program_folder.h"
#include "support/test_orders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A busy shipper's month holds 3,000 to 5,000 orders; past kOrderBudget orders in all each
// shipper gets fewer, down to the 3,000, so that loading stays within a minute or so.
constexpr int kOrdersPerShipperFrom = 3000;
constexpr int kOrdersPerShipperTo = 5000;
constexpr int kOrderBudget = 450000;
constexpr int kDefaultWorkstations = 30;
constexpr int kDefaultSeconds = 60;
// The pause between two commands of a workstation, drawn per command.
constexpr int kPauseFromMs = 50;
constexpr int kPauseToMs = 200;
// The forwarder posts one of the first waiting rows of the list, those on its screen.
constexpr int kRowsOnScreen = 20;
// Time for the workstations' processes to start and connect before they all begin together:
// a base and a share per workstation.
constexpr qint64 kStartMarginMs = 5000;
constexpr qint64 kStartMarginPerWorkstationMs = 20;
// The dispatch history's layout (ZevFormEnv sub code).
const QString kHistoryLayout = QStringLiteral("155");

enum Kind { Search, Register, Edit, ForwarderSearch, Post, Dispatch, History, KindCount };
const std::array<const char*, KindCount> kKindNames = {
    "search", "register", "edit", "forwarder-search", "post", "dispatch", "history"};

const QStringList kPlaces = {QStringLiteral("화곡동"), QStringLiteral("고잔동"),
                             QStringLiteral("포승읍"), QStringLiteral("마장면"),
                             QStringLiteral("오창읍"), QStringLiteral("문평동"),
                             QStringLiteral("공단동"), QStringLiteral("성산구"),
                             QStringLiteral("하남동"), QStringLiteral("여천동")};

QString ShipperCode(int shipper) {
    return QStringLiteral("C%1").arg(101 + shipper, 9, 10, QLatin1Char('0'));
}

// The month's orders of the shippers, every day of the month alike, loaded in ten places;
// every fifth "배차중". %1 is the month ("2026-12-"), %2 its number of days, %3 the last row
// number, %4 the number of shippers.
const char* kFillOrders = BENCH_ORDER_INSERT
    ") "
    "SELECT day, CASE WHEN i % 5 = 0 THEN '배차중' ELSE '대기중' END, "
    "'C' || lpad((101 + (i / 5) % %4)::text, 9, '0'), '화주' || (1 + (i / 5) % %4), "
    "'02-1234-5678', (ARRAY['서울 강서구 화곡동', '인천 남동구 고잔동', '경기 평택시 포승읍', "
    "'경기 이천시 마장면', '충북 청주시 오창읍', '대전 대덕구 문평동', '경북 구미시 공단동', "
    "'경남 창원시 성산구', '광주 광산구 하남동', '울산 남구 여천동'])[1 + (i / 100) % 10] "
    "|| ' ' || i, '', '부산 강서구 녹산산단 ' || i, '', '파레트 12개 / 상하차 주의 ' || i, "
    "150000 + i, '카고', '5톤', 1, '인수증', 0, '독차', '1m', '긴급', '지게차', '지금', "
    "'오전9시', 0, day, '오전', '9시', '수작업', '당착', '오후3시30분', 1, day, '오후', '3시', "
    "day || ' 08:00:00', '화주', day || ' 08:00:00', '화주' "
    "FROM generate_series(0, %3) AS i, LATERAL (SELECT '%1' || lpad((1 + i % %2)::text, 2, "
    "'0') AS day) AS days";

// The truck record of every order that is "배차중" already, as a posting on the first of the
// month would have written it.
const char* kFillTrucks =
    "INSERT INTO SH_TREINFO (TRECODE, SHCODE, CLCODE, STATUS, DEL_YN, ACTIVE_YN, ACTIVE_CNT, "
    "ACTIVE_DATE, START_POI, END_POI, START_DTTM, TRK_TYPE, TRK_TON, WS_NEWDATE, WS_EDTDATE) "
    "SELECT 'STRE%1' || lpad(ZEVNUM::text, 6, '0'), ZEVNUM::text, '0000114639', '20', 'N', 'Y', "
    "0, '%2', WSD_LoadArea, WSD_QuitArea, '%1', '001', '005', '%2', '%2' FROM SH_KUVDSALE "
    "WHERE WSD_STATE = '배차중'";

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    return values[std::max<size_t>(rank, 1) - 1];
}

QString OneLine(QString text) {
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

// One workstation: the data module's connection to the company database and its queries, and
// what the windows keep between commands.
class Workstation {
public:
    Workstation(const QString& folder, int index)
        : index_(index), random_(1000 + index),
          connection_(QStringLiteral("KUVCRMDB"), Backend(folder)), ZQuery1(connection_),
          ZQuery2(connection_), ZQuery3(connection_) {
        const ServiceProfile profile = ServiceProfile::Load();
        connection_.setSettings({QStringLiteral("KESTRAN_DEV"), profile.SqlHost, profile.SqlUser,
                                 profile.SqlPassword, profile.SqlPort, profile.SqlReadHost});
        connection_.open();
        if (isForwarder()) {
            for (const LayoutRow& row : LayoutStore(ZQuery1).rowsOfGrid(kHistoryLayout, 0)) {
                historyLayout_.FieldNames.append(row.ZevFieldName.toUpper());
                historyLayout_.DataTypes.append(row.ZevDataType);
            }
            historyLayout_.LastIndex = static_cast<int>(historyLayout_.FieldNames.size()) - 1;
        }
    }

    // Runs the workstation's commands from `start` until `seconds` have passed since then.
    void run(const QDateTime& start, int seconds) {
        QThread::msleep(static_cast<unsigned long>(
            std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(start))));
        const QDateTime end = start.addSecs(seconds);
        const std::vector<void (Workstation::*)()> commands =
            isForwarder() ? std::vector{&Workstation::searchForwarderCargo, &Workstation::post,
                                        &Workstation::dispatch, &Workstation::searchHistory}
                          // The order list searches again whenever the entry dialog closes.
                          : std::vector{&Workstation::searchOrders, &Workstation::registerOrder,
                                        &Workstation::searchOrders, &Workstation::editOrder};
        for (size_t next = 0; QDateTime::currentDateTime() < end; ++next) {
            (this->*commands[next % commands.size()])();
            std::uniform_int_distribution<int> pause(kPauseFromMs, kPauseToMs);
            QThread::msleep(static_cast<unsigned long>(pause(random_)));
        }
    }

private:
    static std::unique_ptr<DbBackend> Backend(const QString& folder) {
        return DbBackend::ForService(ServiceProfile::Load().Backend,
                                     folder + QStringLiteral("/DATA/service"));
    }

    bool isForwarder() const { return index_ % 2 == 1; }
    QString shipperCode() const { return ShipperCode(index_ / 2); }
    QString userName() const { return QStringLiteral("사무실%1").arg(index_); }

    // Times one command; a refusal counts as a command, a Failure is printed as one. A save
    // that was done prints when it began and ended (ms since the epoch).
    template <typename Work> void timed(Kind kind, Work work) {
        QElapsedTimer timer;
        timer.start();
        const qint64 began = QDateTime::currentMSecsSinceEpoch();
        try {
            const bool done = work();
            std::printf("time %s %.3f\n", kKindNames[kind], timer.nsecsElapsed() / 1e6);
            if (!done)
                std::printf("refused %s\n", kKindNames[kind]);
            else if (kind == Register || kind == Edit || kind == Post || kind == Dispatch)
                std::printf("saved %lld %lld\n", static_cast<long long>(began),
                            static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
        } catch (const Failure& failure) {
            std::printf("failed %s %s (%s)\n", kKindNames[kind],
                        OneLine(failure.message()).toUtf8().constData(),
                        OneLine(failure.details()).toUtf8().constData());
        }
    }

    // The order list: the shipper's orders of this month, as the list keeps them.
    void searchOrders() {
        timed(Search, [this] {
            const QDate today = QDate::currentDate();
            OrderSearch search;
            search.shipperCode = shipperCode();
            search.dateFrom = QDate(today.year(), today.month(), 1).toString(Qt::ISODate);
            search.dateTo =
                QDate(today.year(), today.month(), today.daysInMonth()).toString(Qt::ISODate);
            waitingOrders_.clear();
            OrderStore(ZQuery3).search(search, [&](ListedOrder&& order) {
                if (order.state == OrderState::Waiting)
                    waitingOrders_.push_back(order.number);
            });
            return true;
        });
    }

    // What the entry dialog does on "저장": the checks, then the insert or the update.
    bool saveOrder(CargoOrder& order, bool isNew) {
        if (ValidateOrder(order))
            return false;
        if (CheckForbiddenWords(ZQuery1, order.WSD_BIGO).Found)
            return false;
        const QString stamp =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        order.WS_EDTDATE = stamp;
        order.WS_EDTUSER = userName();
        OrderStore store(ZQuery1);
        if (isNew) {
            order.WSD_DATE = QDate::currentDate().toString(Qt::ISODate);
            order.WSD_STATE = CargoOrder::Waiting;
            order.CU_CODE = shipperCode();
            order.WS_NEWDATE = stamp;
            order.WS_NEWUSER = order.WS_EDTUSER;
            store.insert(order);
        } else {
            store.update(order);
        }
        return true;
    }

    void registerOrder() {
        ++registered_;
        // The cargo text carries the order's mark, by which the office finds it afterwards.
        const QString mark = QStringLiteral("사무실%1-%2").arg(index_).arg(registered_);
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        // The tests' order, loaded today at 2 pm and unloaded by hand at 6 pm.
        CargoOrder order = TestOrder(today);
        order.CU_NAME = QStringLiteral("화주%1").arg(index_ / 2 + 1);
        order.WSD_LoadArea = QStringLiteral("서울 강서구 화곡동 12-%1").arg(registered_);
        order.WSD_QuitArea = QStringLiteral("부산 강서구 녹산산단 5");
        order.WSD_BIGO = QStringLiteral("파레트 8개 ") + mark;
        order.WSD_AMT = 180000;
        order.WSD_Load_Gubun = QStringLiteral("오늘");
        order.WSD_Load_Time = QStringLiteral("오후2시");
        order.WSD_Load_AMPM = QStringLiteral("오후");
        order.WSD_Load_Hour = QStringLiteral("2시");
        order.WSD_Quit_Method = QStringLiteral("수작업");
        order.WSD_Quit_Time = QStringLiteral("오후6시");
        order.WSD_Quit_AMPM = QStringLiteral("오후");
        order.WSD_Quit_Hour = QStringLiteral("6시");
        timed(Register, [&] {
            if (!saveOrder(order, true))
                return false;
            std::printf("registered %s\n", mark.toUtf8().constData());
            return true;
        });
    }

    // "수정" on a waiting row of the list: the order is read again, and saved only while it is
    // still waiting (the dialog offers no "저장" otherwise).
    void editOrder() {
        if (waitingOrders_.empty())
            return;
        std::uniform_int_distribution<size_t> pick(0, waitingOrders_.size() - 1);
        const qint64 number = waitingOrders_[pick(random_)];
        timed(Edit, [&] {
            std::optional<CargoOrder> order = OrderStore(ZQuery3).load(number);
            if (!order || order->WSD_STATE != CargoOrder::Waiting)
                return false;
            order->WSD_AMT += 1000;
            order->WSD_QuitArea2 = QStringLiteral("2층 창고");
            return saveOrder(*order, false);
        });
    }

    // The forwarder cargo list: the orders of one day of this month, or those loaded in one
    // place from the first of the month to today (the window's dates). One of the first waiting
    // rows is kept, drawn evenly among them, for the next posting.
    void searchForwarderCargo() {
        ++searches_;
        const QDate today = QDate::currentDate();
        ForwarderCargoFilter filter;
        if (searches_ % 2 == 1) {
            std::uniform_int_distribution<int> day(1, today.daysInMonth());
            filter.dateFrom =
                QDate(today.year(), today.month(), day(random_)).toString(Qt::ISODate);
            filter.dateTo = filter.dateFrom;
        } else {
            std::uniform_int_distribution<qsizetype> place(0, kPlaces.size() - 1);
            filter.dateFrom = QDate(today.year(), today.month(), 1).toString(Qt::ISODate);
            filter.dateTo = today.toString(Qt::ISODate);
            filter.placeField = QStringLiteral("WSD_LOADAREA");
            filter.placeText = kPlaces[place(random_)];
        }
        toPost_.reset();
        timed(ForwarderSearch, [&] {
            int waiting = 0;
            ForwarderCargoSearch(ZQuery3).run(filter, [&](ListedOrder&& row) {
                if (waiting == kRowsOnScreen || row.state != OrderState::Waiting)
                    return;
                std::uniform_int_distribution<int> keep(0, waiting++);
                if (keep(random_) == 0)
                    toPost_ = row.order();
            });
            return true;
        });
    }

    // "공차배차" of the kept row; another forwarder may have posted it first.
    void post() {
        if (!toPost_)
            return;
        timed(Post, [this] {
            const PostingResult result =
                TruckPosting(ZQuery2, QStringLiteral("office"))
                    .post(*toPost_, false, postCounter_, QDateTime::currentDateTime());
            if (!result.posted)
                return false;
            truck_ = result.trecode;
            std::printf("posted %s %lld\n", result.trecode.toUtf8().constData(),
                        static_cast<long long>(toPost_->ZEVNUM));
            return true;
        });
    }

    // "차주전송" for the truck this forwarder has just posted, once: a whole truck takes one
    // live dispatch, so sending it again would measure a refusal.
    void dispatch() {
        const QString truck = std::exchange(truck_, QString());
        if (truck.isEmpty())
            return;
        timed(Dispatch, [&] {
            DispatchEntry entry = ValidEntry();
            entry.TRECODE = truck;
            const DispatchResult result = DispatchStore(ZQuery1).save(
                entry, {suCode(), userName()}, dispatchCounter_, QDateTime::currentDateTime());
            if (!result.written)
                return false;
            std::printf("dispatched %s %s\n", result.DPID.toUtf8().constData(),
                        truck.toUtf8().constData());
            return true;
        });
    }

    // The truck window's dispatch history of today, read again after a dispatch.
    void searchHistory() {
        timed(History, [this] {
            DispatchHistoryFilter filter;
            filter.dateFrom = QDate::currentDate().toString(Qt::ISODate);
            filter.dateTo = filter.dateFrom;
            filter.suCode = suCode();
            DispatchHistory(ZQuery1).run(filter, historyLayout_, [](DispatchHistoryRow&&) {});
            return true;
        });
    }

    QString suCode() const { return QStringLiteral("%1").arg(index_, 2, 10, QLatin1Char('0')); }

    int index_;
    std::mt19937 random_;
    DatabaseConnection connection_;
    Query ZQuery1;
    Query ZQuery2;
    Query ZQuery3;
    LayoutColumns historyLayout_;
    std::vector<qint64> waitingOrders_;
    int registered_ = 0;
    int searches_ = 0;
    std::optional<CargoOrder> toPost_;
    QString truck_;
    qint32 postCounter_ = 0;
    qint32 dispatchCounter_ = 0;
};

int RunWorkstation(const QStringList& arguments) {
    const QString& folder = arguments[2];
    ProgramLocation::Use(folder + QStringLiteral("/DELVARO"));
    std::optional<Workstation> workstation;
    try {
        workstation.emplace(folder, arguments[3].toInt());
    } catch (const Failure& failure) {
        // Refused at its login (the server or the pooler full, or not answering).
        std::printf("unconnected %s (%s)\n", OneLine(failure.message()).toUtf8().constData(),
                    OneLine(failure.details()).toUtf8().constData());
        return 1;
    }
    workstation->run(QDateTime::fromMSecsSinceEpoch(arguments[4].toLongLong()),
                     arguments[5].toInt());
    return 0;
}

// What the workstations printed, together.
struct Figures {
    std::array<std::vector<double>, KindCount> milliseconds;
    std::array<int, KindCount> refused{};
    std::array<int, KindCount> failed{};
    QStringList failures;
    int unconnected = 0;
    QList<std::pair<QString, QString>> posted;     // truck key, order number
    QList<std::pair<QString, QString>> dispatched; // dispatch key, truck key
    QStringList registered;                        // the orders' marks
    QList<std::pair<qint64, qint64>> saves;        // began, ended (ms since the epoch)

    void read(const QByteArray& output) {
        for (const QByteArray& line : output.split('\n')) {
            const QStringList words = QString::fromUtf8(line).split(u' ');
            const QString& what = words[0];
            const auto kind = std::find(kKindNames.begin(), kKindNames.end(), words.value(1));
            const int k = static_cast<int>(kind - kKindNames.begin());
            if (what == QStringLiteral("time") && kind != kKindNames.end())
                milliseconds[k].push_back(words.value(2).toDouble());
            else if (what == QStringLiteral("refused") && kind != kKindNames.end())
                ++refused[k];
            else if (what == QStringLiteral("failed") && kind != kKindNames.end()) {
                ++failed[k];
                failures.append(QString::fromUtf8(line));
            } else if (what == QStringLiteral("posted"))
                posted.append({words.value(1), words.value(2)});
            else if (what == QStringLiteral("dispatched"))
                dispatched.append({words.value(1), words.value(2)});
            else if (what == QStringLiteral("registered"))
                registered.append(words.value(1));
            else if (what == QStringLiteral("saved"))
                saves.append({words.value(1).toLongLong(), words.value(2).toLongLong()});
            else if (what == QStringLiteral("unconnected")) {
                ++unconnected;
                failures.append(QString::fromUtf8(line));
            }
        }
    }
    qint64 commands() const {
        qint64 count = 0;
        for (int kind = 0; kind < KindCount; ++kind)
            count += static_cast<qint64>(milliseconds[kind].size()) + failed[kind];
        return count;
    }
    // Milliseconds from `lost` to the end of the first save that began after it; -1 for none.
    qint64 firstSaveAfter(qint64 lost) const {
        qint64 first = -1;
        for (const auto& [began, ended] : saves)
            if (began >= lost && (first < 0 || ended < first))
                first = ended;
        return first < 0 ? -1 : first - lost;
    }
    std::vector<double> all() const {
        std::vector<double> values;
        for (const std::vector<double>& kind : milliseconds)
            values.insert(values.end(), kind.begin(), kind.end());
        return values;
    }
};

// Runs a checking statement (hand-written: it only reads what the stores wrote) and hands each
// row to `row`.
template <typename Row>
void Read(Query& query, const QString& sql, Row row,
          const QList<std::pair<QString, QString>>& values = {}) {
    query.ClearSQL();
    query.AddLine(sql);
    for (const auto& [name, value] : values)
        query.SetString(name, value);
    query.Open();
    query.ForEachRow(row);
    query.Close();
}

qint64 Count(Query& query, const QString& sql,
             const QList<std::pair<QString, QString>>& values = {}) {
    qint64 count = 0;
    Read(
        query, sql, [&] { count = query.Field(0).AsInteger(); }, values);
    return count;
}

// What is wrong with the stored data after the run; empty when nothing is. `unsettled` says how
// many orders may be stored beyond those the workstations were told of: a register cut by a
// failover may have been committed on the standby although its answer was lost.
QStringList Check(Query& query, const Figures& figures, qint64 filledOrders, qint64 lastFilledOrder,
                  qint64* unsettled = nullptr) {
    QStringList wrong;
    const QString waiting = CargoOrder::Waiting;
    const QString dispatching = CargoOrder::Dispatching;

    QHash<QString, int> trucks;
    QHash<QString, std::pair<QString, QString>> truckOrders; // key: order number, its state
    Read(query,
         QStringLiteral("Select t.TRECODE, t.SHCODE, o.WSD_STATE From SH_TREINFO t Left Outer "
                        "Join SH_KUVDSALE o On CAST(o.ZEVNUM AS VARCHAR(100)) = t.SHCODE"),
         [&] {
             const QString key = query.Field(0).AsString();
             ++trucks[key];
             truckOrders[key] = {query.Field(1).AsString(), query.Field(2).AsString()};
         });
    int lostPostings = 0;
    for (const auto& [key, order] : figures.posted)
        if (trucks.value(key) != 1 || truckOrders.value(key) != std::pair{order, dispatching})
            ++lostPostings;
    if (lostPostings > 0)
        wrong.append(QStringLiteral("%1 of %2 postings told as done are not stored once with "
                                    "their order \"배차중\"")
                         .arg(lostPostings)
                         .arg(figures.posted.size()));

    QHash<QString, int> dispatches;
    QHash<QString, QString> dispatchTrucks;
    Read(query, QStringLiteral("Select DPID, TRECODE From SH_DISPATCH"), [&] {
        const QString key = query.Field(0).AsString();
        ++dispatches[key];
        dispatchTrucks[key] = query.Field(1).AsString();
    });
    int lostDispatches = 0;
    for (const auto& [key, truck] : figures.dispatched)
        if (dispatches.value(key) != 1 || dispatchTrucks.value(key) != truck)
            ++lostDispatches;
    if (lostDispatches > 0)
        wrong.append(QStringLiteral("%1 of %2 dispatches told as done are not stored once")
                         .arg(lostDispatches)
                         .arg(figures.dispatched.size()));

    QHash<QString, int> marks;
    Read(query, QStringLiteral("Select WSD_BIGO From SH_KUVDSALE Where ZEVNUM > :LAST"),
         [&] { ++marks[query.Field(0).AsString().section(u' ', -1)]; },
         {{QStringLiteral("LAST"), QString::number(lastFilledOrder)}});
    int lostOrders = 0;
    for (const QString& mark : figures.registered)
        if (marks.value(mark) != 1)
            ++lostOrders;
    for (const int copies : marks)
        if (copies > 1)
            wrong.append(QStringLiteral("an order registered once is stored %1 times").arg(copies));
    if (lostOrders > 0)
        wrong.append(QStringLiteral("%1 of %2 registered orders are not stored once")
                         .arg(lostOrders)
                         .arg(figures.registered.size()));

    const qint64 withoutTruck = Count(
        query,
        QStringLiteral("Select count(*) From SH_KUVDSALE o Where o.WSD_STATE = :STATE and not "
                       "exists (Select 1 From SH_TREINFO t Where t.SHCODE = CAST(o.ZEVNUM AS "
                       "VARCHAR(100)))"),
        {{QStringLiteral("STATE"), dispatching}});
    if (withoutTruck > 0)
        wrong.append(QStringLiteral("%1 orders \"배차중\" have no truck record").arg(withoutTruck));
    const qint64 truckOfWaiting = Count(
        query,
        QStringLiteral("Select count(*) From SH_TREINFO t Join SH_KUVDSALE o On CAST(o.ZEVNUM "
                       "AS VARCHAR(100)) = t.SHCODE Where o.WSD_STATE = :STATE"),
        {{QStringLiteral("STATE"), waiting}});
    if (truckOfWaiting > 0)
        wrong.append(
            QStringLiteral("%1 truck records belong to an order \"대기중\"").arg(truckOfWaiting));

    for (const auto& [table, key] : {std::pair{"SH_TREINFO", "TRECODE"}, {"SH_DISPATCH", "DPID"}}) {
        const QString from = QStringLiteral(" From ") + QLatin1String(table);
        const qint64 rows = Count(query, QStringLiteral("Select count(*)") + from);
        const qint64 keys =
            Count(query, QStringLiteral("Select count(distinct %1)").arg(key) + from);
        if (rows != keys)
            wrong.append(QStringLiteral("%1 rows of %2 share %3 keys").arg(rows).arg(table, key));
    }

    const qint64 orders = Count(query, QStringLiteral("Select count(*) From SH_KUVDSALE"));
    const qint64 beyond = orders - filledOrders - figures.registered.size();
    if (unsettled && beyond >= 0 && beyond <= figures.failed[Register])
        *unsettled = beyond;
    else if (beyond != 0)
        wrong.append(QStringLiteral("SH_KUVDSALE holds %1 orders, not %2 + %3 registered")
                         .arg(orders)
                         .arg(filledOrders)
                         .arg(figures.registered.size()));
    return wrong;
}

// How many orders the month of `shippers` shippers holds.
int OrdersOf(int shippers) {
    return shippers *
           std::clamp(kOrderBudget / shippers, kOrdersPerShipperFrom, kOrdersPerShipperTo);
}

// The company database's orders: the month's of `shippers` shippers and the trucks of those
// already "배차중", instead of the demo's; `execute` runs a statement in KESTRAN_DEV.
void FillService(const std::function<void(const QString&)>& execute, int shippers) {
    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    for (const char* table : {"SH_DISPATCH", "SH_TREINFO", "SH_KUVDSALE"})
        execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    execute(QString::fromUtf8(kFillOrders)
                .arg(first.toString(QStringLiteral("yyyy-MM-")))
                .arg(today.daysInMonth())
                .arg(OrdersOf(shippers) - 1)
                .arg(shippers));
    const QDateTime posted(first, QTime(7, 0));
    execute(QString::fromUtf8(kFillTrucks)
                .arg(posted.toString(QStringLiteral("yyyyMMddhhmmss")),
                     posted.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    for (const char* table : {"SH_KUVDSALE", "SH_TREINFO", "SH_DISPATCH"})
        execute(QStringLiteral("VACUUM ANALYZE ") + QLatin1String(table));
}

bool Free(int port) {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, static_cast<quint16>(port));
}

// scripts/postgres-cluster in a folder and on ports of its own: the primary on port(), the
// standby on port() + 1, their poolers on port() + 2 and + 3. Stopped when destroyed.
class Cluster {
public:
    Cluster(int poolers, int serverSessions) : poolers_(poolers), serverSessions_(serverSessions) {
        if (!dir_.isValid())
            throw std::runtime_error("no folder for the cluster");
        // The servers run as the user postgres when the benchmark runs as root.
        QFile(dir_.path())
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                            QFile::ReadOther | QFile::ExeOther);
        for (int attempt = 0; attempt < 100 && port_ == 0; ++attempt) {
            const int first = 20000 + static_cast<int>(QRandomGenerator::global()->bounded(40000));
            if (Free(first) && Free(first + 1) && Free(first + 2) && Free(first + 3))
                port_ = first;
        }
        if (port_ == 0)
            throw std::runtime_error("no four free ports in a row");
        script(QStringLiteral("start"));
    }
    ~Cluster() {
        try {
            script(QStringLiteral("stop"));
        } catch (const std::exception& error) {
            std::fprintf(stderr, "office_load: %s\n", error.what());
        }
    }
    Cluster(const Cluster&) = delete;
    Cluster& operator=(const Cluster&) = delete;

    int port() const { return port_; }
    // The password of the client's account.
    QString password() const { return secret(QStringLiteral("password")); }
    // A session of the client's account on a server (or pooler) of the cluster.
    std::unique_ptr<PostgresSession> session(int port) const {
        return std::make_unique<PostgresSession>(port, QStringLiteral("delvaro"), password(),
                                                 QStringLiteral("KESTRAN_DEV"));
    }
    QString programFolder() const { return root(QStringLiteral("bin")); }
    // The processes of both poolers.
    QList<qint64> poolerProcesses() const {
        QList<qint64> processes;
        for (const QString& pooler :
             {QStringLiteral("pgbouncer"), QStringLiteral("pgbouncer-standby")}) {
            const QDir folder(root(pooler));
            for (const QString& name : folder.entryList({QStringLiteral("pgbouncer*.pid")})) {
                QFile pid(folder.filePath(name));
                if (pid.open(QIODevice::ReadOnly))
                    processes.append(pid.readAll().trimmed().toLongLong());
            }
        }
        return processes;
    }

    // The primary's machine lost: its server stopped at once. Answers when it was gone (ms
    // since the epoch).
    qint64 losePrimary() const {
        serverControl(QStringLiteral("primary"),
                      {QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
        return QDateTime::currentMSecsSinceEpoch();
    }
    // The standby promoted and the primary's pooler pointed at it.
    void failOver() const { script(QStringLiteral("failover")); }

private:
    QString root(const QString& name = QString()) const {
        return dir_.filePath(QStringLiteral("cluster/") + name);
    }
    QString secret(const QString& name) const {
        QFile file(root(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the cluster has no " + name.toStdString());
        return QString::fromUtf8(file.readAll()).trimmed();
    }
    void script(const QString& command) const {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("POSTGRES_CLUSTER_ROOT"), root());
        environment.insert(QStringLiteral("POSTGRES_CLUSTER_PORT"), QString::number(port_));
        environment.insert(QStringLiteral("POSTGRES_CLUSTER_PROGRAMS"),
                           QStringLiteral(BUILT_PROGRAM_FOLDER));
        environment.insert(QStringLiteral("POSTGRES_CLUSTER_POOLERS"), QString::number(poolers_));
        environment.insert(QStringLiteral("POSTGRES_CLUSTER_SERVER_SESSIONS"),
                           QString::number(serverSessions_));
        // As the single server of the direct runs: durable on the standby's disk is what the
        // commit waits for, but neither disk is asked to sync. After a failover both poolers'
        // sessions are on the promoted standby.
        environment.insert(QStringLiteral("POSTGRES_CLUSTER_SERVER_OPTIONS"),
                           QStringLiteral("-c fsync=off -c max_connections=%1")
                               .arg(4 * poolers_ * serverSessions_ + 20));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QStringLiteral(SOURCE_DIR "/scripts/postgres-cluster"), {command});
        if (!run.waitForFinished(600000) || run.exitStatus() != QProcess::NormalExit ||
            run.exitCode() != 0)
            throw std::runtime_error("scripts/postgres-cluster " + command.toStdString() +
                                     " failed");
    }
    void serverControl(const QString& server, const QStringList& arguments) const {
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        std::sort(versions.begin(), versions.end(),
                  [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        QStringList command = {QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl")
                                   .arg(versions.value(versions.size() - 1)),
                               QStringLiteral("-D"), root(server), QStringLiteral("-w")};
        command += arguments;
        if (geteuid() == 0)
            command = QStringList{QStringLiteral("runuser"), QStringLiteral("-u"),
                                  QStringLiteral("postgres"), QStringLiteral("--")} +
                      command;
        QProcess control;
        control.start(command.takeFirst(), command);
        if (!control.waitForFinished(120000) || control.exitCode() != 0)
            throw std::runtime_error("pg_ctl " + arguments.join(u' ').toStdString() + " failed");
    }

    int poolers_;
    int serverSessions_;
    QTemporaryDir dir_;
    int port_ = 0;
};

// Processor seconds of a process and of its children that ended, from /proc.
double CpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // The fields after the command name, which is in parentheses and may hold blanks: state is
    // the first, utime, stime, cutime and cstime the 12th to the 15th.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    double ticks = 0;
    for (int field = 11; field <= 14; ++field)
        ticks += fields.value(field).toDouble();
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

qint64 ParentOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

// Processor seconds of this program's children that ended.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Starts the workstations, waits for them and reads what they printed. Answers what went wrong
// with the processes themselves.
// `failover`, when given, runs that many seconds into the run.
QStringList RunWorkstations(const QStringList& folders, int count, int seconds, Figures& figures,
                            int failoverAt = 0, const std::function<void()>& failover = {}) {
    const qint64 margin = kStartMarginMs + kStartMarginPerWorkstationMs * count;
    const qint64 start = QDateTime::currentMSecsSinceEpoch() + margin;
    std::vector<std::unique_ptr<QProcess>> workstations;
    std::vector<QByteArray> outputs(count);
    QEventLoop loop;
    int running = count;
    for (int index = 0; index < count; ++index) {
        auto& process = workstations.emplace_back(std::make_unique<QProcess>());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(process.get(), &QProcess::readyReadStandardOutput, [&, index] {
            outputs[index] += workstations[index]->readAllStandardOutput();
        });
        QObject::connect(process.get(), &QProcess::finished, [&] {
            if (--running == 0)
                loop.quit();
        });
        // A process that could not start (the machine out of processes) never finishes.
        QObject::connect(process.get(), &QProcess::errorOccurred,
                         [&](QProcess::ProcessError error) {
                             if (error == QProcess::FailedToStart && --running == 0)
                                 loop.quit();
                         });
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--client"), folders[index % folders.size()],
                        QString::number(index), QString::number(start), QString::number(seconds)});
    }
    QTimer::singleShot(margin + seconds * 1000 + 120000, &loop, &QEventLoop::quit);
    if (failover)
        QTimer::singleShot(margin + failoverAt * 1000, failover);
    if (running > 0)
        loop.exec();

    QStringList wrong;
    for (int index = 0; index < count; ++index) {
        QProcess& process = *workstations[index];
        if (process.error() == QProcess::FailedToStart) {
            wrong.append(QStringLiteral("workstation %1 did not start: %2")
                             .arg(index)
                             .arg(process.errorString()));
            continue;
        }
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            wrong.append(QStringLiteral("workstation %1 did not end").arg(index));
        } else if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            wrong.append(
                QStringLiteral("workstation %1 ended with %2").arg(index).arg(process.exitCode()));
        }
        outputs[index] += process.readAllStandardOutput();
        figures.read(outputs[index]);
    }
    return wrong;
}

// How the office runs.
struct Options {
    int workstations = kDefaultWorkstations;
    int seconds = kDefaultSeconds;
    // The workstations connect to PgBouncers in transaction pooling in front of the server,
    // spread evenly over `poolers` of them (one PgBouncer uses one core), each keeping
    // `serverSessions` sessions on the server.
    bool throughPooler = false;
    int poolers = 1;
    int serverSessions = PgBouncer::kServerSessions;
    // On the cluster of scripts/postgres-cluster, through its poolers, searching on the standby;
    // with `failoverAt` seconds the primary is lost that far into the run.
    bool cluster = false;
    int failoverAt = 0;
};

// Reads the options; empty when one is not understood.
std::optional<Options> ReadOptions(const QStringList& arguments) {
    Options options;
    for (qsizetype next = 1; next < arguments.size(); ++next) {
        const QString& name = arguments[next];
        const auto number = [&](int& value) {
            value = next + 1 < arguments.size() ? arguments[++next].toInt() : 0;
            return value > 0;
        };
        if (name == QStringLiteral("--through-pooler"))
            options.throughPooler = true;
        else if (name == QStringLiteral("--cluster"))
            options.cluster = true;
        else if (name == QStringLiteral("--failover-at") && number(options.failoverAt))
            options.cluster = true;
        else if (!(name == QStringLiteral("--workstations") && number(options.workstations)) &&
                 !(name == QStringLiteral("--seconds") && number(options.seconds)) &&
                 !(name == QStringLiteral("--server-sessions") && number(options.serverSessions)) &&
                 !(name == QStringLiteral("--poolers") && number(options.poolers)))
            return std::nullopt;
    }
    if (options.cluster)
        options.throughPooler = true;
    if (options.failoverAt >= options.seconds)
        return std::nullopt;
    return options;
}

// The machine's load averages (1, 5 and 15 minutes), as uptime shows them.
QString LoadAverages() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(u' ', 0, 2);
}

// How many processes `pid` has started that have not yet been collected.
qsizetype ChildrenOf(qint64 pid) {
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromLatin1(children.readAll()).split(u' ', Qt::SkipEmptyParts).size();
}

// Processor seconds of a server: its main process, its sessions that ended and those that still
// run (a cluster's poolers keep theirs).
double ServerCpuSeconds(qint64 pid) {
    double seconds = CpuSeconds(pid);
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (children.open(QIODevice::ReadOnly))
        for (const QString& child :
             QString::fromLatin1(children.readAll()).split(u' ', Qt::SkipEmptyParts))
            seconds += CpuSeconds(child.toLongLong());
    return seconds;
}

// Waits until the server has collected the sessions started after it had `children` processes,
// so that their processor time is counted; bounded to ten seconds.
void WaitForSessionsToEnd(qint64 serverPid, qsizetype children) {
    for (int attempt = 0; attempt < 100 && ChildrenOf(serverPid) > children; ++attempt)
        QThread::msleep(100);
}

// The service the workstations run on: the benchmark's own server (directly or through
// PgBouncers of its own), or a cluster with its standby and poolers.
struct Office {
    std::unique_ptr<Cluster> cluster;
    std::vector<std::unique_ptr<PgBouncer>> poolers;
    std::vector<std::unique_ptr<ProgramFolder>> ownFolders;
    QStringList folders;         // the workstations' program folders
    ConnectionSettings checking; // the checks read the server (the primary) itself
    QString description;

    Office(const Options& options, int shippers) {
        if (options.cluster) {
            cluster = std::make_unique<Cluster>(options.poolers, options.serverSessions);
            const std::unique_ptr<PostgresSession> primary = cluster->session(cluster->port());
            FillService([&](const QString& sql) { primary->execute(sql); }, shippers);
            folders.append(cluster->programFolder());
            // Whichever of the two takes writes: after a failover, the promoted standby.
            checking = {QStringLiteral("KESTRAN_DEV"),
                        QStringLiteral("127.0.0.1:%1,127.0.0.1:%2")
                            .arg(cluster->port())
                            .arg(cluster->port() + 1),
                        QStringLiteral("delvaro"), cluster->password(), cluster->port()};
            description = QStringLiteral("on a primary with a synchronous standby (searches on "
                                         "the standby), through %1 PgBouncer processes "
                                         "(transaction pooling, %2 server sessions each)")
                              .arg(options.poolers)
                              .arg(options.serverSessions);
            return;
        }
        PostgresServer& server = PostgresServer::instance();
        server.resetServiceDatabases();
        FillService([&](const QString& sql) { server.execute(QStringLiteral("KESTRAN_DEV"), sql); },
                    shippers);
        QMap<QString, QString> profile = server.serviceProfile();
        // A program folder per pooler, naming it; every workstation one client of its pooler,
        // with room for a few more.
        const int poolerCount = options.throughPooler ? options.poolers : 0;
        for (int next = 0; next < std::max(1, poolerCount); ++next) {
            if (poolerCount > 0) {
                poolers.push_back(std::make_unique<PgBouncer>(
                    server, false, options.workstations / poolerCount + 10,
                    options.serverSessions));
                profile[QStringLiteral("SqlPort")] = QString::number(poolers.back()->port());
            }
            ownFolders.emplace_back(std::make_unique<ProgramFolder>())
                ->writeServiceProfile(profile);
            folders.append(ownFolders.back()->path());
        }
        checking = {QStringLiteral("KESTRAN_DEV"), QStringLiteral("127.0.0.1"),
                    profile.value("SqlUser"), profile.value("SqlPassword"), server.port()};
        description =
            options.throughPooler
                ? QStringLiteral("on one PostgreSQL server, through %1 PgBouncer (transaction "
                                 "pooling, %2 server sessions each)")
                      .arg(poolerCount)
                      .arg(options.serverSessions)
                : QStringLiteral("on one PostgreSQL server, directly");
    }

    // Processor seconds of the poolers so far.
    double poolersCpu() const {
        double seconds = 0;
        for (const std::unique_ptr<PgBouncer>& pooler : poolers)
            seconds += CpuSeconds(pooler->processId());
        if (cluster)
            for (const qint64 pid : cluster->poolerProcesses())
                seconds += CpuSeconds(pid);
        return seconds;
    }
    // The standby's main process; 0 without one.
    qint64 standbyProcess() const {
        if (!cluster)
            return 0;
        return ParentOf(cluster->session(cluster->port() + 1)
                            ->execute(QStringLiteral("Select pg_backend_pid()"))
                            .toLongLong());
    }
    // Rows the company database's sessions have read on the primary and on the standby, as
    // their statistics say; -1 for a server that is gone.
    std::pair<qint64, qint64> rowsRead() const {
        const auto read = [&](int port) -> qint64 {
            try {
                return cluster->session(port)
                    ->execute(QStringLiteral("Select tup_returned + tup_fetched From "
                                             "pg_stat_database Where datname = 'KESTRAN_DEV'"))
                    .toLongLong();
            } catch (const std::exception&) {
                return -1;
            }
        };
        return {read(cluster->port()), read(cluster->port() + 1)};
    }
};

int RunOffice(const Options& options) {
    const int shippers = (options.workstations + 1) / 2;
    QElapsedTimer loading;
    loading.start();
    Office office(options, shippers);
    const double loadingSeconds = loading.nsecsElapsed() / 1e9;

    DatabaseConnection connection(QStringLiteral("CHECK"), DbBackend::Postgres());
    connection.setSettings(office.checking);
    connection.open();
    Query query(connection);
    // The server's sessions are children of its main process, which counts their time when
    // they end.
    const qint64 serverPid = ParentOf(Count(query, QStringLiteral("Select pg_backend_pid()")));
    const qint64 filledOrders = OrdersOf(shippers);
    const qint64 lastFilledOrder =
        Count(query, QStringLiteral("Select max(ZEVNUM) From SH_KUVDSALE"));
    // The checks hold for the data the workstations start from.
    QStringList wrong = Check(query, Figures(), filledOrders, lastFilledOrder);
    if (!wrong.isEmpty())
        wrong.prepend(QStringLiteral("before the run:"));

    Figures figures;
    const double serverBefore = ServerCpuSeconds(serverPid);
    const qint64 standbyPid = office.standbyProcess();
    const double standbyBefore = ServerCpuSeconds(standbyPid);
    const double poolersBefore = office.poolersCpu();
    const qsizetype serverChildren = ChildrenOf(serverPid);
    const double workstationsBefore = ChildrenCpuSeconds();
    const QString loadBefore = LoadAverages();
    const std::pair<qint64, qint64> readBefore =
        office.cluster ? office.rowsRead() : std::pair<qint64, qint64>{};
    qint64 lost = 0;
    QString failoverProblem;
    const auto failover = [&] {
        try {
            lost = office.cluster->losePrimary();
            office.cluster->failOver();
        } catch (const std::exception& error) {
            failoverProblem = QString::fromStdString(error.what());
        }
    };
    QElapsedTimer run;
    run.start();
    wrong += RunWorkstations(office.folders, options.workstations, options.seconds, figures,
                             options.failoverAt,
                             options.failoverAt > 0 ? std::function<void()>(failover) : nullptr);
    const double runSeconds = run.nsecsElapsed() / 1e9;
    const QString loadAfter = LoadAverages();
    const double workstationsCpu = ChildrenCpuSeconds() - workstationsBefore;
    if (!failoverProblem.isEmpty())
        wrong.append(QStringLiteral("the failover failed: ") + failoverProblem);
    // After a failover the check reads the promoted standby.
    if (options.failoverAt > 0)
        connection.open();
    qint64 unsettled = 0;
    wrong += Check(query, figures, filledOrders, lastFilledOrder,
                   options.failoverAt > 0 ? &unsettled : nullptr);
    // Measured once the workstations' sessions, and the pooler's, have ended; the checking
    // session is still open and not counted. A lost primary's time is not known.
    const double poolerCpu = office.poolersCpu() - poolersBefore;
    office.poolers.clear();
    WaitForSessionsToEnd(serverPid, serverChildren);
    // A lost primary's time is not known.
    const QString serverCpu =
        options.failoverAt > 0
            ? QStringLiteral("-")
            : QString::number(ServerCpuSeconds(serverPid) - serverBefore, 'f', 1) +
                  QStringLiteral(" s");
    const QString standbyCpu =
        standbyPid > 0 ? QStringLiteral(", standby %1 s")
                             .arg(ServerCpuSeconds(standbyPid) - standbyBefore, 0, 'f', 1)
                       : QString();
    QString rowsRead;
    if (office.cluster) {
        // A session reports what it read once it has been idle for a while (10 s at most).
        QThread::sleep(11);
        const std::pair<qint64, qint64> readAfter = office.rowsRead();
        const auto rows = [](qint64 before, qint64 after) {
            return before < 0 || after < 0 ? QStringLiteral("-")
                                           : QString::number((after - before) / 1000000.0, 'f', 1) +
                                                 QStringLiteral(" M");
        };
        rowsRead = QStringLiteral("  rows read: primary %1, standby %2\n")
                       .arg(options.failoverAt > 0 ? QStringLiteral("-")
                                                   : rows(readBefore.first, readAfter.first),
                            rows(readBefore.second, readAfter.second));
    }

    const std::vector<double> all = figures.all();
    int failed = 0;
    for (int count : figures.failed)
        failed += count;
    std::printf(
        "office load: %d workstations %s (%lld orders of %d shippers, loaded in %.0f s) for %d "
        "s: %lld commands, %.1f commands/s, median %.1f ms, p95 %.1f ms; %d postings, %d "
        "dispatches, %d orders registered; %d not connected, %d failed; processor time in the "
        "%.0f s from the first start to the last end: server %s%s, poolers %.1f s, "
        "workstations %.1f s, %d cores, load average %s before, %s after; %s\n",
        options.workstations, qPrintable(office.description), static_cast<long long>(filledOrders),
        shippers, loadingSeconds, options.seconds, static_cast<long long>(figures.commands()),
        static_cast<double>(figures.commands()) / options.seconds, Percentile(all, 0.5),
        Percentile(all, 0.95), static_cast<int>(figures.posted.size()),
        static_cast<int>(figures.dispatched.size()), static_cast<int>(figures.registered.size()),
        figures.unconnected, failed, runSeconds, qPrintable(serverCpu), qPrintable(standbyCpu),
        poolerCpu, workstationsCpu, QThread::idealThreadCount(), qPrintable(loadBefore),
        qPrintable(loadAfter), wrong.isEmpty() ? "checks ok" : "CHECKS FAILED");
    std::printf("%s", rowsRead.toUtf8().constData());
    if (options.failoverAt > 0) {
        const qint64 firstSave = figures.firstSaveAfter(lost);
        std::printf("  failover at %d s: first save after the primary's loss %s; every save "
                    "the workstations were told of is on the new primary%s; %lld orders whose "
                    "register failed are stored (its answer was lost)\n",
                    options.failoverAt,
                    firstSave < 0
                        ? "never"
                        : qPrintable(QStringLiteral("%1 s after it")
                                         .arg(static_cast<double>(firstSave) / 1000, 0, 'f', 2)),
                    wrong.isEmpty() ? "" : " NOT (see below)", static_cast<long long>(unsettled));
    }
    std::printf("  %-17s %7s %10s %10s %8s %7s\n", "command", "count", "median ms", "p95 ms",
                "refused", "failed");
    for (int kind = 0; kind < KindCount; ++kind)
        std::printf("  %-17s %7d %10.1f %10.1f %8d %7d\n", kKindNames[kind],
                    static_cast<int>(figures.milliseconds[kind].size()),
                    Percentile(figures.milliseconds[kind], 0.5),
                    Percentile(figures.milliseconds[kind], 0.95), figures.refused[kind],
                    figures.failed[kind]);
    for (const QString& failure : figures.failures)
        std::printf("  %s\n", failure.toUtf8().constData());
    for (const QString& problem : wrong)
        std::printf("  wrong: %s\n", problem.toUtf8().constData());
    std::printf("%s\n", wrong.isEmpty() ? "ok" : "not ok");
    return wrong.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 6 && arguments[1] == QStringLiteral("--client"))
        return RunWorkstation(arguments);
    const std::optional<Options> options = ReadOptions(arguments);
    if (!options) {
        std::fprintf(stderr, "usage: office_load [--workstations N] [--seconds S] "
                             "[--through-pooler | --cluster | --failover-at S] [--poolers K] "
                             "[--server-sessions M]\n");
        return 2;
    }
    // Caught here, so that the cluster or server is stopped on the way out.
    try {
        return RunOffice(*options);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "office_load: %s\n", failure.message().toUtf8().constData());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "office_load: %s\n", error.what());
    }
    return 1;
}
