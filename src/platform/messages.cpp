#include "platform/messages.h"

#include <cstdio>

namespace {

// Messages of a program that has installed no boxes (yet): written to the standard error
// stream; no question is ever answered "OK" without a person.
class UnattendedMessages : public Messages {
public:
    void information(const QString& text) override { print(QString(), text); }
    void error(const QString& caption, const QString& text, const QString&) override {
        print(caption, text);
    }
    bool question(const QString& caption, const QString& text) override {
        print(caption, text);
        return false;
    }

private:
    static void print(const QString& caption, const QString& text) {
        const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    }
};

std::unique_ptr<Messages>& Installed() {
    static std::unique_ptr<Messages> messages = std::make_unique<UnattendedMessages>();
    return messages;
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
