#include "ui/date_field.h"

#include <QEvent>
#include <QLineEdit>

DateField::DateField(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setCalendarPopup(true);
    setMinimumDate(QDate(1900, 1, 1));
    setMinimumWidth(110);
    lineEdit()->installEventFilter(this);
}

bool DateField::eventFilter(QObject* watched, QEvent* event) {
    // A click only places the cursor: digits typed into a full part would make no date and be
    // dropped. What was dragged over stays selected.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        !lineEdit()->hasSelectedText())
        setSelectedSection(currentSection());
    return QDateEdit::eventFilter(watched, event);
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
