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
    // What a caller may do about a failure besides showing it.
    enum class Kind {
        General,
        KeyTaken,       // a unique key of the store is taken: another value may succeed
        ConnectionLost, // the database server cannot be reached: the next command reconnects
        ServerFull      // the database server takes no more connections: nothing was sent
    };

    explicit Failure(QString message, Kind kind = Kind::General);

    Kind kind() const { return kind_; }

    const QString& message() const { return message_; }
    const QStringList& context() const { return context_; }
    // The context as one text, innermost step last ("화물 1234 저장 > 문장 order_update").
    QString details() const;
    // Adds what was being done around the failing step.
    Failure& during(const QString& step);

    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    Kind kind_;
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
