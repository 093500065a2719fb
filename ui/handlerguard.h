#pragma once

#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

// The one boundary between the event loop and the program's handlers. An
// exception must never cross Qt's event loop, so every bound handler runs
// through here: an error that escapes it is shown in the error dialog, and
// the program goes on running unless the user chooses Abort.
class THandlerGuard {
public:
    // Runs Handler; an escaping error is shown in a dialog over DialogParent.
    static void Run(QWidget* DialogParent, const std::function<void()>& Handler) noexcept;

    // Whether a handler is running: true for whatever the event loop of a
    // dialog that a handler opened delivers meanwhile.
    static bool Running();

    // What ends the program at once (Abort, or an error while the dialog for
    // an earlier one is open). Cleanup runs first: nothing else will.
    static void SetImmediateExit(std::function<void(int)> Exit);
    static void SetCleanupBeforeExit(std::function<void()> Cleanup);
};

// Wraps a handler for connect(): the slot runs it through THandlerGuard. A
// handler that takes none of the signal's arguments is called without them.
template <class Handler>
auto Guarded(QWidget* DialogParent, Handler Body)
{
    return [DialogParent, Body = std::move(Body)](auto&&... Arguments) {
        THandlerGuard::Run(DialogParent, [&] {
            if constexpr (std::is_invocable_v<const Handler&, decltype(Arguments)...>)
                Body(std::forward<decltype(Arguments)>(Arguments)...);
            else
                Body();
        });
    };
}
