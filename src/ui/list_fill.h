#pragma once

#include "platform/statement_wait.h"

#include <QElapsedTimer>
#include <chrono>
#include <memory>

class QWidget;
class TFrmWait;

// Keeps the program painting while a long list fills on its thread. Every kPaintEvery, what has
// queued up meanwhile runs except the user's input: paints (a window uncovered meanwhile
// repaints), timers, the window system's requests. A fill that has run for `showAfter` brings up
// the wait window over `owner`, whose gauge, count and circle then move. The windows' handlers
// (Guarded) called meanwhile run when this object goes, after the wait window; the user's clicks
// and keys wait for the event loop.
//
// While the list's statement waits for its store (a slow server, a row another workstation
// holds), the same goes on, and the wait window's "취소" stops the statement: then only the wait
// window takes the user's input.
class ListFill : private StatementWait {
public:
    static constexpr std::chrono::milliseconds kShowAfter{300};
    static constexpr std::chrono::milliseconds kPaintEvery{50};

    explicit ListFill(QWidget* owner, std::chrono::milliseconds showAfter = kShowAfter);
    ~ListFill();
    ListFill(const ListFill&) = delete;
    ListFill& operator=(const ListFill&) = delete;

    // The rows to come, when they are known before the fill: the gauge shows the share filled.
    void setTotal(int rows);
    // One more row in the list. Looks at the clock every few hundred rows only.
    void added() {
        if (++rows_ % kRowsBetweenLooks == 0)
            pace();
    }

private:
    static constexpr int kRowsBetweenLooks = 256;

    void pace();
    void showWaitWhenDue();
    // Lets what has queued up run; with `waitWindowInput`, the user's input to the wait window
    // too.
    void breathe(bool waitWindowInput);
    void showProgress();
    bool cancelRequested() override;

    QWidget* owner_;
    std::chrono::milliseconds showAfter_;
    QElapsedTimer running_;
    QElapsedTimer sincePaint_;
    std::unique_ptr<TFrmWait> wait_;
    StatementWaitScope waiting_{*this};
    int rows_ = 0;
    int total_ = 0;
    bool cancelled_ = false;
};
