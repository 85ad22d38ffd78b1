#pragma once
// The release the update check chose, which the download and install commands read. Empty
// until a check finds one.

#include <optional>

#include "tervane/core/guarded.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {

struct PendingUpdate {
    // The release as the feed described it; the updates subsystem reads its members.
    core::json::Value release;
};

using PendingUpdateSlot = core::Guarded<std::optional<PendingUpdate>>;

}  // namespace tervane::desktop
