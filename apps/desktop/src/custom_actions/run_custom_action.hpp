#pragma once
// run_custom_action: a user action's launches, or a built-in's work, on the selected paths.

#include <string>
#include <vector>

#include "custom_actions/custom_action_records.hpp"
#include "dispatch/command_task.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/platform/platform_bridge.hpp"
#include "tervane/platform/program_launcher.hpp"

namespace tervane::desktop {

struct CommandContext;

// At most this many items per run of a user action (one process each at most).
inline constexpr std::size_t kMaxActionPaths = 256;

// Every check runs and every launch is built before anything starts; the starts, the editor, the
// terminal and the hashing run on the blocking pool.
CommandTask<core::Result<CustomActionRunResult>> run_custom_action(
    CommandContext& context, const SettingsStore& settings, platform::PlatformBridge& platform,
    platform::ProgramLauncher& launcher, const core::Environment& environment, ops::FileSystem& file_system,
    std::string action_id, std::vector<std::string> paths);

}  // namespace tervane::desktop
