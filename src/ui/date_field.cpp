#include "ui/date_field.h"

#include "ui/field_hint.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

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

QValidator::State DateField::validate(QString& text, int& position) const {
    QString judged = text;
    int judgedPosition = position;
    const QValidator::State state = QDateEdit::validate(judged, judgedPosition);
    // The base completes a part being typed ("2027-02-3" to "2027-02-03", so that the next
    // digit is dropped) and moves a whole date that does not exist to one that does
    // ("2027-09-31" to "2027-09-30").
    static const QRegularExpression whole(QStringLiteral("\\A\\d{4}-\\d{2}-\\d{2}\\z"));
    if (whole.match(text).hasMatch() && (state == QValidator::Invalid || judged != text)) {
        hint_ = QStringLiteral("%1은(는) 없는 날짜입니다").arg(text);
        refused_ = true;
        return QValidator::Invalid;
    }
    if (judged != text)
        return state == QValidator::Invalid ? state : QValidator::Intermediate;
    return state;
}

void DateField::keyPressEvent(QKeyEvent* event) {
    // A part typed whole moves the cursor on to the next by itself; the "-" typed after it
    // would move it once more (2027-02-28 typed became 2027-12-02).
    const int start =
        lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
    if (event->text() == QLatin1String("-") && start > 0 &&
        lineEdit()->text().at(start - 1) == u'-') {
        event->accept();
        return;
    }
    refused_ = false;
    QDateEdit::keyPressEvent(event);
    if (!refused_)
        return;
    // The field shows the date it holds again, the part that was being typed selected.
    const Section part = currentSection();
    lineEdit()->setText(textFromDateTime(dateTime()));
    setSelectedSection(part);
    ShowFieldHint(*this, hint_);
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
