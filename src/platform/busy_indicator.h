#pragma once

#include <memory>

// What the user sees while the program blocks on a statement: the program installs the
// hourglass cursor; without one, nothing is shown. Calls nest.
class BusyIndicator {
public:
    virtual ~BusyIndicator() = default;
    virtual void begin() = 0;
    virtual void end() = 0;

    static BusyIndicator* installed();
    // Installs another indicator (null: none); the previous one is returned.
    static std::unique_ptr<BusyIndicator> install(std::unique_ptr<BusyIndicator> indicator);
};

// Shows the installed indicator for its lifetime, when `on`.
class BusyScope {
public:
    explicit BusyScope(bool on);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    BusyIndicator* indicator_;
};
