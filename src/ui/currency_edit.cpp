#include "ui/currency_edit.h"

#include "ui/field_hint.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <cmath>

CurrencyEdit::CurrencyEdit(QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(0);
    setRange(0, Maximum);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setGroupSeparatorShown(true);
    setValue(0);
    lineEdit()->installEventFilter(this);
}

QString CurrencyEdit::Format(double value) {
    return QLocale(QLocale::English).toString(std::round(value), 'f', 0);
}

QString CurrencyEdit::textFromValue(double value) const {
    return Format(value);
}

double CurrencyEdit::valueFromText(const QString& text) const {
    return QString(text).remove(u',').trimmed().toDouble();
}

QValidator::State CurrencyEdit::validate(QString& text, int&) const {
    const QString plain = QString(text).remove(u',').trimmed();
    for (const QChar c : plain) {
        if (c == u'-')
            return refuse(QStringLiteral("0보다 작은 금액은 입력할 수 없습니다"));
        if (c < u'0' || c > u'9')
            return refuse(QStringLiteral("숫자만 입력할 수 있습니다"));
    }
    if (plain.toDouble() > maximum())
        return refuse(QStringLiteral("%1까지 입력할 수 있습니다").arg(Format(maximum())));
    return QValidator::Acceptable;
}

QValidator::State CurrencyEdit::refuse(const QString& why) const {
    hint_ = why;
    ShowFieldHint(*const_cast<CurrencyEdit*>(this), why);
    return QValidator::Invalid;
}

void CurrencyEdit::setExactValue(double value) {
    setValue(value);
    hint_.clear();
}

double CurrencyEdit::exactValue() const {
    return value();
}

void CurrencyEdit::focusInEvent(QFocusEvent* event) {
    QDoubleSpinBox::focusInEvent(event);
    selectAll();
    // The press that gave the focus reaches the text afterwards and would place the cursor.
    selectingPress_ = event->reason() == Qt::MouseFocusReason;
}

bool CurrencyEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && selectingPress_) {
        if (event->type() == QEvent::MouseButtonPress) {
            selectAll();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease)
            selectingPress_ = false;
    }
    return QDoubleSpinBox::eventFilter(watched, event);
}

void CurrencyEdit::keyPressEvent(QKeyEvent* event) {
    // A digit typed over a lone 0 (the cursor on either side of it) takes its place.
    selectingPress_ = false;
    const QString typed = event->text();
    if (typed.size() == 1 && typed[0].isDigit() && !lineEdit()->hasSelectedText() &&
        cleanText() == QLatin1String("0"))
        selectAll();
    QDoubleSpinBox::keyPressEvent(event);
}
