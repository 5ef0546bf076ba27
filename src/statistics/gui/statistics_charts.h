#pragma once

#include "statistics/order_statistics.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QChart;

// One figure as a table: the rows beside its chart and in the workbook. A cell is a text or a
// number (qint64 or double), which the grid shows with thousands separators and the workbook
// keeps as a number.
struct StatisticsTable {
    QStringList headers;
    std::vector<QVariantList> rows;
};

// One page of the statistics window: its tab caption, the file name of its picture, its table,
// and a chart drawn from the same figures (a new one at each call, owned by the caller).
struct StatisticsPage {
    QString caption;  // "일별 화물"
    QString fileName; // "통계_일별화물"
    StatisticsTable table;
    std::function<QChart*()> chart;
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

// Draws `chart` (taken over and freed) on a white picture of `size`, as the screen would.
QImage RenderChart(QChart* chart, const QSize& size);
