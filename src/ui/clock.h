#pragma once

#include <QDate>
#include <QDateTime>

// The one source of dates and time stamps of the windows, so that tests can stand at any
// moment (23:59:59, the first of a month).
class Clock {
public:
    static QDateTime now();
    static QDate today() { return now().date(); }
    // "YYYY-MM-DD" and "YYYY-MM-DD hh:mm:ss" (24-hour) of now.
    static QString todayText();
    static QString stampText();

    // Stands the clock still at `moment` (tests); `Release` lets it run again.
    static void Fix(const QDateTime& moment);
    static void Release();
};
