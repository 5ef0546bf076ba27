#pragma once

#include "platform/failure.h"
#include "platform/messages.h"

#include <QApplication>
#include <exception>
#include <type_traits>
#include <utility>

// Shows an error that escaped an event handler in the application's general error box: the
// error's own message, and for a Failure what was being done as the box's details.
inline void ShowHandlerError(const std::exception& error) {
    const auto* failure = dynamic_cast<const Failure*>(&error);
    Messages::instance().error(QApplication::applicationName(),
                               failure ? failure->message() : QString::fromUtf8(error.what()),
                               failure ? failure->details() : QString());
}

// Wraps an event handler so that no exception leaves a Qt slot: an error is shown through
// Messages with its own text. A handler without parameters ignores the signal's arguments.
template <typename Handler> auto Guarded(Handler handler) {
    return [handler = std::move(handler)](auto&&... arguments) {
        try {
            if constexpr (std::is_invocable_v<const Handler&, decltype(arguments)...>)
                handler(std::forward<decltype(arguments)>(arguments)...);
            else
                handler();
        } catch (const std::exception& error) {
            ShowHandlerError(error);
        }
    };
}
