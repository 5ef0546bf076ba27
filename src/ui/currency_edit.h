#pragma once

#include <QDoubleSpinBox>

// An amount field: three decimals, shown right-aligned as ",0.###;-,0.###" (thousands
// separators, up to three decimals, no trailing zeros).
class CurrencyEdit : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit CurrencyEdit(QWidget* parent = nullptr);

    static QString Format(double value);

protected:
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;
};
