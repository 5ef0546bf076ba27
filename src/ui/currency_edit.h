#pragma once

#include <QDoubleSpinBox>
#include <optional>

// An amount field: three decimals, shown right-aligned as ",0.###;-,0.###" (thousands
// separators, up to three decimals, no trailing zeros). Only plain decimal numbers are taken:
// "nan", "inf" and exponents are refused. The value follows the typing at once, so that a command
// reads what the field shows even before the field is left.
//
// A field holding 0 is as good as empty: however it gets the focus (Tab, a click) its text
// stands selected, and a digit typed over a lone 0 replaces it, so that typing 50000 never
// gives 500000.
class CurrencyEdit : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    static QString Format(double value);

    // Shows a stored amount; exactValue() gives it back unchanged (more decimals or a size
    // beyond the field's range included) until the user changes the field.
    void setExactValue(double value);
    double exactValue() const;

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<double> exact_;
    double shownForExact_ = 0;
    // A click gave the field the focus: its press keeps the text selected.
    bool selectingPress_ = false;
};
