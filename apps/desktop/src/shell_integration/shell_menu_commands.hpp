#pragma once
// The native context menu of a selection or of a folder's background, as the page lists and
// runs it: listings come from the cache or one shell helper (4000 ms), a command always runs in
// a helper of its own (1200 ms) and drops the selection's cached menus.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/command_task.hpp"
#include "dispatch/window_record.hpp"
#include "shell_integration/shell_helper_client.hpp"
#include "shell_integration/shell_menu_cache.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

struct CommandContext;
class SettingsStore;

struct ShellMenuResult {
    std::vector<platform::ShellVerb> verbs;
    bool cached = false;
    std::uint64_t elapsed_ms = 0;
    std::optional<std::string> warning;
    std::string isolation;  // "cache", "process-helper" or "disabled"

    bool operator==(const ShellMenuResult&) const = default;
};

// What a listing and an invocation use besides their arguments.
struct ShellMenuServices {
    ShellMenuCache& cache;
    ShellHelperClient& helper;
    // Lists the registered handlers for the log when a menu fails.
    platform::PlatformBridge& platform;
};

// The cache unless forced, else a helper; its verbs are stored, a failure is logged with the
// handlers and answered as a warning, except a selection that is gone or bad (the error).
core::Result<ShellMenuResult> enumerate_shell_verbs(const ShellMenuServices& services,
                                                    const std::vector<std::string>& paths,
                                                    const std::optional<std::string>& background, bool force);
// Success too when the helper is still running at the limit; the selection's cached menus go
// after every success. The cached menu, while there is one, names the command the helper must
// still find at the id.
core::Result<void> invoke_shell_verb_via_helper(const ShellMenuServices& services,
                                                const std::vector<std::string>& paths,
                                                const std::optional<std::string>& background, std::uint32_t command_id);

CommandTask<core::Result<ShellMenuResult>> get_shell_context_menu(
    CommandContext& context, const WindowRecord& window, const SettingsStore& settings, ShellMenuCache& cache,
    ShellHelperClient& helper, platform::PlatformBridge& platform, std::vector<std::string> paths,
    std::optional<std::string> background_dir, std::optional<bool> force_refresh);
CommandTask<core::Result<void>> invoke_shell_context_menu(CommandContext& context, const WindowRecord& window,
                                                          ShellMenuCache& cache, ShellHelperClient& helper,
                                                          platform::PlatformBridge& platform,
                                                          std::vector<std::string> paths,
                                                          std::optional<std::string> background_dir,
                                                          std::uint32_t command_id);
void invalidate_shell_menu_cache(ShellMenuCache& cache);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::ShellMenuResult> {
    using T = desktop::ShellMenuResult;
    static constexpr std::string_view name = "ShellMenuResult";
    static constexpr auto list = std::tuple{
        field("verbs", &T::verbs),          field("cached", &T::cached),
        field("elapsedMs", &T::elapsed_ms), field("warning", &T::warning, omit_empty),
        field("isolation", &T::isolation),
    };
};

extern template struct Codec<desktop::ShellMenuResult>;

}  // namespace tervane::core::json
