#include "ui/wait_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

CircularProgress::CircularProgress(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 12;
        update();
    });
    timer_->start();
}

void CircularProgress::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double radius = std::min(width(), height()) / 2.0 - 5;
    for (int i = 0; i < 12; ++i) {
        const int age = (step_ - i + 12) % 12;
        QColor dot(0, 118, 186);
        dot.setAlpha(255 - age * 19);
        painter.setPen(Qt::NoPen);
        painter.setBrush(dot);
        const double angle = i * 30.0 * M_PI / 180.0;
        painter.drawEllipse(centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle)),
                            3.5, 3.5);
    }
}

GaugeBar::GaugeBar(QWidget* parent) : QWidget(parent) {}

void GaugeBar::setMaximum(int maximum) {
    maximum_ = std::max(0, maximum);
    update();
}

void GaugeBar::setPosition(int position) {
    position_ = std::max(0, position);
    update();
}

void GaugeBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 248, 179));
    if (maximum_ > 0) {
        const double share = std::min(1.0, static_cast<double>(position_) / maximum_);
        painter.fillRect(QRectF(1, 1, (width() - 2) * share, height() - 2), QColor(0, 160, 0));
    }
    painter.setPen(QColor(154, 168, 184));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TFrmWait::TFrmWait(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmWait"));
    setWindowTitle(QStringLiteral("잠시 기다리세요"));
    setFixedSize(291, 176);
    setModal(false);

    Image2 = new QLabel(this);
    Image2->setGeometry(0, 0, 291, 176);
    Image2->setStyleSheet(QStringLiteral(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f7fb, stop:1 #dfe8f2);"));
    ACP = new CircularProgress(this);
    ACP->setGeometry(20, 24, 64, 64);
    GradientLabel1 = new QLabel(QStringLiteral("진행중 "), this);
    GradientLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GradientLabel1->setGeometry(96, 40, 175, 32);
    GradientLabel1->setStyleSheet(
        QStringLiteral("color: #0b3d6b; font-size: 16pt; font-weight: bold;"));
    Gauge = new GaugeBar(this);
    Gauge->setGeometry(20, 108, 251, 22);
    Label1 = new QLabel(this);
    Label1->setGeometry(20, 138, 171, 22);
    CancelBtn = new QPushButton(QStringLiteral("취소"), this);
    CancelBtn->setGeometry(201, 138, 70, 26);
    CancelBtn->hide();
}

void TFrmWait::showEvent(QShowEvent* event) {
    Label1->clear();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TFrmWait::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void TFrmWait::closeEvent(QCloseEvent* event) {
    // Only the caller hides it.
    if (event->spontaneous())
        event->ignore();
}
