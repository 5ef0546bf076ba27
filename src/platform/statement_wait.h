#pragma once

// What the program does while a statement waits for its store: a list fill installs one that
// keeps its wait window painted and lets the user cancel there. Without one a statement just
// waits. The store calls it about every 50 ms while it waits, on the statement's own thread.
class StatementWait {
public:
    virtual ~StatementWait() = default;
    // Lets the program breathe; true once the user asked to stop the statement.
    virtual bool cancelRequested() = 0;

    static StatementWait* installed();
};

// Installs a wait for its lifetime, for the statements of the thread that installs it; the one
// installed before comes back after it.
class StatementWaitScope {
public:
    explicit StatementWaitScope(StatementWait& wait);
    ~StatementWaitScope();
    StatementWaitScope(const StatementWaitScope&) = delete;
    StatementWaitScope& operator=(const StatementWaitScope&) = delete;

private:
    StatementWait* previous_;
};
