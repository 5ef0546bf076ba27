/*
 * Times searches while watching how long the window goes without painting. A timer keeps
 * requesting repaints, the event filter hands paints to painted() while the clock is valid, and
 * painted() keeps the longest gap and restarts the clock. When paints are watched, RunSearches
 * puts start() and stop() around every search and keeps the largest gap.
 */
#include "paint_watch.h"

#include "bench_support.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

PaintWatch::PaintWatch(QWidget& window) : window_(window) {
    asking_.setInterval(10);
    connect(&asking_, &QTimer::timeout, &window_, [this] { window_.update(); });
    window_.installEventFilter(this);
}

void PaintWatch::start() {
    longest_ = 0;
    sincePaint_.start();
    asking_.start();
}

double PaintWatch::stop() {
    asking_.stop();
    // Counts the stretch since the last paint too: a search that never returns to the event loop
    // gets no paint, so its whole length is the gap.
    painted();
    sincePaint_.invalidate();
    return longest_;
}

bool PaintWatch::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_ && event->type() == QEvent::Paint && sincePaint_.isValid())
        painted();
    return false;
}

void PaintWatch::painted() {
    longest_ = std::max(longest_, sincePaint_.nsecsElapsed() / 1e6);
    sincePaint_.start();
}

SearchRuns RunSearches(QWidget& window, bool watchPaints, const std::function<double()>& readRaw,
                       const std::function<void()>& search) {
    SearchRuns runs;
    PaintWatch painting(window);
    const long residentBefore = Bench::ResidentKilobytes();
    for (int run = 0; run < 3; ++run) {
        if (readRaw)
            runs.raw.push_back(readRaw());
        if (watchPaints)
            painting.start();
        QElapsedTimer timer;
        timer.start();
        search();
        runs.search.push_back(timer.nsecsElapsed() / 1e6);
        if (watchPaints)
            runs.longestWithoutPaint = std::max(runs.longestWithoutPaint, painting.stop());
    }
    runs.kilobytes = Bench::PeakKilobytes() - residentBefore;
    return runs;
}
