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

} // namespace

void BoxMessages::information(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(),
                             ForDisplay(text));
}

void BoxMessages::error(const QString& caption, const QString& text, const QString& details) {
    QMessageBox box(QMessageBox::Critical, caption, ForDisplay(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.exec();
}

bool BoxMessages::question(const QString& caption, const QString& text) {
    return QMessageBox::question(QApplication::activeWindow(), caption, ForDisplay(text),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}
