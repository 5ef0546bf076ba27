#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

// Every message box of the programs goes through this service, so that tests can install a
// recorder that keeps the texts and answers the questions.
class Messages {
public:
    enum class Kind { Information, Error, Question };

    virtual ~Messages() = default;

    // An information box with one OK button.
    virtual void information(const QString& text) = 0;
    // An error box with its caption and one OK button.
    virtual void error(const QString& caption, const QString& text) = 0;
    // An OK/Cancel question; true for OK.
    virtual bool question(const QString& caption, const QString& text) = 0;

    static Messages& instance();
    // Installs another service (tests); the previous one is returned.
    static std::unique_ptr<Messages> install(std::unique_ptr<Messages> messages);
};

// Shows real message boxes, parented to the active window.
class BoxMessages : public Messages {
public:
    void information(const QString& text) override;
    void error(const QString& caption, const QString& text) override;
    bool question(const QString& caption, const QString& text) override;
};
