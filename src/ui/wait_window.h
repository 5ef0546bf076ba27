#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// A progress bar driven by its caller: green on light yellow; a maximum of 0 shows an empty bar.
class GaugeBar : public QWidget {
    Q_OBJECT

public:
    explicit GaugeBar(QWidget* parent = nullptr);
    int maximum() const { return maximum_; }
    int position() const { return position_; }
    void setMaximum(int maximum);
    void setPosition(int position);
    void advance() { setPosition(position_ + 1); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int maximum_ = 0;
    int position_ = 0;
};

// A circle of dots that turns by itself every 100 ms.
class CircularProgress : public QWidget {
    Q_OBJECT

public:
    explicit CircularProgress(QWidget* parent = nullptr);
    int step() const { return step_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_;
    int step_ = 0;
};

// The wait window: shown by a caller during a long list fill, with a progress bar that the
// caller drives (maximum, position) and hides again. The user cannot close it; a caller whose
// statement can be stopped shows CancelBtn.
class TFrmWait : public QDialog {
    Q_OBJECT

public:
    explicit TFrmWait(QWidget* parent = nullptr);

    QLabel* Image2;         // picture
    QLabel* GradientLabel1; // "진행중 "
    CircularProgress* ACP;  // turning circle
    GaugeBar* Gauge;        // progress bar driven by the caller
    QLabel* Label1;         // emptied on every show
    QPushButton* CancelBtn; // "취소", hidden unless the caller shows it

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
