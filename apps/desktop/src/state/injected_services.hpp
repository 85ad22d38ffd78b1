#pragma once
// The application's stores and services as handlers take them: each found by its type in the
// state the dispatcher serves (injected.hpp). A handler names what it uses, nothing more, and a
// test can call it with its own.

#include "dispatch/injected.hpp"

#include <optional>

namespace tervane::core {
struct AppDirectories;
class Clock;
class Environment;
template <class T>
class SharedGuarded;
}  // namespace tervane::core

namespace tervane::platform {
class ExternalOpener;
}

namespace tervane::desktop {

class SettingsStore;
class SettingsServices;
struct SettingsLoadReport;
using SettingsReportSlot = core::SharedGuarded<std::optional<SettingsLoadReport>>;
struct BrowserDataStore;
class ShellWindowsSlot;

#define TERVANE_INJECTED(T, Source)                                                   \
    template <>                                                                       \
    struct Injected<T> {                                                              \
        static Found<Source> from(CommandContext& context, const CommandCall& call); \
    }

// A state built without a settings store or an opener is a fault of its builder: these panic.
TERVANE_INJECTED(SettingsStore, SettingsStore);
TERVANE_INJECTED(SettingsServices, SettingsServices);
TERVANE_INJECTED(SettingsReportSlot, const SettingsReportSlot);  // the start's recovery report
TERVANE_INJECTED(platform::ExternalOpener, platform::ExternalOpener);
TERVANE_INJECTED(core::AppDirectories, const core::AppDirectories);
TERVANE_INJECTED(core::Clock, const core::Clock);
TERVANE_INJECTED(core::Environment, const core::Environment);
TERVANE_INJECTED(BrowserDataStore, BrowserDataStore);
TERVANE_INJECTED(ShellWindowsSlot, ShellWindowsSlot);

#undef TERVANE_INJECTED

}  // namespace tervane::desktop
