#include "message_recorder.h"

void MessageRecorder::information(const QString& text) {
    shown_.append({Kind::Information, QString(), text});
}

void MessageRecorder::error(const QString& caption, const QString& text) {
    shown_.append({Kind::Error, caption, text});
}

bool MessageRecorder::question(const QString& caption, const QString& text) {
    shown_.append({Kind::Question, caption, text});
    return answers_.isEmpty() ? true : answers_.takeFirst();
}

QStringList MessageRecorder::texts() const {
    QStringList texts;
    for (const Shown& message : shown_)
        texts.append(message.text);
    return texts;
}
