#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// Where a window was and how large, in DELVARO.INI (section Var_Save, key "<name>_GEOMETRY":
// "x,y,width,height", and ",max" for a maximized window): put back when the window is first
// shown, kept whenever it is hidden (closed).
class KeptGeometry : public QObject {
    Q_OBJECT

public:
    KeptGeometry(QWidget& window, QString name);

    // The place of a window of `saved` geometry (its client area; the frame's position at
    // topLeft) on a screen whose working area is `area`, its frame `frame` larger than its
    // client area: no larger than the area, and wholly inside it.
    static QRect OnScreen(const QRect& saved, const QRect& area, const QSize& frame);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();
    void keep();
    QString key() const;

    QWidget& window_;
    QString name_;
    bool restored_ = false;
};

// Remembers the window's place and size under `name` (see KeptGeometry).
KeptGeometry* KeepWindowGeometry(QWidget& window, const QString& name);
