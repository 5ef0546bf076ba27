#pragma once

#include "statistics/order_statistics.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// One figure as a table: the rows beside its chart and in the workbook. A cell is a text or a
// number (qint64 or double), which the grid shows with thousands separators and the workbook
// keeps as a number.
struct StatisticsTable {
    QStringList headers;
    std::vector<QVariantList> rows;
};

// One series of bars: its name in the legend and a value per category.
struct StatisticsBarSet {
    QString label;
    QList<qreal> values;
};

// What one chart shows, without the charts library: the module statistics_charts draws it.
struct StatisticsChart {
    enum class Bars {
        Grouped,   // the sets side by side, upright
        Stacked,   // the sets on top of each other, upright
        Horizontal // one set, lying, the first category at the bottom
    };
    QString title;
    Bars bars = Bars::Grouped;
    QStringList categories;
    std::vector<StatisticsBarSet> sets;
    bool counts = true; // whole numbers on the value axis; charges otherwise
};

// One page of the statistics window: its tab caption, the file name of its picture, its table,
// and the chart drawn from the same figures.
struct StatisticsPage {
    QString caption;  // "일별 화물"
    QString fileName; // "통계_일별화물"
    StatisticsTable table;
    StatisticsChart chart;
};

// The pages of the figures of the days from `firstDay` to `lastDay`: orders per day by state,
// the wait for a truck, cancellations, charge per route, the top forwarders and owners (ranked
// as `ranking`). Days without orders show as 0.
std::vector<StatisticsPage> StatisticsPages(const OrderFigures& figures, const QDate& firstDay,
                                            const QDate& lastDay, PartyRanking ranking);

// A cell as the grid shows it: numbers with thousands separators.
QString CellText(const QVariant& cell);

// A wait in minutes in words: "45분", "1시간 5분", "2일 3시간".
QString WaitText(qint64 minutes);
