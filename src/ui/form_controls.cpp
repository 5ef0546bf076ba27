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
    QSize frame = window.frameGeometry().size() - window.geometry().size();
    // Until the window manager has framed the window its frame is not known; room is kept for
    // a title bar and borders of the usual size, so that the frame does not push the bottom
    // edge (and a list's scroll bar) off the screen.
    if (frame.isNull())
        frame = QSize(16, 40);
    if (window.width() + frame.width() <= area.width() &&
        window.height() + frame.height() <= area.height())
        return;
    window.resize(std::min(window.width(), area.width() - frame.width()),
                  std::min(window.height(), area.height() - frame.height()));
    // Placed for its designed size, the window is centred again, frame included.
    QRect outer(QPoint(), window.size() + frame);
    outer.moveCenter(area.center());
    window.move(outer.topLeft());
}
