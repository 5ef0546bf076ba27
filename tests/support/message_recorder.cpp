#include "message_recorder.h"

void MessageRecorder::information(const QString& text) {
    shown_.append({Kind::Information, QString(), text, QString()});
}

void MessageRecorder::error(const QString& caption, const QString& text, const QString& details) {
    shown_.append({Kind::Error, caption, text, details});
}

bool MessageRecorder::question(const QString& caption, const QString& text) {
    shown_.append({Kind::Question, caption, text, QString()});
    return answers_.isEmpty() ? true : answers_.takeFirst();
}

QStringList MessageRecorder::texts() const {
    QStringList texts;
    for (const Shown& message : shown_)
        texts.append(message.text);
    return texts;
}
