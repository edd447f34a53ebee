#pragma once

// The handler guard: every event handler of the module's windows runs inside
// it, so that no exception ever reaches Qt. A SilentAbort is dropped; any
// other exception goes to the module's exception handler.

#include "ui/SilentAbort.h"

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace orbex::ui {

// Receives every exception that escapes a guarded handler. `sender` is the
// object whose handler failed (may be null).
using ExceptionHandler = std::function<void(QObject *sender, const std::exception &error)>;

// Replaces the module's exception handler; an empty one restores the default,
// which shows the exception's text in an error box of the message service.
void setExceptionHandler(ExceptionHandler handler);
void defaultExceptionHandler(QObject *sender, const std::exception &error);

// Hands an exception to the handler. Never throws: should the handler itself
// fail, the default handler shows the original error instead.
void reportException(QObject *sender, const std::exception &error) noexcept;
void reportCurrentException(QObject *sender) noexcept;   // inside a catch block

// A failure of the server's online accounting: its text carries
// "CTB_ONLINE" (in capitals, anywhere). The exception handler lists the
// accounting's inconsistencies for it instead of showing the text, wherever
// the failure arose - a guarded handler or a dialog's write.
bool isOnlineAccountingFailure(const QString &message);

// Runs f() as an event handler.
template <class F>
void guard(QObject *sender, F &&f) noexcept
{
    try {
        std::forward<F>(f)();
    } catch (const SilentAbort &) {
        // the handler has said all there is to say
    } catch (...) {
        reportCurrentException(sender);
    }
}

namespace detail {

template <class F, class Tuple, std::size_t... I>
constexpr bool invocableWithPrefix(std::index_sequence<I...>)
{
    return std::is_invocable_v<F &, std::tuple_element_t<I, Tuple>...>;
}

// Calls f with the longest leading part of the arguments it accepts.
template <std::size_t N, class F, class Tuple>
void invokeWithPrefix(F &f, Tuple &args)
{
    if constexpr (invocableWithPrefix<F, Tuple>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            std::invoke(f, std::get<I>(args)...);
        }(std::make_index_sequence<N>{});
    } else {
        static_assert(N > 0, "the handler cannot take the signal's arguments");
        invokeWithPrefix<N - 1>(f, args);
    }
}

} // namespace detail

// A guarded slot for QObject::connect. `f` is a callable or a member function
// of `sender`'s class; it receives as many of the signal's arguments as it
// takes:
//   connect(B_Sair, &QToolButton::clicked, this, guarded(this, &TF_X::B_SairClick));
template <class Sender, class F>
auto guarded(Sender *sender, F f)
{
    auto call = [f](auto &&...args) -> decltype(std::invoke(f, args...)) {
        return std::invoke(f, std::forward<decltype(args)>(args)...);
    };
    auto callMember = [sender, f](auto &&...args) -> decltype(std::invoke(f, sender, args...)) {
        return std::invoke(f, sender, std::forward<decltype(args)>(args)...);
    };
    return [sender, call, callMember](auto &&...args) -> void {
        guard(sender, [&] {
            auto tuple = std::forward_as_tuple(std::forward<decltype(args)>(args)...);
            if constexpr (std::is_member_function_pointer_v<F>)
                detail::invokeWithPrefix<sizeof...(args)>(callMember, tuple);
            else
                detail::invokeWithPrefix<sizeof...(args)>(call, tuple);
        });
    };
}

} // namespace orbex::ui
