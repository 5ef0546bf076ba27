#include "ui/date_field.h"

DateField::DateField(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setMinimumWidth(110);
}

QString DateField::dateText() const {
    return date().toString(QStringLiteral("yyyy-MM-dd"));
}

bool DateField::setDateText(const QString& text) {
    const QDate parsed = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!parsed.isValid())
        return false;
    setDate(parsed);
    return true;
}
