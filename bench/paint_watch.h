#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

// Whether a window keeps painting while the program is busy: asks it to repaint every 10 ms, as
// a window being uncovered would, and notes the longest time between two of its paints.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& window);
    void start();
    // Stops asking; answers the longest time in milliseconds since start() without a paint.
    double stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void painted();

    QWidget& window_;
    QTimer asking_;
    QElapsedTimer sincePaint_;
    double longest_ = 0;
};

// A list benchmark's three searches, each after a read of the floor where there is one.
struct SearchRuns {
    std::vector<double> raw;    // ms
    std::vector<double> search; // ms
    double longestWithoutPaint = 0;
    long kilobytes = 0; // peak resident memory above that before the first search
};
// With `watchPaints` the window is asked to repaint during the searches (PaintWatch).
SearchRuns RunSearches(QWidget& window, bool watchPaints, const std::function<double()>& readRaw,
                       const std::function<void()>& search);
