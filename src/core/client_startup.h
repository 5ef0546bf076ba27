#pragma once

#include "channel/hand_over_guard.h"
#include "core/service_profile.h"

#include <functional>
#include <future>

// What the client does before any window exists: make sure the updater lies next to it,
// write the update channel file, and ask the web host whether a newer client is out.
class ClientStartup {
public:
    // Restart: an install cut short was rolled back under the running program, which may be of
    // the other release than the files now around it; it starts again.
    enum class Outcome { RunWindows, StartUpdater, Restart, Stopped };
    struct Decision {
        Outcome outcome = Outcome::Stopped;
        QString error;          // the message to show when stopped
        ServiceProfile profile; // the service profile the start-up read
        // Shown before the windows run: an update handed over for did not arrive, updates are
        // installed unchecked.
        QString notice{};
        // The hand-over record as it stood before this start recorded a new hand-over; put
        // back when the updater cannot be started after all.
        HandOverRecord previousHandOver{};
    };

    explicit ClientStartup(ServiceProfile profile);

    // Runs the start-up steps that need no window. It touches no window or message box, so
    // it may run on a helper thread while the application starts.
    Decision prepare();

    // Asks the web host for the current version (falling back on the last one announced, or
    // "1000", when the host is down, slow, refuses, or answers anything but digits) and answers
    // whether it is newer than this program's file version.
    bool CheckServerVersion();

    // The client version whose start last said that updates are installed unchecked.
    static const QString UncheckedNoticeKey;

private:
    // An update is due: hands over when the hand-over record allows it (HandOverIsDue);
    // otherwise the client runs and says, once for each try that failed (of the version last
    // handed over for), that it still runs the old version and why.
    Decision decideHandOver();
    // With updates taken unchecked on purpose (no signing key, UpdateUnsigned=1), adds the
    // warning to the notice, once per client version.
    void tellUncheckedUpdates(Decision& decision) const;
    QString missedUpdateNotice(const HandOverRecord& record) const;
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
