#include "ui/window_activation.h"

#include <QWidget>

void BringForward(QWidget& window) {
    // Back to the state it had before it was minimised: a maximised window stays maximised.
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}
