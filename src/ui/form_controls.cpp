#include "ui/form_controls.h"

#include "ui/currency_edit.h"
#include "ui/field_hint.h"
#include "ui/picture_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>

QFont DesignGridFont(int pointSize) {
    QFont font;
    font.setFamilies({QStringLiteral("맑은 고딕"), QStringLiteral("NanumGothic")});
    font.setPointSize(pointSize);
    return font;
}

PictureButton* CommandButton(QWidget* parent, const QString& caption, int width) {
    auto* button = new PictureButton(caption, parent);
    button->setFixedSize(width, 32);
    return button;
}

QLabel* BarLabel(QWidget* parent, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

QLineEdit* TextField(QWidget* parent, const QString& name, const QString& accessible,
                     int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAccessibleName(accessible);
    LimitTextLength(*edit, maxLength);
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

void FitToScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = window.frameGeometry().size() - window.geometry().size();
    if (window.width() + frame.width() > area.width() ||
        window.height() + frame.height() > area.height())
        window.resize(std::min(window.width(), area.width() - frame.width()),
                      std::min(window.height(), area.height() - frame.height()));
}
