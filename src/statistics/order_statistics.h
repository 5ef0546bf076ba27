#pragma once

#include "core/sql_statement.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DatabaseConnection;
class Query;

// Whose orders of which days the statistics count: the orders whose order date (WSD_DATE)
// lies from `firstDay` to `lastDay` ("YYYY-MM-DD"), of every shipper with `everyShipper`,
// otherwise of the shipper `shipper` alone (none when it is empty: an empty code is nobody's).
struct StatisticsRange {
    QString firstDay;
    QString lastDay;
    QString shipper;
    bool everyShipper = false;
};

// The range of the logged-in person: forwarder staff (local setting FORWARDER_MENU=1) see the
// orders of every shipper, a shipper's employee those of the session's shipper alone.
StatisticsRange SessionStatisticsRange(const QString& firstDay, const QString& lastDay);

struct DayStateCount {
    QString day;
    QString state; // WSD_STATE as stored ("대기중", "배차중", or what another system wrote)
    qint64 orders = 0;
};

// How long orders waited from their registration (WS_NEWDATE) to their first posting for
// dispatch, the moment they turned "배차중": the number of orders of each wait in whole minutes.
struct WaitHistogram {
    std::vector<std::pair<qint64, qint64>> minutesAndOrders; // ascending minutes
    qint64 orders() const;
    // The wait in minutes that `share` (0.5 the median, 0.9 the 90th percentile) of the orders
    // did not exceed: the nearest rank. None without orders.
    std::optional<qint64> percentile(double share) const;
    // Orders that waited more than `fromMinutes` and at most `toMinutes`.
    qint64 ordersBetween(qint64 fromMinutes, qint64 toMinutes) const;
};

// Orders of a day that were cancelled after their posting ("화물취소" withdrew their truck
// records), and dispatches of that day's orders that were cancelled ("99").
struct DayCancellations {
    QString day;
    qint64 orders = 0;
    qint64 dispatches = 0;
};

// The orders from one province to another and their shippers' charge (WSD_AMT).
struct RouteCharge {
    QString loadingProvince;
    QString unloadingProvince;
    qint64 orders = 0;
    double charge = 0;
};

// A forwarder (SU_NAME of the orders) or a vehicle owner (CLIENT of the live dispatches) with
// the orders or dispatches it carried and their charge: the shipper's charge for forwarders, the
// freight charge of the dispatches (TRANS_AMT) for owners.
struct PartyTotal {
    QString name;
    qint64 count = 0;
    double charge = 0;
};

enum class PartyRanking { ByCount, ByCharge };

struct OrderFigures {
    std::vector<DayStateCount> perDay;
    WaitHistogram waits;
    std::vector<DayCancellations> cancellations;
    std::vector<RouteCharge> routes; // the highest charge first
    std::vector<PartyTotal> forwarders;
    std::vector<PartyTotal> owners;
};

// The statistics of the orders of a range, each figure read by one grouped statement: the store
// returns what the server has counted and summed, never the orders themselves.
class StatisticsStore {
public:
    static const SqlStatement kOrdersPerDay;
    static const SqlStatement kWaits;
    static const SqlStatement kCancellations;
    static const SqlStatement kRouteCharges;
    static const SqlStatement kTopForwarders;
    static const SqlStatement kTopOwners;
    static const SqlStatement kProvinceOfPlace;
    // How many forwarders and owners the rankings name.
    static constexpr int kTopCount = 10;

    explicit StatisticsStore(Query& query) : query_(query) {}

    // Every figure of the range. Throws Failure for a failing statement.
    OrderFigures read(const StatisticsRange& range, PartyRanking ranking = PartyRanking::ByCount);

    std::vector<DayStateCount> ordersPerDay(const StatisticsRange& range);
    WaitHistogram waits(const StatisticsRange& range);
    std::vector<DayCancellations> cancellations(const StatisticsRange& range);
    std::vector<RouteCharge> routeCharges(const StatisticsRange& range);
    std::vector<PartyTotal> topForwarders(const StatisticsRange& range, PartyRanking ranking);
    std::vector<PartyTotal> topOwners(const StatisticsRange& range, PartyRanking ranking);

    // The province that the store reads out of a place text (what the route statement groups
    // by), for a place that is no order's.
    QString provinceOf(const QString& place);

    // The province of the place text in `column` as an SQL expression: "서울", "경기", "충북",
    // ... by the text's first words ("서울특별시", "서울시", "서울" alike), "기타" when none is
    // named. The one definition of the province of a place.
    static QString ProvinceExpression(const QString& column);

private:
    void open(const SqlStatement& statement, const StatisticsRange& range,
              const QString& ordering = {});
    std::vector<PartyTotal> readParties(const QString& step, const SqlStatement& statement,
                                        const StatisticsRange& range, PartyRanking ranking);

    Query& query_;
};

// Opens a connection of its own to the company's database. Throws Failure.
using StatisticsConnections = std::function<std::unique_ptr<DatabaseConnection>()>;

// Every figure of the range as StatisticsStore::read gives them, each figure's statement on a
// connection of its own from `connections` and all at the same time, so that the reading takes
// as long as the longest statement. Meanwhile the calling thread looks at its installed
// StatementWait (the wait window): its cancel stops every statement. Throws Failure, the first
// failing figure's.
OrderFigures ReadFiguresAtOnce(const StatisticsConnections& connections,
                               const StatisticsRange& range,
                               PartyRanking ranking = PartyRanking::ByCount);
