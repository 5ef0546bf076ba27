#pragma once

#include "platform/messages.h"

#include <QList>
#include <QStringList>

// Keeps every message the programs show and answers questions from a script (OK when the
// script is used up). Installed by tests in place of the real boxes.
class MessageRecorder : public Messages {
public:
    struct Shown {
        Kind kind;
        QString caption;
        QString text;
        QString details;
    };

    void information(const QString& text) override;
    void error(const QString& caption, const QString& text, const QString& details) override;
    bool question(const QString& caption, const QString& text) override;

    void answerNextQuestions(const QList<bool>& answers) { answers_ += answers; }
    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const;
    void clear() { shown_.clear(); }

private:
    QList<Shown> shown_;
    QList<bool> answers_;
};
