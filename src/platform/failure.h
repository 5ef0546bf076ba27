#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <utility>

// The one error of the programs: a failing statement of the store, a file, a transfer or a
// process start. It carries the store's or the system's own message, which is what a box shows,
// and what was being done when it failed ("화물 1234 저장", "문장 order_update"), innermost
// first, for the box's details.
class Failure : public std::exception {
public:
    explicit Failure(QString message);

    const QString& message() const { return message_; }
    const QStringList& context() const { return context_; }
    // The context as one text, innermost step last ("화물 1234 저장 > 문장 order_update").
    QString details() const;
    // Adds what was being done around the failing step.
    Failure& during(const QString& step);

    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QStringList context_;
    QByteArray utf8_;
};

// Runs `work`; a Failure that leaves it has `step` added to its context.
template <typename Work> decltype(auto) During(const QString& step, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (Failure& failure) {
        failure.during(step);
        throw;
    }
}
