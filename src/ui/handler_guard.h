#pragma once

#include "messages.h"

#include <QApplication>
#include <exception>
#include <type_traits>
#include <utility>

// Shows an error that escaped an event handler in the application's general error box.
inline void ShowHandlerError(const std::exception& error) {
    Messages::instance().error(QApplication::applicationName(), QString::fromUtf8(error.what()));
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
