#pragma once
// The settings stores as handlers take them (dispatch/injected.hpp).

#include <optional>

#include "dispatch/injected.hpp"

namespace tervane::core {
template <class T>
class SharedGuarded;
}  // namespace tervane::core

namespace tervane::desktop {

class SettingsStore;
class SettingsServices;
struct SettingsLoadReport;
using SettingsReportSlot = core::SharedGuarded<std::optional<SettingsLoadReport>>;

// A state built without a settings store is a fault of its builder: it panics.
TERVANE_INJECTED(SettingsStore, SettingsStore);
TERVANE_INJECTED(SettingsServices, SettingsServices);
TERVANE_INJECTED(SettingsReportSlot, const SettingsReportSlot);  // the start's recovery report

TERVANE_REACHES(SettingsStore, Reach::disk);  // its writers rewrite settings.json
// The writers of the store, in arrival order.
inline constexpr StrandKey kSettingsStrand{"settings"};

}  // namespace tervane::desktop
