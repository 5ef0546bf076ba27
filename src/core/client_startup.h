#pragma once

#include "service_profile.h"

#include <functional>

// What the client does before any window exists: make sure the updater lies next to it,
// write the update channel file, and ask the web host whether a newer client is out.
class ClientStartup {
public:
    enum class Outcome { RunWindows, UpdaterStarted, Stopped };

    explicit ClientStartup(ServiceProfile profile);

    // Runs the start-up steps; Stopped after a failure that has been shown to the user.
    Outcome run();

    // Asks the web host for the current version (falling back on the last one announced, or
    // "1000") and answers whether it is newer than this program's file version.
    bool CheckServerVersion();

    bool UpdateNeeded() const { return updateNeeded_; }

private:
    QString updaterPath() const;
    void downloadUpdater();
    void writeChannelFile();

    ServiceProfile profile_;
    bool updateNeeded_ = false;
};

// The client's whole run: start-up, then `runWindows` (which creates the windows and runs the
// message loop) unless the updater took over. Answers the program's exit code.
int RunClient(const std::function<int()>& runWindows);
