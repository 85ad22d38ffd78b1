#pragma once
// The release the last successful check chose, with the repository it came from, which the
// download reads. Empty until a check finds one, and only in memory. Its lock is held only to
// replace or copy the record, never during network work.

#include <optional>
#include <string>

#include "tervane/core/guarded.hpp"
#include "tervane/core/release_feed.hpp"

namespace tervane::desktop {

// Both set together, or both empty.
struct PendingUpdate {
    std::optional<std::string> repository;
    std::optional<core::AvailableUpdate> update;
    bool operator==(const PendingUpdate&) const = default;
};

using PendingUpdateSlot = core::Guarded<PendingUpdate>;

// Replaces the record; the repository is kept only with an update.
inline void store_pending_update(PendingUpdateSlot& slot, std::string repository,
                                 std::optional<core::AvailableUpdate> update) {
    PendingUpdate next;
    if (update) next = {std::move(repository), std::move(update)};
    slot.replace(std::move(next));
}

}  // namespace tervane::desktop
