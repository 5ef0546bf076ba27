#include "ui/message_boxes.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// The system's texts break lines with a lone carriage return, as Windows boxes show them.
QString ForDisplay(const QString& text) {
    return QString(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n');
}

// Texts often carry names a server or a user supplied: they are shown as typed, never read as
// markup that could restyle or hide a warning.
int ShowBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
            QMessageBox::StandardButtons buttons, const QString& details = {}) {
    QMessageBox box(icon, caption, ForDisplay(text), buttons, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty())
        box.setDetailedText(details);
    return box.exec();
}

} // namespace

void BoxMessages::information(const QString& text) {
    ShowBox(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok);
}

void BoxMessages::error(const QString& caption, const QString& text, const QString& details) {
    ShowBox(QMessageBox::Critical, caption, text, QMessageBox::Ok, details);
}

bool BoxMessages::question(const QString& caption, const QString& text) {
    return ShowBox(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel) ==
           QMessageBox::Ok;
}
