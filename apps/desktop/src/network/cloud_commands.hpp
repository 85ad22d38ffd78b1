#pragma once
// The cloud commands: the root list, hiding a root, custom roots, the state of items inside
// roots and the actions offered for a selection. Each answers the freshly detected list or
// its own record; the work runs on the blocking pool.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "network/network_cloud_store.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

class SettingsStore;

// A status request answers at most this many paths.
inline constexpr std::size_t kMaxCloudStatusPaths = 4000;

using CloudRoots = std::vector<platform::CloudRoot>;

CommandTask<core::Result<CloudRoots>> get_cloud_roots(CommandContext& context, NetworkCloudStore& store,
                                                      platform::PlatformBridge& platform);
CommandTask<core::Result<CloudRoots>> hide_cloud_root(CommandContext& context, NetworkCloudStore& store,
                                                      platform::PlatformBridge& platform, std::string id, bool hidden);
CommandTask<core::Result<CloudRoots>> add_custom_cloud_root(CommandContext& context, NetworkCloudStore& store,
                                                            platform::PlatformBridge& platform,
                                                            const core::Environment& environment, std::string path,
                                                            std::optional<std::string> label);
CommandTask<core::Result<CloudRoots>> remove_custom_cloud_root(CommandContext& context, NetworkCloudStore& store,
                                                               platform::PlatformBridge& platform, std::string id);

CommandTask<core::Result<std::map<std::string, platform::CloudFileStatus>>> get_cloud_file_status(
    CommandContext& context, NetworkCloudStore& store, platform::PlatformBridge& platform,
    std::vector<std::string> paths);
CommandTask<core::Result<std::vector<platform::CloudAction>>> get_cloud_actions(CommandContext& context,
                                                                                const SettingsStore& settings,
                                                                                NetworkCloudStore& store,
                                                                                platform::PlatformBridge& platform,
                                                                                std::vector<std::string> paths);

}  // namespace tervane::desktop
