#pragma once
// How a handler receives what it works with besides its JSON arguments: each type it takes by
// reference has a source, found by the type alone. The dispatcher's own parts and the program-wide
// services are declared here, each subsystem's stores beside them (their `*_injected.hpp`); the
// sources that read the application state are defined in state/injected_services.cpp.

#include <string>
#include <type_traits>

#include "dispatch/call.hpp"
#include "dispatch/command_context.hpp"
#include "dispatch/service_reach.hpp"
#include "dispatch/strand_key.hpp"
#include "tervane/core/expected.hpp"

namespace tervane::core {
struct AppDirectories;
class Clock;
class Environment;
}  // namespace tervane::core

namespace tervane::ops {
class FileSystem;
}  // namespace tervane::ops

namespace tervane::archive {
class ArchiveService;
}

namespace tervane::platform {
class ExternalOpener;
class PlatformBridge;
class ProgramLauncher;
}  // namespace tervane::platform

namespace tervane::desktop {

// Where a handler's T& comes from, or the rejection text when the call has none.
template <class T>
using Found = core::Expected<T*, std::string>;

struct AppState;

// What the sources read: the call's context and the application state. Only the adapter's
// lookup makes one; a handler never sees the state.
struct InjectionSource {
    CommandContext& context;
    AppState& state;
    const ServiceRegistry& services;  // what the subsystems installed
};

// Specialise with `static Found<T> from(const InjectionSource&, const CommandCall&);` (T may be
// const).
template <class T>
struct Injected;

template <class T>
concept InjectedService = requires(const InjectionSource& source, const CommandCall& call) {
    { Injected<std::remove_const_t<T>>::from(source, call) };
};

template <>
struct Injected<CommandContext> {
    static Found<CommandContext> from(const InjectionSource& source, const CommandCall&) { return &source.context; }
};

template <>
struct Injected<EventSink> {
    static Found<EventSink> from(const InjectionSource& source, const CommandCall&) { return &source.context.events; }
};

template <>
struct Injected<CancellationRegistry> {
    static Found<CancellationRegistry> from(const InjectionSource& source, const CommandCall&) {
        return &source.context.cancellations;
    }
};

// The window holding the calling web view; calls from elsewhere are rejected.
template <>
struct Injected<WindowRecord> {
    static Found<const WindowRecord> from(const InjectionSource& source, const CommandCall& call);
};

// Declares the source of a service the application state holds.
#define TERVANE_INJECTED(T, Source)                                                        \
    template <>                                                                            \
    struct Injected<T> {                                                                   \
        static Found<Source> from(const InjectionSource& source, const CommandCall& call); \
    }

// Declares a service that its subsystem's installer puts in the registry (dispatch/subsystem.hpp).
// NOLINTBEGIN(bugprone-macro-parentheses): T is a type, which parentheses would break.
#define TERVANE_INSTALLED(T)                                                      \
    template <>                                                                   \
    struct Injected<T> {                                                          \
        static Found<T> from(const InjectionSource& source, const CommandCall&) { \
            if (auto* found = source.services.find<T>()) return found;            \
            service_not_installed(#T);                                            \
        }                                                                         \
    }
// NOLINTEND(bugprone-macro-parentheses)

// Defines, in the installing subsystem's own file, the source of a service declared with
// TERVANE_INJECTED there: the registry's, where its installer put it.
#define TERVANE_INSTALLED_SOURCE(T, Source)                                              \
    Found<Source> Injected<T>::from(const InjectionSource& source, const CommandCall&) { \
        return &source.services.get<T>();                                                \
    }

// A state built without an opener is a fault of its builder: it panics.
TERVANE_INJECTED(platform::ExternalOpener, platform::ExternalOpener);
TERVANE_INJECTED(platform::PlatformBridge, platform::PlatformBridge);
TERVANE_INJECTED(platform::ProgramLauncher, platform::ProgramLauncher);
TERVANE_INJECTED(core::AppDirectories, const core::AppDirectories);
TERVANE_INJECTED(core::Clock, const core::Clock);
TERVANE_INJECTED(core::Environment, const core::Environment);
TERVANE_INJECTED(archive::ArchiveService, archive::ArchiveService);
// The engine's file system, for the other tools that read or change trees (a test's fault body
// reaches them too); the operations subsystem installs it.
TERVANE_INJECTED(ops::FileSystem, ops::FileSystem);

// Handlers take the platform and the opener to reach the desktop and the network, and the
// folders to read and write files under them.
TERVANE_REACHES(platform::ExternalOpener, Reach::platform);
TERVANE_REACHES(platform::ProgramLauncher, Reach::platform);
TERVANE_REACHES(platform::PlatformBridge, Reach::platform | Reach::network | Reach::disk);
TERVANE_REACHES(core::AppDirectories, Reach::disk);
TERVANE_REACHES(archive::ArchiveService, Reach::disk);
TERVANE_REACHES(ops::FileSystem, Reach::disk);  // archive files and the session folder

}  // namespace tervane::desktop
