#pragma once

#include "statistics/gui/statistics_pages.h"

#include <QImage>
#include <QSize>
#include <QStringList>

class QWidget;

// What the statistics window needs of a charts library. It lives in a module of its own
// (statistics_charts, next to the program) that is loaded when "통계" first opens, so the
// program starts without Qt Charts and the OpenGL libraries it brings.
class StatisticsChartEngine {
public:
    virtual ~StatisticsChartEngine() = default;

    // A view of one chart, a child of `parent`, empty until show().
    virtual QWidget* newView(QWidget* parent) = 0;
    // Shows `chart` in `view` (one newView made) in place of what it showed.
    virtual void show(QWidget* view, const StatisticsChart& chart) = 0;
    // Draws `chart` on a white picture of `size`, as the screen would.
    virtual QImage render(const StatisticsChart& chart, const QSize& size) = 0;
};

// The module's one entry point: its engine, which lives as long as the program.
using StatisticsChartEngineFunction = StatisticsChartEngine* (*)();
inline constexpr const char* kStatisticsChartEngine = "StatisticsChartEngineInstance";

// The engine of the first of `folders` whose statistics_charts loads and has the entry point;
// nullptr when none has (the module missing, or not one).
StatisticsChartEngine* LoadStatisticsCharts(const QStringList& folders);

// The engine from the running program's folder or the program folder, loaded once.
StatisticsChartEngine* StatisticsCharts();
