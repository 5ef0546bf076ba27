#include "ui/window_activation.h"

#include <QWidget>

void BringForward(QWidget& window) {
    if (window.isMinimized()) {
        window.showNormal();
    } else {
        window.raise();
        window.activateWindow();
    }
}
