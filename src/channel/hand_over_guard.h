#pragma once

#include <QString>
#include <chrono>

// The client's record of its hand-overs to the updater, kept in ZEVPATCH.handover beside the
// programs, a file no release may carry: whatever a release or a web host says, the client
// hands over at most once an hour, and a version that did not arrive is tried again only after
// a back-off (an hour after the first try, then a day after each further one). The updater
// writes its word on the run into the same record, so that the client can say why it still
// runs the old version.
struct HandOverRecord {
    QString version;   // the announced version last handed over for
    int attempts = 0;  // hand-overs for that version
    qint64 lastAt = 0; // the last hand-over (any version), seconds since 1970; 0: none
    // The updater's word on its last run: empty while it has said nothing (it was killed, or
    // has not ended yet), "ok", or why it did not install the release.
    QString outcome;
    int reported = 0; // attempts whose failure the client has told the user about
};

inline constexpr std::chrono::seconds kHandOverGap{60 * 60};
inline constexpr std::chrono::seconds kHandOverRetryAfterSecondTry{24 * 60 * 60};
inline const QString kHandOverOutcomeOk = QStringLiteral("ok");

// The record of the program folder (with or without a trailing "/"); an empty record when the
// file is missing or not understood.
HandOverRecord ReadHandOverRecord(const QString& programFolder);
// Writes the record whole (a new file renamed over the old). Throws Failure.
void WriteHandOverRecord(const QString& programFolder, const HandOverRecord& record);

// True when the client hands over for `announced` at `now` (seconds since 1970): at least
// kHandOverGap after the last hand-over of any version, and for the version handed over for
// before, at least the back-off after its last try. A clock set back counts the time between as
// passed the other way, so that a wrong clock cannot stop updates for good.
bool HandOverIsDue(const HandOverRecord& record, const QString& announced, qint64 now);
// The record after a hand-over for `announced` at `now`.
HandOverRecord RecordHandOver(HandOverRecord record, const QString& announced, qint64 now);
// How long after its last try a version is tried again, in words ("1시간", "하루").
QString HandOverBackOffText(const HandOverRecord& record);
