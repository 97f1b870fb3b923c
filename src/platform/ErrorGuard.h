#pragma once
// Slots and event handlers that can throw run behind this guard, so that no
// exception unwinds through Qt's own code: the error goes to the general
// error report and the program goes on.
//
//   connect(Button, &TImgLabel::Click, this, Guarded([this] { ButtonClick(); }));
//   RunGuarded([&] { Q_EMIT ItemEdited(Item, Text); });

#include "platform/ErrorReport.h"

#include <functional>
#include <type_traits>
#include <utility>

// Runs Handler now; an exception it throws is shown by the error report.
template <typename F>
void RunGuarded(F&& Handler)
{
    try {
        std::invoke(std::forward<F>(Handler));
    } catch (...) {
        HandleCurrentException();
    }
}

// A callable for connect that runs Handler, with whatever arguments the
// signal passes, behind the guard.
template <typename F>
auto Guarded(F Handler)
{
    // Constrained, so that connect can tell how many signal arguments it takes.
    return [Handler = std::move(Handler)](auto&&... Args) mutable -> void
               requires std::is_invocable_v<F&, decltype(Args)...>
    {
        RunGuarded([&] { std::invoke(Handler, std::forward<decltype(Args)>(Args)...); });
    };
}
