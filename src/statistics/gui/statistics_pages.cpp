#include "statistics/gui/statistics_pages.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

const QString kWaiting = QStringLiteral("대기중");
const QString kDispatching = QStringLiteral("배차중");
// How many routes the route chart names; the table lists all.
constexpr int kChartedRoutes = 12;

QList<QDate> Days(const QDate& first, const QDate& last) {
    QList<QDate> days;
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1))
        days.append(day);
    return days;
}

QString DayText(const QDate& day) {
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QStringList DayLabels(const QList<QDate>& days) {
    QStringList labels;
    for (const QDate& day : days)
        labels.append(day.toString(QStringLiteral("MM-dd")));
    return labels;
}

// Lying bars of one value per name, the first name on top.
StatisticsChart RankingChart(const QString& title, const QString& setLabel,
                             const QStringList& names, const QList<qreal>& values, bool counts) {
    StatisticsChart chart{title, StatisticsChart::Bars::Horizontal, {}, {{setLabel, {}}}, counts};
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        chart.categories.append(names[i]);
        chart.sets[0].values.append(values[i]);
    }
    return chart;
}

struct WaitBin {
    const char* label;
    qint64 upTo; // minutes
};
constexpr WaitBin kWaitBins[] = {
    {"~10분", 10},     {"~30분", 30},
    {"~1시간", 60},    {"~2시간", 120},
    {"~4시간", 240},   {"~8시간", 480},
    {"~24시간", 1440}, {"24시간 초과", std::numeric_limits<qint64>::max()},
};

StatisticsPage OrdersPerDayPage(const OrderFigures& figures, const QList<QDate>& days) {
    // The client's two states first, then whatever else the store holds.
    QStringList states = {kWaiting, kDispatching};
    std::map<std::pair<QString, QString>, qint64> counts;
    for (const DayStateCount& row : figures.perDay) {
        const QString state = row.state.isEmpty() ? QStringLiteral("(없음)") : row.state;
        if (!states.contains(state))
            states.append(state);
        counts[{row.day, state}] += row.orders;
    }
    std::sort(states.begin() + 2, states.end());

    StatisticsPage page{QStringLiteral("일별 화물"), QStringLiteral("통계_일별화물"), {}, {}};
    page.table.headers = QStringList{QStringLiteral("일자")} + states;
    page.table.headers.append(QStringLiteral("합계"));
    std::vector<QList<qreal>> values(states.size());
    for (const QDate& day : days) {
        QVariantList row{DayText(day)};
        qint64 total = 0;
        for (qsizetype s = 0; s < states.size(); ++s) {
            const auto found = counts.find({DayText(day), states[s]});
            const qint64 count = found == counts.end() ? 0 : found->second;
            row.append(count);
            values[s].append(count);
            total += count;
        }
        row.append(total);
        page.table.rows.push_back(row);
    }
    page.chart = {QStringLiteral("일별 화물 건수 (상태별)"),
                  StatisticsChart::Bars::Stacked,
                  DayLabels(days),
                  {},
                  true};
    for (qsizetype s = 0; s < states.size(); ++s)
        page.chart.sets.push_back({states[s], values[s]});
    return page;
}

StatisticsPage WaitPage(const WaitHistogram& waits) {
    StatisticsPage page{
        QStringLiteral("배차 대기시간"), QStringLiteral("통계_배차대기시간"), {}, {}};
    const std::optional<qint64> median = waits.percentile(0.5);
    const std::optional<qint64> ninetieth = waits.percentile(0.9);
    const auto shown = [](const std::optional<qint64>& minutes) {
        return minutes ? WaitText(*minutes) : QStringLiteral("-");
    };
    page.table.headers = {QStringLiteral("구분"), QStringLiteral("건수 / 시간")};
    page.table.rows.push_back({QStringLiteral("배차중이 된 화물"), waits.orders()});
    page.table.rows.push_back({QStringLiteral("중앙값"), shown(median)});
    page.table.rows.push_back({QStringLiteral("90백분위"), shown(ninetieth)});
    QStringList labels;
    QList<qreal> counts;
    qint64 from = std::numeric_limits<qint64>::min();
    for (const WaitBin& bin : kWaitBins) {
        const qint64 count = waits.ordersBetween(from, bin.upTo);
        labels.append(QString::fromUtf8(bin.label));
        counts.append(count);
        page.table.rows.push_back({QString::fromUtf8(bin.label), count});
        from = bin.upTo;
    }
    const QString title = QStringLiteral("등록부터 배차중까지 (중앙값 %1, 90백분위 %2)")
                              .arg(shown(median), shown(ninetieth));
    page.chart = {title,
                  StatisticsChart::Bars::Grouped,
                  labels,
                  {{QStringLiteral("화물 건수"), counts}},
                  true};
    return page;
}

StatisticsPage CancellationPage(const OrderFigures& figures, const QList<QDate>& days) {
    std::map<QString, DayCancellations> byDay;
    for (const DayCancellations& row : figures.cancellations)
        byDay[row.day] = row;
    StatisticsPage page{QStringLiteral("취소"), QStringLiteral("통계_취소"), {}, {}};
    page.table.headers = {QStringLiteral("일자"), QStringLiteral("화물취소"),
                          QStringLiteral("배차취소")};
    QList<qreal> orders;
    QList<qreal> dispatches;
    for (const QDate& day : days) {
        const auto found = byDay.find(DayText(day));
        const DayCancellations row = found == byDay.end() ? DayCancellations{} : found->second;
        page.table.rows.push_back({DayText(day), row.orders, row.dispatches});
        orders.append(row.orders);
        dispatches.append(row.dispatches);
    }
    page.chart = {QStringLiteral("일별 취소 건수"),
                  StatisticsChart::Bars::Grouped,
                  DayLabels(days),
                  {{QStringLiteral("화물취소"), orders}, {QStringLiteral("배차취소"), dispatches}},
                  true};
    return page;
}

StatisticsPage RoutePage(const OrderFigures& figures) {
    StatisticsPage page{QStringLiteral("구간별 운임"), QStringLiteral("통계_구간별운임"), {}, {}};
    page.table.headers = {QStringLiteral("상차지역"), QStringLiteral("하차지역"),
                          QStringLiteral("건수"), QStringLiteral("화주운임")};
    QStringList names;
    QList<qreal> charges;
    for (const RouteCharge& route : figures.routes) {
        page.table.rows.push_back(
            {route.loadingProvince, route.unloadingProvince, route.orders, route.charge});
        if (names.size() < kChartedRoutes) {
            names.append(route.loadingProvince + QStringLiteral(" → ") + route.unloadingProvince);
            charges.append(route.charge);
        }
    }
    page.chart = RankingChart(QStringLiteral("구간별 화주운임 (상위 %1)").arg(kChartedRoutes),
                              QStringLiteral("화주운임"), names, charges, false);
    return page;
}

StatisticsPage PartyPage(const QString& caption, const QString& fileName, const QString& party,
                         const QString& counted, const QString& charged,
                         const std::vector<PartyTotal>& totals, PartyRanking ranking) {
    StatisticsPage page{caption, fileName, {}, {}};
    page.table.headers = {QStringLiteral("순위"), party, counted, charged};
    QStringList names;
    QList<qreal> values;
    qint64 rank = 0;
    for (const PartyTotal& total : totals) {
        page.table.rows.push_back({++rank, total.name, total.count, total.charge});
        names.append(total.name);
        values.append(ranking == PartyRanking::ByCount ? total.count : total.charge);
    }
    const bool counts = ranking == PartyRanking::ByCount;
    const QString title = QStringLiteral("%1 상위 %2 (%3)")
                              .arg(party)
                              .arg(StatisticsStore::kTopCount)
                              .arg(counts ? counted : charged);
    const QString setLabel = counts ? counted : charged;
    page.chart = RankingChart(title, setLabel, names, values, counts);
    return page;
}

} // namespace

std::vector<StatisticsPage> StatisticsPages(const OrderFigures& figures, const QDate& firstDay,
                                            const QDate& lastDay, PartyRanking ranking) {
    const QList<QDate> days = Days(firstDay, lastDay);
    return {OrdersPerDayPage(figures, days),
            WaitPage(figures.waits),
            CancellationPage(figures, days),
            RoutePage(figures),
            PartyPage(QStringLiteral("주선사 순위"), QStringLiteral("통계_주선사순위"),
                      QStringLiteral("주선사"), QStringLiteral("화물 건수"),
                      QStringLiteral("화주운임"), figures.forwarders, ranking),
            PartyPage(QStringLiteral("차주 순위"), QStringLiteral("통계_차주순위"),
                      QStringLiteral("차주"), QStringLiteral("배차 건수"), QStringLiteral("운송료"),
                      figures.owners, ranking)};
}

QString CellText(const QVariant& cell) {
    static const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    switch (cell.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return korean.toString(cell.toLongLong());
    case QMetaType::Double:
        return korean.toString(std::round(cell.toDouble()), 'f', 0);
    default:
        return cell.toString();
    }
}

QString WaitText(qint64 minutes) {
    const qint64 days = minutes / 1440;
    const qint64 hours = minutes % 1440 / 60;
    const qint64 rest = minutes % 60;
    if (days > 0)
        return hours > 0 ? QStringLiteral("%1일 %2시간").arg(days).arg(hours)
                         : QStringLiteral("%1일").arg(days);
    if (hours > 0)
        return rest > 0 ? QStringLiteral("%1시간 %2분").arg(hours).arg(rest)
                        : QStringLiteral("%1시간").arg(hours);
    return QStringLiteral("%1분").arg(rest);
}
