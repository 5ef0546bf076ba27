/*
 * Scans the os-release file line by line and answers the first PRETTY_NAME value without its
 * enclosing quotes.
 */
#include "platform/os_info.h"

#include <QFile>

QString GetWindowsProductName(const QString& osReleasePath) {
    QFile file(osReleasePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(QLatin1String("PRETTY_NAME=")))
            continue;
        QString value = line.mid(12);
        // A lone quote is both front and back, so a value under two characters stays whole.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}
