#include "shell_integration/shell_menu_commands.hpp"

#include <fmt/format.h>

#include "dispatch/command_context.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kLogTarget = "tervane_desktop_lib::platform_bridge";
constexpr std::string_view kDisabledWarning = "Shell context-menu verbs are disabled in Settings \u2192 Integrations.";

platform::PlatformBridge::Paths selection_of(const std::vector<std::string>& paths) {
    return {paths.begin(), paths.end()};
}

std::optional<fs::path> folder_of(const std::optional<std::string>& background) {
    if (!background) return std::nullopt;
    return fs::path(*background);
}

std::string joined(const std::vector<std::string>& texts) { return fmt::format("{}", fmt::join(texts, ", ")); }

std::vector<core::LogField> failure_fields(const ShellMenuServices& services, std::uint64_t elapsed_ms,
                                           const std::vector<std::string>& paths,
                                           const std::optional<std::string>& background,
                                           const core::TervaneError& error) {
    return {
        core::log_number("elapsed_ms", static_cast<std::int64_t>(elapsed_ms)),
        core::log_display("paths", joined(paths)),
        core::log_display("background", background.value_or("")),
        core::log_display("error", error.detail ? error.message + " (" + *error.detail + ")" : error.message),
        core::log_display("handlers",
                          joined(services.platform.context_menu_handlers(selection_of(paths), folder_of(background)))),
    };
}

std::uint64_t whole_ms_since(Clock::time_point start) {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

ShellHelperRequest request_of(std::string_view operation, const std::vector<std::string>& paths,
                              const std::optional<std::string>& background, std::uint32_t command_id) {
    ShellHelperRequest request;
    request.operation = std::string(operation);
    request.paths = paths;
    request.background_dir = background;
    request.command_id = command_id;
    return request;
}

}  // namespace

core::Result<ShellMenuResult> enumerate_shell_verbs(const ShellMenuServices& services,
                                                    const std::vector<std::string>& paths,
                                                    const std::optional<std::string>& background, bool force) {
    const std::string key = shell_menu_cache_key(selection_of(paths), folder_of(background));
    if (!force)
        if (auto verbs = services.cache.lookup(key)) return ShellMenuResult{std::move(*verbs), true, 0, {}, "cache"};
    const auto start = Clock::now();
    TRY(const auto response, services.helper.run(request_of(kShellHelperEnumerate, paths, background, 0),
                                                 kShellListingLimit, OnTimeout::kill));
    const std::uint64_t elapsed = whole_ms_since(start);
    // The client answers a listing's helper at its limit with a response of its own.
    auto verbs = shell_helper_error(response.value_or(ShellHelperResponse{}));
    if (verbs) {
        std::vector<platform::ShellVerb> list = std::move(verbs)->value_or(std::vector<platform::ShellVerb>{});
        services.cache.store(key, list);
        return ShellMenuResult{std::move(list), false, elapsed, {}, "process-helper"};
    }
    const core::TervaneError& error = verbs.error();
    core::log_warn(kLogTarget, "shell context menu enumeration failed",
                   failure_fields(services, elapsed, paths, background, error));
    if (error.code == core::ErrorCode::NotFound || error.code == core::ErrorCode::InvalidInput)
        return core::fail(error);
    std::string warning = error.message;
    if (error.detail && !error.detail->empty()) warning += " (" + *error.detail + ")";
    return ShellMenuResult{{}, false, elapsed, std::move(warning), "process-helper"};
}

core::Result<void> invoke_shell_verb_via_helper(const ShellMenuServices& services,
                                                const std::vector<std::string>& paths,
                                                const std::optional<std::string>& background,
                                                std::uint32_t command_id) {
    const std::string key = shell_menu_cache_key(selection_of(paths), folder_of(background));
    ShellHelperRequest request = request_of(kShellHelperInvoke, paths, background, command_id);
    if (const auto shown = services.cache.lookup(key))
        if (const platform::ShellVerb* verb = platform::find_verb_by_id(*shown, command_id)) {
            request.expected_label = verb->label;
            request.expected_canonical = verb->canonical;
        }
    const auto start = Clock::now();
    TRY(const auto response, services.helper.run(request, kShellInvokeLimit, OnTimeout::leave_running));
    if (response)
        if (auto done = shell_helper_error(*response); !done) {
            core::log_warn(kLogTarget, "shell context menu verb failed",
                           {core::log_number("elapsed_ms", static_cast<std::int64_t>(whole_ms_since(start))),
                            core::log_number("command_id", command_id), core::log_display("paths", joined(paths)),
                            core::log_display("error", done.error().message),
                            core::log_display("handlers", joined(services.platform.context_menu_handlers(
                                                              selection_of(paths), folder_of(background))))});
            return core::fail(done.error());
        }
    // The command may still be running: the selection's menu is read afresh next time either way.
    services.cache.invalidate(key);
    return {};
}

CommandTask<core::Result<ShellMenuResult>> get_shell_context_menu(
    CommandContext& context, const WindowRecord&, const SettingsStore& settings, ShellMenuCache& cache,
    ShellHelperClient& helper, platform::PlatformBridge& platform, std::vector<std::string> paths,
    std::optional<std::string> background_dir, std::optional<bool> force_refresh) {
    if (!settings_snapshot(settings).integrations.shell_verbs_enabled)
        co_return ShellMenuResult{{}, false, 0, std::string(kDisabledWarning), "disabled"};
    const ShellMenuServices services{cache, helper, platform};
    const bool force = force_refresh.value_or(false);
    co_return co_await context.blocking("Shell context menu",
                                        [&] { return enumerate_shell_verbs(services, paths, background_dir, force); });
}

CommandTask<core::Result<void>> invoke_shell_context_menu(CommandContext& context, const WindowRecord&,
                                                          ShellMenuCache& cache, ShellHelperClient& helper,
                                                          platform::PlatformBridge& platform,
                                                          std::vector<std::string> paths,
                                                          std::optional<std::string> background_dir,
                                                          std::uint32_t command_id) {
    const ShellMenuServices services{cache, helper, platform};
    co_return co_await context.blocking("Shell context menu invoke", [&] {
        return invoke_shell_verb_via_helper(services, paths, background_dir, command_id);
    });
}

void invalidate_shell_menu_cache(ShellMenuCache& cache) { cache.clear(); }

}  // namespace tervane::desktop

namespace tervane::core::json {
template struct Codec<desktop::ShellMenuResult>;
}  // namespace tervane::core::json
