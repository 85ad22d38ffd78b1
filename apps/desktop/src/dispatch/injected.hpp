#pragma once
// How a handler receives what it works with besides its JSON arguments: each type it takes by
// reference has a source, found by the type alone. The dispatcher's own parts are here; the
// application's stores and services are in state/injected_services.hpp.

#include <string>
#include <type_traits>

#include "dispatch/call.hpp"
#include "dispatch/command_context.hpp"
#include "tervane/core/expected.hpp"

namespace tervane::desktop {

// Where a handler's T& comes from, or the rejection text when the call has none.
template <class T>
using Found = core::Expected<T*, std::string>;

// Specialise with `static Found<T> from(CommandContext&, const CommandCall&);` (T may be const).
template <class T>
struct Injected;

template <class T>
concept InjectedService = requires(CommandContext& context, const CommandCall& call) {
    { Injected<std::remove_const_t<T>>::from(context, call) };
};

template <>
struct Injected<CommandContext> {
    static Found<CommandContext> from(CommandContext& context, const CommandCall&) { return &context; }
};

template <>
struct Injected<EventSink> {
    static Found<EventSink> from(CommandContext& context, const CommandCall&) { return &context.events; }
};

template <>
struct Injected<CancellationRegistry> {
    static Found<CancellationRegistry> from(CommandContext& context, const CommandCall&) {
        return &context.cancellations;
    }
};

// The window holding the calling web view; calls from elsewhere are rejected.
template <>
struct Injected<WindowRecord> {
    static Found<const WindowRecord> from(CommandContext& context, const CommandCall& call);
};

}  // namespace tervane::desktop
