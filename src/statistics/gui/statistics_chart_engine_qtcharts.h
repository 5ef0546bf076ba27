#pragma once

#include "statistics/gui/statistics_pages.h"

class QChart;

// The chart of `chart` on Qt Charts, owned by the caller: what the module's views show and
// its pictures are drawn from.
QChart* NewStatisticsChart(const StatisticsChart& chart);
