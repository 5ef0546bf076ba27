#pragma once

#include "core/db_transaction.h"
#include "platform/failure.h"
#include "platform/time_stamps.h"

#include <QDateTime>
#include <QString>

// How many keys of one second a new row tries before it gives up (a counter that ran that far
// means something else is wrong).
inline constexpr int kCounterKeyAttempts = 1000;

// The key a workstation makes for a new row: `prefix`, the moment to the second and `counter`
// with at least two digits ("STRE" "20261213103005" "01"); of two rows in one second the
// counter tells them apart.
inline QString CounterKey(const QString& prefix, const QDateTime& now, qint32 counter) {
    return prefix + CompactStampText(now) +
           QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0'));
}

// Writes a new row under the first free key of a series inside `unit` and answers that key.
// `next()` gives the next candidate; each is looked up with `taken(key)` first, since a service
// database may lack the unique key, and then written with `write(key)`. A write refused as a
// taken key (another unit took it meanwhile) is undone alone, so that the unit goes on, and
// the next candidate is tried. After `attempts` candidates it gives up: with the last refusal,
// or with a Failure of `usedUp` and the last candidate. Any other failure is passed on at once.
template <typename Next, typename Taken, typename Write>
QString WriteUnderFreeKey(DbTransaction& unit, int attempts, const QString& usedUp, Next next,
                          Taken taken, Write write) {
    for (int attempt = 1;; ++attempt) {
        QString key = next();
        if (taken(key)) {
            if (attempt >= attempts)
                throw Failure(QStringLiteral("%1: %2").arg(usedUp, key));
            continue;
        }
        try {
            unit.attempt([&] { write(key); });
            return key;
        } catch (const Failure& failure) {
            if (attempt >= attempts || failure.kind() != Failure::Kind::KeyTaken)
                throw;
        }
    }
}
