#pragma once

#include <QString>
#include <memory>

// Every message box of the programs goes through this service. The program installs the real
// boxes; tests install a recorder that keeps the texts and answers the questions. Until one is
// installed, messages go to the standard error stream and questions are answered "Cancel".
class Messages {
public:
    enum class Kind { Information, Error, Question };

    virtual ~Messages() = default;

    // An information box with one OK button.
    virtual void information(const QString& text) = 0;
    // An error box with its caption and one OK button; `details` (what was being done) is
    // shown on request.
    virtual void error(const QString& caption, const QString& text,
                       const QString& details = QString()) = 0;
    // An OK/Cancel question; true for OK.
    virtual bool question(const QString& caption, const QString& text) = 0;

    static Messages& instance();
    // Installs another service; the previous one is returned.
    static std::unique_ptr<Messages> install(std::unique_ptr<Messages> messages);
};
