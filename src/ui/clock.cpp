#include "ui/clock.h"
#include "platform/time_stamps.h"

namespace {

QDateTime& Fixed() {
    static QDateTime moment;
    return moment;
}

} // namespace

QDateTime Clock::now() {
    return Fixed().isValid() ? Fixed() : QDateTime::currentDateTime();
}

QString Clock::todayText() {
    return today().toString(QStringLiteral("yyyy-MM-dd"));
}

QString Clock::stampText() {
    return StampText(now());
}

void Clock::Fix(const QDateTime& moment) {
    Fixed() = moment;
}

void Clock::Release() {
    Fixed() = QDateTime();
}
