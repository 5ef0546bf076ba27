#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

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
