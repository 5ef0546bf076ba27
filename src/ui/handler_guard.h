#pragma once

#include "platform/failure.h"
#include "platform/messages.h"

#include <QApplication>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

// Shows an error that escaped an event handler in the application's general error box: the
// error's own message, and for a Failure what was being done as the box's details.
inline void ShowHandlerError(const std::exception& error) {
    const auto* failure = dynamic_cast<const Failure*>(&error);
    Messages::instance().error(QApplication::applicationName(),
                               failure ? failure->message() : QString::fromUtf8(error.what()),
                               failure ? failure->details() : QString());
}

// The handlers called while a list fill lets queued events run (ListFill), kept to run when the
// fill is over, with the same arguments, so that no window acts on a list half filled. Run by
// the fill itself, before the code that started it goes on: every object alive when a handler
// was called is alive still.
class WaitingHandlers {
public:
    static bool active() { return active_; }
    static void setActive(bool active) { active_ = active; }
    static void add(std::function<void()> handler) { waiting_.push_back(std::move(handler)); }
    // Runs the handlers kept, those they call meanwhile included.
    static void runAll() {
        while (!waiting_.empty()) {
            std::vector<std::function<void()>> due;
            due.swap(waiting_);
            for (const std::function<void()>& handler : due)
                handler();
        }
    }

private:
    static inline bool active_ = false;
    static inline std::vector<std::function<void()>> waiting_;
};

// An event handler from which no exception leaves a Qt slot: an error is shown through Messages
// with its own text. A handler without parameters ignores the signal's arguments.
template <typename Handler> class GuardedHandler {
public:
    explicit GuardedHandler(Handler handler) : handler_(std::move(handler)) {}

    template <typename... Arguments> void operator()(Arguments&&... arguments) const {
        if (WaitingHandlers::active()) {
            WaitingHandlers::add([self = *this, ... copies = std::decay_t<Arguments>(arguments)] {
                self(copies...);
            });
            return;
        }
        try {
            if constexpr (std::is_invocable_v<const Handler&, Arguments...>)
                handler_(std::forward<Arguments>(arguments)...);
            else
                handler_();
        } catch (const std::exception& error) {
            ShowHandlerError(error);
        }
    }

private:
    Handler handler_;
};

template <typename Handler> GuardedHandler<Handler> Guarded(Handler handler) {
    return GuardedHandler<Handler>(std::move(handler));
}
