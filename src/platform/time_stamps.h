#pragma once

#include <QDateTime>
#include <QString>

// A moment as the service's tables store it, "YYYY-MM-DD hh:mm:ss" (24-hour): one spelling
// for every writer, so that stamps of different windows and workstations compare as texts.
QString StampText(const QDateTime& moment);

// A moment as the keys of new rows carry it, "YYYYMMDDhhmmss".
QString CompactStampText(const QDateTime& moment);
