#pragma once
// Runs an event handler of a window; an exception that escapes it is shown
// in the standard error box and the program goes on. Catching it here, in
// the handler's own frame, keeps it from unwinding through the toolkit's
// event delivery (built without exception support); the application's
// notify() remains the net for handlers that are not wrapped.
#include <exception>
#include <utility>

#include "Dialogs.h"

template <typename Handler>
void RunGuarded(Handler&& handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& e) {
        AppDialogs().ShowException(e);
    }
}

// A handler for connect(), guarded the same way.
template <typename Handler>
auto Guarded(Handler handler)
{
    return [handler = std::move(handler)](auto&&... args) { RunGuarded([&] { handler(args...); }); };
}
