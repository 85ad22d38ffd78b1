#pragma once
// The browsing commands that read folders and resolve typed input: the listing stream and its
// cancel, child folders, the folder tree text, folder sizes, path input and the local parent.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "browsing/child_folders.hpp"
#include "browsing/directory_stream.hpp"
#include "browsing/folder_sizes.hpp"
#include "browsing/folder_structure.hpp"
#include "dispatch/channel.hpp"
#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/location.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

class ContentStore;
class SettingsStore;

// Registered under `request_id` for cancel_stream while it runs.
CommandTask<core::Result<DirectoryStreamSummary>> list_directory_stream(CommandContext& context, ContentStore& content,
                                                                        const SettingsStore& settings,
                                                                        const core::Clock& clock,
                                                                        std::string request_id, std::string path,
                                                                        std::uint64_t batch_size, Channel on_batch);
// True when a running stream or folder-size request has the id; its flag is now set.
bool cancel_stream(CommandContext& context, const std::string& request_id);

CommandTask<core::Result<std::vector<ChildFolder>>> list_child_folders_command(CommandContext& context,
                                                                               std::string path, bool show_hidden);
CommandTask<core::Result<FolderStructure>> folder_structure_command(CommandContext& context,
                                                                    const core::Environment& environment,
                                                                    std::string path);
CommandTask<core::Result<FolderSizes>> calculate_folder_sizes(CommandContext& context, std::string request_id,
                                                              std::vector<std::string> paths);

core::Result<core::LocationRef> resolve_path_input_command(platform::PlatformBridge& platform,
                                                           const core::Environment& environment,
                                                           const std::string& input);
std::optional<core::LocationRef> local_parent_location_command(CommandContext& context,
                                                               const core::LocationRef& location);

}  // namespace tervane::desktop
