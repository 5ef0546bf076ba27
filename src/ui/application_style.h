#pragma once

#include <QProxyStyle>

// The client's style: the platform's own, except that the arrows of a menu bar or tool bar that
// holds more than fits are read from the style's PNG files as PNG. Qt's style names no format for
// them, and the image reader then loads every image format plugin (GIF, ICO, JPEG with its
// library) to ask each whether it reads them: in the constructor of every menu bar, before the
// first window, for a button that is hardly ever shown.
class ApplicationStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
