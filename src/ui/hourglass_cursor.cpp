#include "ui/hourglass_cursor.h"

#include <QCursor>
#include <QGuiApplication>

void HourglassCursor::begin() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void HourglassCursor::end() {
    QGuiApplication::restoreOverrideCursor();
}
