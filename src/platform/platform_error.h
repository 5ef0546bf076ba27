#pragma once

#include <QString>
#include <stdexcept>

// An operating-system or network failure, carrying the system's own message.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};
