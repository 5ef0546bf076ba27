#pragma once

#include <QAbstractButton>
#include <QColor>

// A flat button drawn in the programs' own art: a rounded face in one colour with its caption,
// lighter under the mouse and darker while pressed. Space and Enter press it when it has the
// focus, as they press every other button.
class PictureButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit PictureButton(const QString& caption, QWidget* parent = nullptr);

    void setFaceColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QColor face_ = QColor(0, 118, 186);
    bool hovered_ = false;
};
