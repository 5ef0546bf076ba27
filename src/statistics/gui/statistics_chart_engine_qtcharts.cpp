// The module statistics_charts: the charts of the statistics window on Qt Charts.
#include "statistics/gui/statistics_chart_engine_qtcharts.h"

#include "statistics/gui/statistics_chart_engine.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QPainter>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// How many categories an axis names one by one.
constexpr qsizetype kNamedCategories = 16;
// How many labels an axis of more categories shows.
constexpr qsizetype kShownLabels = 8;

// Distinct colours, so that each series of a chart (and a picture of it) tells itself apart.
const QColor kPalette[] = {QColor(0, 118, 186),  QColor(230, 126, 34), QColor(39, 174, 96),
                           QColor(192, 57, 43),  QColor(142, 68, 173), QColor(127, 140, 141),
                           QColor(241, 196, 15), QColor(22, 160, 133)};

QColor SeriesColor(std::size_t index) {
    return kPalette[index % std::size(kPalette)];
}

QAbstractBarSeries* NewSeries(StatisticsChart::Bars bars) {
    switch (bars) {
    case StatisticsChart::Bars::Stacked:
        return new QStackedBarSeries;
    case StatisticsChart::Bars::Horizontal:
        return new QHorizontalBarSeries;
    case StatisticsChart::Bars::Grouped:
        break;
    }
    return new QBarSeries;
}

QAbstractAxis* CategoryAxis(const QStringList& labels) {
    if (labels.size() <= kNamedCategories) {
        auto* named = new QBarCategoryAxis;
        named->append(labels);
        return named;
    }
    // Too many to name each (the days of months): every so many is named, on its bar.
    auto* some = new QCategoryAxis;
    some->setRange(-0.5, static_cast<qreal>(labels.size()) - 0.5);
    some->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    const qsizetype step = (labels.size() + kShownLabels - 1) / kShownLabels;
    for (qsizetype i = 0; i < labels.size(); i += step)
        some->append(labels[i], static_cast<qreal>(i));
    some->setGridLineVisible(false);
    return some;
}

class QtChartsEngine final : public StatisticsChartEngine {
public:
    QWidget* newView(QWidget* parent) override {
        auto* view = new QChartView(parent);
        view->setRenderHint(QPainter::Antialiasing);
        return view;
    }
    void show(QWidget* view, const StatisticsChart& chart) override {
        auto* chartView = static_cast<QChartView*>(view);
        QChart* previous = chartView->chart();
        chartView->setChart(NewStatisticsChart(chart));
        delete previous;
    }
    QImage render(const StatisticsChart& chart, const QSize& size) override {
        QGraphicsScene scene; // frees the chart
        QChart* drawn = NewStatisticsChart(chart);
        scene.addItem(drawn);
        drawn->setGeometry(QRectF(QPointF(0, 0), size));
        drawn->layout()->activate();
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
        painter.end();
        return image;
    }
};

} // namespace

QChart* NewStatisticsChart(const StatisticsChart& shown) {
    auto* chart = new QChart;
    chart->setTitle(shown.title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(11);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);

    QAbstractBarSeries* series = NewSeries(shown.bars);
    for (std::size_t s = 0; s < shown.sets.size(); ++s) {
        auto* set = new QBarSet(shown.sets[s].label);
        set->setColor(SeriesColor(s));
        set->setBorderColor(SeriesColor(s));
        set->append(shown.sets[s].values);
        series->append(set);
    }
    chart->addSeries(series);
    // Vertical bars over categories, with a value axis starting at 0.
    QAbstractAxis* categories = CategoryAxis(shown.categories);
    auto* values = new QValueAxis;
    values->setMin(0);
    values->setLabelFormat(shown.counts ? QStringLiteral("%d") : QStringLiteral("%.0f"));
    const bool horizontal = shown.bars == StatisticsChart::Bars::Horizontal;
    // Named categories beneath their bars are short and have their bar's width: Qt Charts would
    // cut them well before they reach the next ("24시간 초과" showed as "24시간 ...").
    if (!horizontal && shown.categories.size() <= kNamedCategories)
        categories->setTruncateLabels(false);
    chart->addAxis(categories, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(categories);
    series->attachAxis(values);
    values->applyNiceNumbers();
    values->setMin(0);
    if (shown.counts) {
        // Whole numbers only: ticks one count or more apart.
        values->setTickType(QValueAxis::TicksDynamic);
        values->setTickAnchor(0);
        values->setTickInterval(std::max(1.0, std::ceil(values->max() / 5)));
    }
    chart->legend()->setVisible(series->count() > 1);
    return chart;
}

extern "C" Q_DECL_EXPORT StatisticsChartEngine* StatisticsChartEngineInstance() {
    static QtChartsEngine engine;
    return &engine;
}
