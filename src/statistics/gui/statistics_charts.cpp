#include "statistics/gui/statistics_charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QDate>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLocale>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

const QString kWaiting = QStringLiteral("대기중");
const QString kDispatching = QStringLiteral("배차중");
// How many routes the route chart names; the table lists all.
constexpr int kChartedRoutes = 12;
// How many categories an axis names one by one.
constexpr qsizetype kNamedCategories = 16;
// How many labels an axis of more categories shows.
constexpr qsizetype kShownLabels = 8;

// Distinct colours, so that each series of a chart (and a picture of it) tells itself apart.
const QColor kPalette[] = {QColor(0, 118, 186),  QColor(230, 126, 34), QColor(39, 174, 96),
                           QColor(192, 57, 43),  QColor(142, 68, 173), QColor(127, 140, 141),
                           QColor(241, 196, 15), QColor(22, 160, 133)};

QColor SeriesColor(int index) {
    return kPalette[index % std::size(kPalette)];
}

QBarSet* NewSet(const QString& label, int index) {
    auto* set = new QBarSet(label);
    set->setColor(SeriesColor(index));
    set->setBorderColor(SeriesColor(index));
    return set;
}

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

QChart* NewChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(11);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    return chart;
}

// Vertical bars over categories, with a count axis starting at 0.
QChart* CategoryChart(const QString& title, QAbstractBarSeries* series, const QStringList& labels,
                      bool counts) {
    QChart* chart = NewChart(title);
    chart->addSeries(series);
    QAbstractAxis* categories = nullptr;
    if (labels.size() <= kNamedCategories) {
        auto* named = new QBarCategoryAxis;
        named->append(labels);
        categories = named;
    } else {
        // Too many to name each (the days of months): every so many is named, on its bar.
        auto* some = new QCategoryAxis;
        some->setRange(-0.5, static_cast<qreal>(labels.size()) - 0.5);
        some->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        const qsizetype step = (labels.size() + kShownLabels - 1) / kShownLabels;
        for (qsizetype i = 0; i < labels.size(); i += step)
            some->append(labels[i], static_cast<qreal>(i));
        some->setGridLineVisible(false);
        categories = some;
    }
    auto* values = new QValueAxis;
    values->setMin(0);
    values->setLabelFormat(counts ? QStringLiteral("%d") : QStringLiteral("%.0f"));
    const bool horizontal = series->type() == QAbstractSeries::SeriesTypeHorizontalBar;
    // Named categories beneath their bars are short and have their bar's width: Qt Charts would
    // cut them well before they reach the next ("24시간 초과" showed as "24시간 ...").
    if (!horizontal && labels.size() <= kNamedCategories)
        categories->setTruncateLabels(false);
    chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(values);
    values->applyNiceNumbers();
    values->setMin(0);
    if (counts) {
        // Whole numbers only: ticks one count or more apart.
        values->setTickType(QValueAxis::TicksDynamic);
        values->setTickAnchor(0);
        values->setTickInterval(std::max(1.0, std::ceil(values->max() / 5)));
    }
    chart->legend()->setVisible(series->count() > 1);
    return chart;
}

// Horizontal bars of one value per name, the first name on top.
QChart* RankingChart(const QString& title, const QString& setLabel, const QStringList& names,
                     const QList<qreal>& values, bool counts) {
    auto* series = new QHorizontalBarSeries;
    QBarSet* set = NewSet(setLabel, 0);
    QStringList labels;
    for (qsizetype i = names.size() - 1; i >= 0; --i) {
        labels.append(names[i]);
        set->append(values[i]);
    }
    series->append(set);
    return CategoryChart(title, series, labels, counts);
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
    const QStringList labels = DayLabels(days);
    page.chart = [states, values, labels] {
        auto* series = new QStackedBarSeries;
        for (qsizetype s = 0; s < states.size(); ++s) {
            QBarSet* set = NewSet(states[s], static_cast<int>(s));
            set->append(values[s]);
            series->append(set);
        }
        return CategoryChart(QStringLiteral("일별 화물 건수 (상태별)"), series, labels, true);
    };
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
    page.chart = [labels, counts, title] {
        auto* series = new QBarSeries;
        QBarSet* set = NewSet(QStringLiteral("화물 건수"), 0);
        set->append(counts);
        series->append(set);
        return CategoryChart(title, series, labels, true);
    };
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
    const QStringList labels = DayLabels(days);
    page.chart = [labels, orders, dispatches] {
        auto* series = new QBarSeries;
        QBarSet* cancelledOrders = NewSet(QStringLiteral("화물취소"), 0);
        cancelledOrders->append(orders);
        QBarSet* cancelledDispatches = NewSet(QStringLiteral("배차취소"), 1);
        cancelledDispatches->append(dispatches);
        series->append(cancelledOrders);
        series->append(cancelledDispatches);
        return CategoryChart(QStringLiteral("일별 취소 건수"), series, labels, true);
    };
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
    page.chart = [names, charges] {
        return RankingChart(QStringLiteral("구간별 화주운임 (상위 %1)").arg(kChartedRoutes),
                            QStringLiteral("화주운임"), names, charges, false);
    };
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
    page.chart = [title, setLabel, names, values, counts] {
        return RankingChart(title, setLabel, names, values, counts);
    };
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

QImage RenderChart(QChart* chart, const QSize& size) {
    QGraphicsScene scene; // frees the chart
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    chart->layout()->activate();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    painter.end();
    return image;
}
