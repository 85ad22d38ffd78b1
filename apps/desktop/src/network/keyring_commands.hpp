#pragma once
// The system keyring through the platform: the key checked, the platform's answer passed on.
// Neither the key nor the value is written anywhere by these commands.

#include <optional>
#include <string>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kKeyringKeyEmpty = "Keyring key is empty.";

CommandTask<core::Result<void>> secret_store(CommandContext& context, platform::PlatformBridge& platform,
                                             std::string key, std::string value);
CommandTask<core::Result<std::optional<std::string>>> secret_lookup(CommandContext& context,
                                                                    platform::PlatformBridge& platform,
                                                                    std::string key);
CommandTask<core::Result<void>> secret_delete(CommandContext& context, platform::PlatformBridge& platform,
                                              std::string key);

}  // namespace tervane::desktop
