#include "ui/field_hint.h"

#include <QToolTip>
#include <QWidget>

void ShowFieldHint(QWidget& field, const QString& hint) {
    QToolTip::showText(field.mapToGlobal(QPoint(0, field.height())), hint, &field);
}
