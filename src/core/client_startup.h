#pragma once

#include "core/service_profile.h"

#include <chrono>
#include <functional>
#include <future>

// What the client does before any window exists: make sure the updater lies next to it,
// write the update channel file, and ask the web host whether a newer client is out.
class ClientStartup {
public:
    enum class Outcome { RunWindows, StartUpdater, Stopped };
    struct Decision {
        Outcome outcome = Outcome::Stopped;
        QString error;          // the message to show when stopped
        ServiceProfile profile; // the service profile the start-up read
        // Shown before the windows run: an update handed over for did not arrive, updates are
        // installed unchecked.
        QString notice{};
        // The hand-over mark as it stood before this start marked a new hand-over; put back
        // when the updater cannot be started after all.
        QString previousHandOver{};
        QString previousHandOverTimes{};
    };

    explicit ClientStartup(ServiceProfile profile);

    // Runs the start-up steps that need no window. It touches no window or message box, so
    // it may run on a helper thread while the application starts.
    Decision prepare();

    // Asks the web host for the current version (falling back on the last one announced, or
    // "1000", when the host is down, slow, refuses, or answers anything but digits) and answers
    // whether it is newer than this program's file version.
    bool CheckServerVersion();

    // Where the client remembers, in its local settings, the announced version it last handed
    // over to the updater for, and the one it last told the user had not arrived.
    static const QString HandOverKey;
    static const QString MissedUpdateKey;
    // The times (seconds since 1970, comma-separated) of the hand-overs of the last day.
    static const QString HandOverTimesKey;
    // The client version whose start last said that updates are installed unchecked.
    static const QString UncheckedNoticeKey;
    // However the announced version changes, hand-overs are at least this far apart and at
    // most this many a day; past that the client starts normally.
    static constexpr std::chrono::seconds kHandOverGap{10 * 60};
    static constexpr std::chrono::seconds kHandOverDay{24 * 60 * 60};
    static constexpr int kMaxHandOversPerDay = 3;

private:
    // An update is due: hands over unless the updater already had its turn for this very
    // version, or had one within kHandOverGap, or kMaxHandOversPerDay within a day; then the
    // client runs and says once that the update did not arrive.
    Decision decideHandOver();
    // With updates taken unchecked on purpose (no signing key, UpdateUnsigned=1), adds the
    // warning to the notice, once per client version.
    void tellUncheckedUpdates(Decision& decision) const;
    // Refuses update channel values that the channel file's code page cannot carry.
    void checkChannelValues() const;
    void downloadUpdater();
    // With a signing key in the profile, the downloaded updater must carry the publisher's
    // signature made for the updater ("<path>.sig" on the web host). Throws Failure naming the
    // file otherwise.
    void checkUpdaterSignature(const QByteArray& program, const QString& url) const;
    void writeChannelFile();

    ServiceProfile profile_;
    bool updateNeeded_ = false;
    QString serverVersion_; // the version the last CheckServerVersion compared
};

// The start-up of the client, begun on a helper thread so that it (and the loading of the font
// configuration) overlaps the start of the application; `FinishClientStartup` waits for it on the
// main thread, then shows a failure, hands over to the updater, or runs `runWindows` (which creates
// the windows and runs the message loop). Answers the program's exit code.
std::future<ClientStartup::Decision> BeginClientStartup();
int FinishClientStartup(std::future<ClientStartup::Decision>& startup,
                        const std::function<int(const ServiceProfile&)>& runWindows);
