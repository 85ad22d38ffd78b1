#pragma once
// The user's cloud preferences as cloud.json holds them: normalised and written whole, one
// change at a time, and joined with the detected roots into the list every caller sees.

#include <functional>
#include <string>
#include <vector>

#include "network/network_cloud_store.hpp"
#include "tervane/core/error.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

// Hidden ids trimmed, blank ones dropped, sorted and each once; custom roots with a blank path
// dropped, the others' label and path trimmed.
CloudPreferences normalized_cloud_preferences(CloudPreferences preferences);

// Two-space pretty JSON without a final line break.
std::string cloud_preferences_text(const CloudPreferences& preferences);

// Applies `change` to the current preferences and saves the normalised result; the store takes
// it only once the file is in place. One change at a time (the file's writer lock covers the
// read, the change, the write and the swap), so two quick changes both stay. On failure the
// file and the store keep what they had.
core::Result<CloudPreferences> change_cloud_preferences(NetworkCloudStore& store,
                                                        const std::function<void(CloudPreferences&)>& change);

// The detected roots merged with a copy of the preferences, hidden ones included.
std::vector<platform::CloudRoot> current_cloud_roots(const NetworkCloudStore& store,
                                                     platform::PlatformBridge& platform);

}  // namespace tervane::desktop
