#pragma once

#include <QDoubleSpinBox>

// An amount field: a whole amount from 0 up to what every column it reaches can hold (an
// integer column: 2,147,483,647), shown right-aligned with thousands separators. Only digits
// are taken (with separators among them); a letter, a sign, a point or an amount beyond the
// maximum is refused as it is typed or pasted, with a hint beside the field saying why, and
// never read in part. An emptied field is 0. The value follows the typing at once, so that a
// command reads what the field shows even before the field is left: what it shows is what is
// saved.
//
// A field holding 0 is as good as empty: however it gets the focus (Tab, a click) its text
// stands selected, and a digit typed over a lone 0 replaces it, so that typing 50000 never
// gives 500000.
class CurrencyEdit : public QDoubleSpinBox {
    Q_OBJECT

public:
    // What an integer column of the stores holds.
    static constexpr double Maximum = 2147483647.0;

    explicit CurrencyEdit(QWidget* parent = nullptr);

    static QString Format(double value);

    // Shows a stored amount as the field holds it: rounded to a whole amount and held within
    // 0 and the maximum. exactValue() is the amount shown, the one to save.
    void setExactValue(double value);
    double exactValue() const;

    // The hint given for the last input refused since setExactValue; empty when none was.
    QString hint() const { return hint_; }

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Refuses the input with a hint beside the field.
    QValidator::State refuse(const QString& why) const;

    mutable QString hint_;
    // A click gave the field the focus: its press keeps the text selected.
    bool selectingPress_ = false;
};
