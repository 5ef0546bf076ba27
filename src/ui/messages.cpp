#include "messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

std::unique_ptr<Messages>& Installed() {
    static std::unique_ptr<Messages> messages = std::make_unique<BoxMessages>();
    return messages;
}

// The system's texts break lines with a lone carriage return, as Windows boxes show them.
QString ForDisplay(const QString& text) {
    return QString(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n');
}

} // namespace

Messages& Messages::instance() {
    return *Installed();
}

std::unique_ptr<Messages> Messages::install(std::unique_ptr<Messages> messages) {
    std::unique_ptr<Messages> previous = std::move(Installed());
    Installed() = std::move(messages);
    return previous;
}

void BoxMessages::information(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(),
                             ForDisplay(text));
}

void BoxMessages::error(const QString& caption, const QString& text) {
    QMessageBox::critical(QApplication::activeWindow(), caption, ForDisplay(text));
}

bool BoxMessages::question(const QString& caption, const QString& text) {
    return QMessageBox::question(QApplication::activeWindow(), caption, ForDisplay(text),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}
