/*
 * Lets queued events such as repaints run from inside a blocking call, while user input stays
 * queued.
 */
#include "platform/event_pump.h"

#include <QCoreApplication>
#include <QThread>

void PumpPendingEvents() {
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || application->thread() != QThread::currentThread())
        return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
