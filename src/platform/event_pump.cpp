#include "event_pump.h"

#include <QCoreApplication>

void PumpPendingEvents() {
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
