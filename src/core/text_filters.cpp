#include "core/text_filters.h"

QString DigitsOnly(const QString& text) {
    QString kept;
    for (const QChar c : text.trimmed())
        if ((c >= u'0' && c <= u'9') || c == u'-' || c == u'.')
            kept.append(c);
    return kept.isEmpty() ? QStringLiteral("0") : kept;
}
