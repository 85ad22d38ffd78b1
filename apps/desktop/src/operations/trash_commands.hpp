#pragma once
// The two Trash commands that run outside the job machinery, each on the blocking pool: the
// listing, and the purge of entries older than a number of days.

#include <cstdint>
#include <optional>
#include <vector>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "tervane/ops/trash_item.hpp"

namespace tervane::desktop {

CommandTask<core::Result<std::vector<ops::TrashItem>>> list_trash(CommandContext& context);
// Without `days`, general.trashAutoPurgeDays; 0 purges nothing and starts no work.
CommandTask<core::Result<std::uint32_t>> run_trash_auto_purge(CommandContext& context,
                                                              std::optional<std::uint32_t> days);

}  // namespace tervane::desktop
