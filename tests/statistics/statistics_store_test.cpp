// The statistics' grouped statements on the demo service, against what the rows themselves say.
#include "core/data_module.h"
#include "core/db_backend.h"
#include "core/sql_dialect.h"
#include "platform/failure.h"
#include "platform/statement_wait.h"
#include "postgres_server.h"
#include "statistics_fixture.h"
#include "test_backend.h"

#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <sqlite3.h>
#include <thread>

namespace {

// Another workstation holding the orders against every reader: a session's lock on the table on
// PostgreSQL, a write lock on the whole file in the embedded store.
class HeldOrders {
public:
    explicit HeldOrders(const ProgramFolder& folder) {
        if (TestsRunOnPostgres()) {
            session_ = PostgresServer::instance().session("KESTRAN_DEV");
            session_->execute("BEGIN");
            session_->execute("LOCK TABLE SH_KUVDSALE IN ACCESS EXCLUSIVE MODE");
            return;
        }
        if (sqlite3_open(folder.path("DATA/service/KESTRAN_DEV.db3").toUtf8().constData(),
                         &file_) != SQLITE_OK ||
            sqlite3_exec(file_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot hold the embedded store's file");
    }
    ~HeldOrders() { sqlite3_close_v2(file_); }
    HeldOrders(const HeldOrders&) = delete;
    HeldOrders& operator=(const HeldOrders&) = delete;

private:
    std::unique_ptr<PostgresSession> session_;
    sqlite3* file_ = nullptr;
};

// The user's "취소" in the wait window, pressed at its third look.
class CancelAtThirdLook : public StatementWait {
public:
    bool cancelRequested() override { return ++looks >= 3; }
    int looks = 0;
};

// Every figure as one line of text, to compare two readings whole.
QStringList FigureTexts(const OrderFigures& figures) {
    QStringList texts;
    for (const DayStateCount& row : figures.perDay)
        texts.append(QStringLiteral("day %1 %2 %3").arg(row.day, row.state).arg(row.orders));
    for (const auto& [minutes, orders] : figures.waits.minutesAndOrders)
        texts.append(QStringLiteral("wait %1 %2").arg(minutes).arg(orders));
    for (const DayCancellations& row : figures.cancellations)
        texts.append(
            QStringLiteral("cancel %1 %2 %3").arg(row.day).arg(row.orders).arg(row.dispatches));
    for (const RouteCharge& row : figures.routes)
        texts.append(QStringLiteral("route %1 %2 %3 %4")
                         .arg(row.loadingProvince, row.unloadingProvince)
                         .arg(row.orders)
                         .arg(row.charge));
    for (const auto* parties : {&figures.forwarders, &figures.owners})
        for (const PartyTotal& row : *parties)
            texts.append(
                QStringLiteral("party %1 %2 %3").arg(row.name).arg(row.count).arg(row.charge));
    return texts;
}

class StatisticsStoreTest : public StatisticsFixture {
protected:
    StatisticsRange november{"2026-11-01", "2026-11-30", kShipper};
    StatisticsRange twoMonths{"2026-11-01", "2026-12-31", kShipper};
    StatisticsRange everyShipper{"2026-11-01", "2026-12-31", "", true};

    // Each order's minutes from registration to its first posting, read by plain queries and
    // counted by the calendar: minute boundaries crossed.
    std::vector<qint64> expectedWaits(const StatisticsRange& range) {
        std::map<QString, QString> firstPosting;
        for (const QStringList& truck : rows("Select SHCODE, WS_NEWDATE From SH_TREINFO")) {
            QString& first = firstPosting[truck[0]];
            if (first.isEmpty() || truck[1] < first)
                first = truck[1];
        }
        std::vector<qint64> waits;
        for (const Order& order : orders) {
            const auto posted = firstPosting.find(QString::number(order.number));
            if (!inRange(order, range) || posted == firstPosting.end())
                continue;
            const auto minute = [](const QString& stamp) {
                QDateTime moment = QDateTime::fromString(stamp, "yyyy-MM-dd HH:mm:ss");
                moment.setTimeZone(QTimeZone::utc());
                return moment.toSecsSinceEpoch() / 60;
            };
            waits.push_back(minute(posted->second) - minute(order.registered));
        }
        std::sort(waits.begin(), waits.end());
        return waits;
    }
};

TEST_F(StatisticsStoreTest, OrdersPerDayByStateAreThoseOfTheRangeAndTheShipper) {
    addTwoMonths();
    for (const StatisticsRange& range : {november, twoMonths, everyShipper}) {
        std::map<std::pair<QString, QString>, qint64> expected;
        for (const Order& order : orders)
            if (inRange(order, range))
                ++expected[{order.day, order.state}];
        std::map<std::pair<QString, QString>, qint64> read;
        for (const DayStateCount& row : StatisticsStore(dm->ZQuery1).ordersPerDay(range))
            read[{row.day, row.state}] = row.orders;
        EXPECT_EQ(read, expected) << range.firstDay.toStdString() << " "
                                  << range.shipper.toStdString();
    }
}

TEST_F(StatisticsStoreTest, WaitsToTheFirstPostingGiveTheMedianAndNinetiethPercentile) {
    addTwoMonths();
    for (const StatisticsRange& range : {november, twoMonths, everyShipper}) {
        const std::vector<qint64> expected = expectedWaits(range);
        ASSERT_GT(expected.size(), 20u);
        const WaitHistogram histogram = StatisticsStore(dm->ZQuery1).waits(range);
        std::vector<qint64> read;
        for (const auto& [minutes, count] : histogram.minutesAndOrders)
            read.insert(read.end(), count, minutes);
        EXPECT_EQ(read, expected);
        const auto rank = [&](double share) {
            return expected[static_cast<std::size_t>(std::ceil(share * expected.size())) - 1];
        };
        EXPECT_EQ(histogram.percentile(0.5), rank(0.5));
        EXPECT_EQ(histogram.percentile(0.9), rank(0.9));
    }
}

// Month ends, a year's end, a leap day and a wait of seconds across a minute boundary: the wait
// counted from the time stamps' texts must agree with the calendar.
TEST_F(StatisticsStoreTest, WaitsCountTheCalendarAcrossMonthsYearsAndLeapDays) {
    struct Case {
        const char* registered;
        const char* posted;
        qint64 minutes;
    };
    const Case cases[] = {
        {"2028-02-28 23:00:00", "2028-03-01 01:00:00", 26 * 60},
        {"2027-02-28 23:00:00", "2027-03-01 01:00:00", 2 * 60},
        {"2026-12-31 23:59:59", "2027-01-01 00:00:01", 1},
        {"2026-11-30 10:15:30", "2026-11-30 10:15:59", 0},
        {"2100-02-28 12:00:00", "2100-03-01 12:00:00", 24 * 60},
        {"2000-02-28 12:00:00", "2000-03-01 12:00:00", 48 * 60},
        {"2026-01-31 08:00:00", "2026-03-02 08:30:00", 30 * 1440 + 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registered);
        execute("Delete From SH_TREINFO");
        execute("Delete From SH_KUVDSALE");
        const Order order =
            addRawOrder("2026-12-01", "배차중", kShipper, "서울", "부산", 1, "", c.registered);
        addTruck("T", order.number, c.posted);
        const WaitHistogram histogram =
            StatisticsStore(dm->ZQuery1).waits({"2026-12-01", "2026-12-01", kShipper});
        ASSERT_EQ(histogram.minutesAndOrders.size(), 1u);
        EXPECT_EQ(histogram.minutesAndOrders.front(), std::make_pair(c.minutes, qint64(1)));
    }
}

// Postings stamped before their order's registration, by another workstation's clock, gave
// negative waits: a median of "-20분" and the first bar counting them unseen.
TEST_F(StatisticsStoreTest, APostingStampedBeforeItsOrderWaitedNoMinute) {
    const struct {
        const char* registered;
        const char* posted;
    } postings[] = {
        {"2026-12-01 10:20:00", "2026-12-01 10:00:00"},
        {"2026-12-01 11:05:00", "2026-12-01 11:00:00"},
        {"2026-12-01 12:00:00", "2026-12-01 12:00:30"},
        {"2026-12-01 13:00:00", "2026-12-01 13:15:00"},
    };
    int n = 0;
    for (const auto& posting : postings) {
        const Order order = addRawOrder("2026-12-01", "배차중", kShipper, "서울", "부산", 1, "",
                                        posting.registered);
        addTruck(QStringLiteral("T%1").arg(++n), order.number, posting.posted);
    }
    const WaitHistogram histogram =
        StatisticsStore(dm->ZQuery1).waits({"2026-12-01", "2026-12-01", kShipper});
    using Bins = std::vector<std::pair<qint64, qint64>>;
    EXPECT_EQ(histogram.minutesAndOrders, (Bins{{0, 3}, {15, 1}}));
    EXPECT_EQ(histogram.percentile(0.5), 0);
    EXPECT_EQ(histogram.ordersBetween(std::numeric_limits<qint64>::min(), -1), 0);
}

TEST_F(StatisticsStoreTest, CancellationsCountWithdrawnOrdersAndCancelledDispatchesPerDay) {
    addTwoMonths();
    std::map<QString, QStringList> trucksOfOrder; // SHCODE → its truck rows' "TRECODE|DEL_YN"
    for (const QStringList& truck : rows("Select SHCODE, TRECODE, DEL_YN From SH_TREINFO"))
        trucksOfOrder[truck[0]].append(truck[1] + u'|' + truck[2]);
    std::map<QString, qint64> cancelledOfTruck;
    for (const QStringList& dispatch :
         rows("Select TRECODE, STATUS From SH_DISPATCH Where STATUS = '99'"))
        ++cancelledOfTruck[dispatch[0]];
    for (const StatisticsRange& range : {twoMonths, everyShipper}) {
        std::map<QString, std::pair<qint64, qint64>> expected;
        for (const Order& order : orders) {
            if (!inRange(order, range))
                continue;
            bool withdrawn = false;
            qint64 dispatches = 0;
            for (const QString& truck : trucksOfOrder[QString::number(order.number)]) {
                withdrawn = withdrawn || truck.endsWith("|Y");
                dispatches += cancelledOfTruck[truck.section(u'|', 0, 0)];
            }
            if (withdrawn || dispatches > 0) {
                expected[order.day].first += withdrawn;
                expected[order.day].second += dispatches;
            }
        }
        ASSERT_FALSE(expected.empty());
        std::map<QString, std::pair<qint64, qint64>> read;
        for (const DayCancellations& day : StatisticsStore(dm->ZQuery1).cancellations(range))
            if (day.orders > 0 || day.dispatches > 0)
                read[day.day] = {day.orders, day.dispatches};
        EXPECT_EQ(read, expected);
    }
}

TEST_F(StatisticsStoreTest, ChargePerRouteGoesFromTheLoadingToTheUnloadingProvince) {
    addTwoMonths();
    std::map<QString, QString> province;
    for (const PlaceCase& c : kPlaceCases)
        province[QString::fromUtf8(c.place)] = QString::fromUtf8(c.province);
    std::map<std::pair<QString, QString>, std::pair<qint64, double>> expected;
    for (const Order& order : orders)
        if (inRange(order, twoMonths)) {
            auto& route = expected[{province[order.loading], province[order.unloading]}];
            ++route.first;
            route.second += order.charge;
        }
    const std::vector<RouteCharge> routes = StatisticsStore(dm->ZQuery1).routeCharges(twoMonths);
    std::map<std::pair<QString, QString>, std::pair<qint64, double>> read;
    for (const RouteCharge& route : routes)
        read[{route.loadingProvince, route.unloadingProvince}] = {route.orders, route.charge};
    EXPECT_EQ(read, expected);
    EXPECT_TRUE(std::is_sorted(routes.begin(), routes.end(), [](const auto& a, const auto& b) {
        return a.charge > b.charge;
    })) << "the highest charge first";
}

TEST_F(StatisticsStoreTest, TheProvinceOfEveryFormOfAPlaceText) {
    StatisticsStore store(dm->ZQuery1);
    for (const PlaceCase& c : kPlaceCases)
        EXPECT_EQ(store.provinceOf(QString::fromUtf8(c.place)), QString::fromUtf8(c.province))
            << c.place;
}

TEST_F(StatisticsStoreTest, TopForwardersAndOwnersByCountAndByCharge) {
    addTwoMonths();
    std::map<QString, std::pair<qint64, double>> forwarders;
    for (const Order& order : orders)
        if (inRange(order, twoMonths) && !order.forwarder.isEmpty()) {
            ++forwarders[order.forwarder].first;
            forwarders[order.forwarder].second += order.charge;
        }
    std::map<QString, QString> orderOfTruck;
    for (const QStringList& truck : rows("Select TRECODE, SHCODE From SH_TREINFO"))
        orderOfTruck[truck[0]] = truck[1];
    std::map<QString, QString> ownerNames;
    for (const QStringList& client : rows("Select CLCODE, CLNAME From CLIENT"))
        ownerNames[client[0]] = client[1];
    std::set<QString> ordersInRange;
    for (const Order& order : orders)
        if (inRange(order, twoMonths))
            ordersInRange.insert(QString::number(order.number));
    std::map<QString, std::pair<qint64, double>> owners;
    for (const QStringList& dispatch :
         rows("Select TRECODE, DRV_CLCODE, TRANS_AMT From SH_DISPATCH Where STATUS <> '99' and "
              "DEL_YN = 'N'"))
        if (ordersInRange.count(orderOfTruck[dispatch[0]])) {
            const QString name =
                ownerNames.count(dispatch[1]) ? ownerNames[dispatch[1]] : dispatch[1];
            ++owners[name].first;
            owners[name].second += dispatch[2].toDouble();
        }
    ASSERT_EQ(forwarders.size(), 3u);
    ASSERT_EQ(owners.size(), 4u) << "an owner without a CLIENT row is named by its code";

    const auto ranked = [](const std::map<QString, std::pair<qint64, double>>& totals,
                           PartyRanking ranking) {
        std::vector<PartyTotal> list;
        for (const auto& [name, total] : totals)
            list.push_back({name, total.first, total.second});
        std::sort(list.begin(), list.end(), [ranking](const PartyTotal& a, const PartyTotal& b) {
            const auto key = [ranking](const PartyTotal& p) {
                return ranking == PartyRanking::ByCount ? std::make_pair(double(p.count), p.charge)
                                                        : std::make_pair(p.charge, double(p.count));
            };
            return key(a) > key(b) || (key(a) == key(b) && a.name < b.name);
        });
        QStringList texts;
        for (const PartyTotal& p : list)
            texts.append(QStringLiteral("%1 %2 %3").arg(p.name).arg(p.count).arg(p.charge));
        return texts;
    };
    const auto texts = [](const std::vector<PartyTotal>& list) {
        QStringList result;
        for (const PartyTotal& p : list)
            result.append(QStringLiteral("%1 %2 %3").arg(p.name).arg(p.count).arg(p.charge));
        return result;
    };
    StatisticsStore store(dm->ZQuery1);
    for (PartyRanking ranking : {PartyRanking::ByCount, PartyRanking::ByCharge}) {
        EXPECT_EQ(texts(store.topForwarders(twoMonths, ranking)), ranked(forwarders, ranking));
        EXPECT_EQ(texts(store.topOwners(twoMonths, ranking)), ranked(owners, ranking));
    }
}

TEST_F(StatisticsStoreTest, TheRankingsNameTheTopTenOnly) {
    for (int forwarder = 0; forwarder < 12; ++forwarder)
        for (int order = 0; order <= forwarder; ++order)
            addRawOrder("2026-12-01", "배차중", kShipper, "서울", "부산", 1000,
                        QStringLiteral("주선%1").arg(forwarder, 2, 10, QChar(u'0')),
                        "2026-12-01 09:00:00");
    const std::vector<PartyTotal> top =
        StatisticsStore(dm->ZQuery1)
            .topForwarders({"2026-12-01", "2026-12-01", kShipper}, PartyRanking::ByCount);
    ASSERT_EQ(top.size(), std::size_t(StatisticsStore::kTopCount));
    EXPECT_EQ(top.front().name, "주선11");
    EXPECT_EQ(top.front().count, 12);
    EXPECT_EQ(top.back().name, "주선02");
}

// A shipper's employee counts the shipper's orders alone; forwarder staff those of all.
TEST_F(StatisticsStoreTest, TheRangeOfTheSessionKeepsAShipperToItsOwnOrders) {
    addTwoMonths();
    VarSaveWriteString("FORWARDER_MENU", "0");
    const StatisticsRange shipperRange = SessionStatisticsRange("2026-11-01", "2026-12-31");
    EXPECT_EQ(shipperRange.shipper, kShipper);
    VarSaveWriteString("FORWARDER_MENU", "1");
    const StatisticsRange staffRange = SessionStatisticsRange("2026-11-01", "2026-12-31");
    EXPECT_TRUE(staffRange.everyShipper);

    const auto total = [&](const StatisticsRange& range) {
        qint64 sum = 0;
        for (const DayStateCount& row : StatisticsStore(dm->ZQuery1).ordersPerDay(range))
            sum += row.orders;
        return sum;
    };
    const auto count = [&](const QString& shipper) {
        return std::count_if(orders.begin(), orders.end(), [&](const Order& order) {
            return shipper.isEmpty() || order.shipper == shipper;
        });
    };
    EXPECT_EQ(total(shipperRange), count(kShipper));
    EXPECT_EQ(total(staffRange), count(""));
    EXPECT_LT(total(shipperRange), total(staffRange));

    // A shipper's session without a customer code is nobody's, not every shipper's, even
    // beside orders stored without a shipper.
    dm->ZQuery1.SetSQL({QStringLiteral("orphan"),
                        {QStringLiteral("Update SH_KUVDSALE Set CU_CODE = '' Where ZEVNUM = "
                                        "(Select MIN(ZEVNUM) From SH_KUVDSALE)")}});
    dm->ZQuery1.ExecSQL();
    VarSaveWriteString("FORWARDER_MENU", "0");
    SessionContext::instance().CustomerCode.clear();
    const StatisticsRange codeless = SessionStatisticsRange("2026-11-01", "2026-12-31");
    EXPECT_FALSE(codeless.everyShipper);
    EXPECT_EQ(total(codeless), 0);
}

// The window reads every figure at once, each on a connection of its own: the same figures as
// one statement after the other on one connection.
TEST_F(StatisticsStoreTest, EveryFigureReadAtOnceIsWhatItsStatementGivesAlone) {
    addTwoMonths();
    const auto connections = [this] { return dm->OpenCrmConnection(); };
    for (const StatisticsRange& range : {november, everyShipper})
        for (PartyRanking ranking : {PartyRanking::ByCount, PartyRanking::ByCharge}) {
            const QStringList alone =
                FigureTexts(StatisticsStore(dm->ZQuery1).read(range, ranking));
            ASSERT_GT(alone.size(), 100);
            EXPECT_EQ(FigureTexts(ReadFiguresAtOnce(connections, range, ranking)), alone);
        }
}

// A backend whose connection belongs to the thread that opened it, as Qt's SQL connections (SQL
// Server over ODBC) do: the service's own backend underneath, and the threads it was asked on.
class ThreadBoundBackend : public DbBackend {
public:
    ThreadBoundBackend(std::unique_ptr<DbBackend> inner, std::set<std::thread::id>& threads)
        : inner_(std::move(inner)), threads_(threads) {}
    const SqlDialect& dialect() const override { return inner_->dialect(); }
    void open(const ConnectionSettings& settings, const StoreTimeouts& timeouts) override {
        inner_->open(settings, timeouts);
    }
    void close() override { inner_->close(); }
    bool isOpen() const override { return inner_->isOpen(); }
    void useDatabase(const QString& name) override { inner_->useDatabase(name); }
    std::unique_ptr<ResultCursor> execute(const BoundStatement& statement,
                                          bool expectRows) override {
        threads_.insert(std::this_thread::get_id());
        return inner_->execute(statement, expectRows);
    }
    int changedRows() const override { return inner_->changedRows(); }
    void begin() override { inner_->begin(); }
    void commit() override { inner_->commit(); }
    void rollback() noexcept override { inner_->rollback(); }
    void savepoint(const QString& name) override { inner_->savepoint(name); }
    void releaseSavepoint(const QString& name) override { inner_->releaseSavepoint(name); }
    void rollbackToSavepoint(const QString& name) noexcept override {
        inner_->rollbackToSavepoint(name);
    }

private:
    std::unique_ptr<DbBackend> inner_;
    std::set<std::thread::id>& threads_;
};

// A connection that belongs to its thread is never handed to another: the figures are read one
// after the other on the calling thread, and are the same.
TEST_F(StatisticsStoreTest, AConnectionBoundToItsThreadReadsEveryFigureOnTheCallingThread) {
    addTwoMonths();
    std::set<std::thread::id> threads;
    int opened = 0;
    const auto connections = [&] {
        ++opened;
        const ServiceProfile profile = ServiceProfile::Load();
        auto connection = std::make_unique<DatabaseConnection>(
            "BOUND",
            std::make_unique<ThreadBoundBackend>(
                DbBackend::ForService(profile.Backend, folder.path("DATA/service")), threads));
        connection->setSettings({"KESTRAN_DEV", profile.SqlHost, profile.SqlUser,
                                 profile.SqlPassword, profile.SqlPort});
        connection->open();
        return connection;
    };
    const QStringList alone = FigureTexts(StatisticsStore(dm->ZQuery1).read(twoMonths));
    EXPECT_EQ(FigureTexts(ReadFiguresAtOnce(connections, twoMonths)), alone);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

// "취소" in the wait window stops every statement of the reading, also those that wait for the
// orders another workstation holds, and the next reading works.
TEST_F(StatisticsStoreTest, ACancelInTheWaitWindowStopsEveryFigureReadAtOnce) {
    addTwoMonths();
    // Opened before the hold, as a reading's connections are when another workstation begins
    // to hold the orders during its statements.
    std::vector<std::unique_ptr<DatabaseConnection>> opened;
    for (int i = 0; i < 6; ++i)
        opened.push_back(dm->OpenCrmConnection());
    const auto handOut = [&opened] {
        if (opened.empty())
            throw Failure(QStringLiteral("more connections than statements"));
        std::unique_ptr<DatabaseConnection> connection = std::move(opened.back());
        opened.pop_back();
        return connection;
    };
    {
        HeldOrders held(folder);
        CancelAtThirdLook wait;
        StatementWaitScope waiting(wait);
        try {
            ReadFiguresAtOnce(handOut, twoMonths);
            ADD_FAILURE() << "the reading ran to its end";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.message(), StoreMessage::Cancelled())
                << failure.message().toStdString() << " " << failure.details().toStdString();
        }
        EXPECT_GE(wait.looks, 3);
    }
    EXPECT_FALSE(
        ReadFiguresAtOnce([this] { return dm->OpenCrmConnection(); }, twoMonths).perDay.empty());
}

// Every statement is one text for every server: each backend's dialect takes it.
TEST_F(StatisticsStoreTest, EveryStatementTranslatesForEveryServer) {
    const std::unique_ptr<SqlDialect> dialects[] = {SqlDialect::SqlServer(), SqlDialect::Embedded(),
                                                    SqlDialect::Postgres()};
    for (const SqlStatement* statement :
         {&StatisticsStore::kOrdersPerDay, &StatisticsStore::kWaits,
          &StatisticsStore::kCancellations, &StatisticsStore::kRouteCharges,
          &StatisticsStore::kTopForwarders, &StatisticsStore::kTopOwners,
          &StatisticsStore::kProvinceOfPlace})
        for (const auto& dialect : dialects)
            EXPECT_NO_THROW(dialect->translate(statement->lines.join(u'\n')))
                << statement->name.toStdString();
}

} // namespace
