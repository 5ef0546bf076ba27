/*
 * Creates preconfigured fonts and input fields; the fields belong to the parent passed in, which
 * deletes them.
 */
#include "dispatch/gui/form_controls.h"

#include "ui/currency_edit.h"

#include <QLineEdit>

QFont DesignGridFont(int pointSize) {
    QFont font;
    font.setFamilies({QStringLiteral("맑은 고딕"), QStringLiteral("NanumGothic")});
    font.setPointSize(pointSize);
    return font;
}

QLineEdit* TextField(QWidget* parent, const QString& name, const QString& accessible,
                     int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessible);
    // Passing 0 on to Qt would block typing altogether, so zero and negative limits are skipped
    // and QLineEdit keeps its default of 32767 characters.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

CurrencyEdit* AmountField(QWidget* parent, const QString& name, const QString& accessible,
                          int minimumWidth) {
    auto* edit = new CurrencyEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessible);
    edit->setMinimumWidth(minimumWidth);
    return edit;
}
