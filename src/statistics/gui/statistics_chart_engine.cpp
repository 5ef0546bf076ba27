#include "statistics/gui/statistics_chart_engine.h"

#include "platform/program_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

StatisticsChartEngine* LoadStatisticsCharts(const QStringList& folders) {
    for (const QString& folder : folders) {
        QLibrary module(QDir(folder).filePath(QStringLiteral("statistics_charts")));
        if (auto engine = reinterpret_cast<StatisticsChartEngineFunction>(
                module.resolve(kStatisticsChartEngine)))
            return engine();
    }
    return nullptr;
}

StatisticsChartEngine* StatisticsCharts() {
    static StatisticsChartEngine* const engine = LoadStatisticsCharts(
        {QCoreApplication::applicationDirPath(), ProgramLocation::ProgramFolder()});
    return engine;
}
