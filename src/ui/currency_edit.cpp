#include "ui/currency_edit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <cmath>

CurrencyEdit::CurrencyEdit(QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(3);
    setRange(-999999999999.0, 999999999999.0);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setGroupSeparatorShown(true);
    setValue(0);
    lineEdit()->installEventFilter(this);
}

QString CurrencyEdit::Format(double value) {
    QString text = QLocale(QLocale::English).toString(value, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString CurrencyEdit::textFromValue(double value) const {
    return Format(value);
}

double CurrencyEdit::valueFromText(const QString& text) const {
    return QString(text).remove(u',').trimmed().toDouble();
}

QValidator::State CurrencyEdit::validate(QString& text, int&) const {
    const QString plain = QString(text).remove(u',').trimmed();
    if (plain.isEmpty() || plain == QLatin1String("-") || plain == QLatin1String("."))
        return QValidator::Intermediate;
    // Digits with one optional point and sign; toDouble alone would take "nan", "inf", "1e15".
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]*\\.?[0-9]{0,3}$"));
    if (!decimal.match(plain).hasMatch())
        return QValidator::Invalid;
    bool ok = false;
    const double number = plain.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return QValidator::Invalid;
    return number >= minimum() && number <= maximum() ? QValidator::Acceptable
                                                      : QValidator::Invalid;
}

void CurrencyEdit::setExactValue(double value) {
    setValue(value);
    exact_ = value;
    shownForExact_ = this->value();
}

double CurrencyEdit::exactValue() const {
    return exact_ && value() == shownForExact_ ? *exact_ : value();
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
