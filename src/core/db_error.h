#pragma once

#include <QSqlError>
#include <QString>
#include <stdexcept>

// A failing database operation, carrying the server's (or the store's) own message.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The driver's own text of a Qt SQL error.
inline QString SqlErrorText(const QSqlError& error) {
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return text.trimmed();
}
