#pragma once
// Slots that can throw run behind this guard, so that no exception unwinds
// through Qt's event handling: the error goes to the general error report.

#include "platform/ErrorReport.h"

#include <functional>
#include <type_traits>
#include <utility>

template <typename F>
void RunGuarded(F&& Handler)
{
    try {
        std::invoke(std::forward<F>(Handler));
    } catch (...) {
        HandleCurrentException();
    }
}

// A callable for connect that runs Handler behind the guard.
template <typename F>
auto Guarded(F Handler)
{
    return [Handler = std::move(Handler)](auto&&... Args) mutable -> void
               requires std::is_invocable_v<F&, decltype(Args)...>
    {
        RunGuarded([&] { std::invoke(Handler, std::forward<decltype(Args)>(Args)...); });
    };
}
