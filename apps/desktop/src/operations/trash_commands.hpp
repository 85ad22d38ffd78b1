#pragma once
// The two Trash commands that run outside the job machinery, each on the blocking pool: the
// listing, and the purge of entries older than a number of days.

#include <cstdint>
#include <optional>
#include <vector>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "tervane/ops/trash_item.hpp"
#include "tervane/ops/trash_location.hpp"

namespace tervane::desktop {

class SettingsStore;

CommandTask<core::Result<std::vector<ops::TrashItem>>> list_trash(CommandContext& context,
                                                                  const ops::TrashContext& trash);
// Without `days`, general.trashAutoPurgeDays; 0 purges nothing and starts no work.
CommandTask<core::Result<std::uint32_t>> run_trash_auto_purge(CommandContext& context, const ops::TrashContext& trash,
                                                              const SettingsStore& settings,
                                                              std::optional<std::uint32_t> days);

}  // namespace tervane::desktop
