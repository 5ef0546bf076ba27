#pragma once

#include "core/db_transaction.h"
#include "platform/failure.h"

#include <QString>

// Saves whose outcome this workstation never learnt: the connection broke while the server was
// committing, and the server could not be asked afterwards whether the row had been stored. A
// later save that finds the very row of such a key finds the user's own earlier save, not
// another user's. Kept for the run of the program, on its one thread.
class UnsettledSaves {
public:
    static void Add(const QString& key);
    // True, and the key forgotten, when a save under `key` was left unsettled.
    static bool Settle(const QString& key);

    // "…저장되었는지 확인할 수 없습니다": the save of `what` (for example "공차 STRE…") could not
    // be found out.
    static QString UnknownOutcome(const QString& what);
};

// Commits `unit`. When the connection breaks on the way, the server may or may not have taken
// the commit: `stored()` (which runs on the connection made anew) tells whether the row of
// `key` is there, and only when it is not is the failure passed on; when the server cannot be
// asked either, the key is left unsettled and a failure saying that the outcome is unknown is
// thrown.
template <typename Stored>
void CommitFindingOut(DbTransaction& unit, const QString& key, const QString& what,
                      Stored&& stored) {
    try {
        unit.commit();
    } catch (const Failure& lost) {
        if (lost.kind() != Failure::Kind::ConnectionLost)
            throw;
        bool found = false;
        try {
            found = stored();
        } catch (const Failure&) {
            UnsettledSaves::Add(key);
            throw Failure(UnsettledSaves::UnknownOutcome(what), Failure::Kind::ConnectionLost);
        }
        if (!found)
            throw;
    }
}
