#pragma once
// The background purge of the Trash: a pass at start, then one every interval counted from the
// end of the previous pass, each on the blocking pool and each reading the day count afresh from
// the settings, so a change of it applies at the next pass.

#include <chrono>
#include <memory>
#include <string_view>

#include "dispatch/task_pools.hpp"
#include "settings/settings_store.hpp"
#include "tervane/ops/trash_location.hpp"
#include "tervane/ops/trash_purge.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kTrashAutoPurged = "auto-purged expired Trash items";

struct TrashAutoPurge {
    std::shared_ptr<const SettingsStore> settings;
    ops::TrashContext trash;
    ops::DeleteTrashData delete_data;
    std::chrono::milliseconds interval = ops::kTrashAutoPurgeInterval;
};

// Deletes items for good through the file-system layer, without prompts or retries.
ops::DeleteTrashData delete_trash_data_quietly();

// One pass: general.trashAutoPurgeDays from the settings (0 reads nothing); a count above 0 is
// logged at INFO with the fields `purged` and `days`.
void run_trash_purge_pass(const TrashAutoPurge& purge);

// Passes until the pools stop. A pass that finds the blocking queue full is skipped; the next
// one follows an interval later.
void start_trash_auto_purge(TaskPools& pools, std::shared_ptr<const TrashAutoPurge> purge);

}  // namespace tervane::desktop
