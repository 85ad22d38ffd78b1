/*
 * Routes a run by its id: the built-in prefix leads to run_builtin_action, anything else to a
 * lookup among the stored actions. Both routes finish their checks in the coroutine, then await
 * the slow work through context.blocking and turn its outcome into one CustomActionRunResult. The
 * inner coroutines and the blocking jobs borrow the id, the paths and the settings by reference,
 * so the frames that own them must stay alive until the awaits return.
 */
#include "custom_actions/run_custom_action.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "custom_actions/action_starts.hpp"
#include "custom_actions/builtin_actions.hpp"
#include "dispatch/command_context.hpp"
#include "settings/terminal_choice.hpp"
#include "tervane/core/action_launch.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

// Shared by both routes, so an empty selection reads the same for user actions and built-ins.
constexpr std::string_view kNoPaths = "Select at least one item before running an action.";

core::Unexpected<core::TervaneError> invalid(std::string_view message) {
    return core::fail(core::ErrorCode::InvalidInput, message);
}

// The checks of a user action's request and its launches, all before any start.
core::Result<std::vector<core::ActionLaunch>> planned_launches(const core::CustomActionDefinition& action,
                                                               const std::vector<std::string>& paths) {
    // Stored actions are kept even when they are not valid, so the definition is checked again at
    // each run.
    if (auto problem = core::validate_custom_action(action)) return invalid(*problem);
    if (paths.empty()) return invalid(kNoPaths);
    // The limit is inclusive: 256 items pass and 257 are refused. Built-ins do not come through
    // here, so it does not bind them.
    if (paths.size() > kMaxActionPaths) return invalid("Actions can run on at most 256 items at a time.");
    // A NUL inside a path would cut it short once it is passed to a program as a C string, and so
    // name another item.
    if (std::any_of(paths.begin(), paths.end(),
                    [](const std::string& path) { return path.empty() || path.find('\0') != std::string::npos; }))
        return invalid("A selected path is invalid.");
    auto launches = core::plan_action_launches(action, paths);
    if (!launches) return invalid(launches.error());
    return std::move(launches).value();
}

CommandTask<core::Result<CustomActionRunResult>> run_user_action(CommandContext& context, const SettingsStore& settings,
                                                                 platform::PlatformBridge& platform,
                                                                 platform::ProgramLauncher& launcher,
                                                                 const core::Environment& environment,
                                                                 const std::string& action_id,
                                                                 const std::vector<std::string>& paths) {
    // The copy lives in this coroutine's frame. `action` refers into it, so the definition stays
    // valid and unchanged across the await even if the settings are edited meanwhile.
    const Settings snapshot = settings.snapshot();
    const auto& actions = snapshot.actions.custom_actions;
    const auto found = std::find_if(actions.begin(), actions.end(), [&](const auto& a) { return a.id == action_id; });
    if (found == actions.end()) co_return core::fail(core::ErrorCode::NotFound, "That custom action no longer exists.");
    const core::CustomActionDefinition& action = *found;
    auto launches = planned_launches(action, paths);
    if (!launches) co_return core::fail(std::move(launches).error());

    // The terminal list starts empty and is filled inside the blocking job, and only for an action
    // that opens a terminal. An empty override stands for no choice.
    ActionStartOptions options{action.open_terminal, {}, chosen_terminal(snapshot).value_or("")};
    // Capturing by reference works because this frame, which owns the launches and options, is
    // suspended until the job has answered.
    auto started = co_await context.blocking("Action launch", [&]() -> core::Result<std::uint64_t> {
        if (options.open_terminal) options.terminals = platform.list_terminals();
        return run_action_command(launcher, environment, launches.value(), options);
    });
    if (!started) co_return core::fail(std::move(started).error());
    co_return CustomActionRunResult{action.id, action.name, "launched", started.value(), std::nullopt, {}};
}

CommandTask<core::Result<CustomActionRunResult>> run_builtin_action(
    CommandContext& context, const SettingsStore& settings, platform::PlatformBridge& platform,
    platform::ProgramLauncher& launcher, const core::Environment& environment, ops::FileSystem& file_system,
    const std::string& action_id, const std::vector<std::string>& paths) {
    // The table is built with a fresh editor lookup, so availability reflects this moment and not
    // the list the interface showed earlier.
    const auto table = core::builtin_custom_actions(find_vscode_cli(environment).has_value());
    const auto entry = std::find_if(table.begin(), table.end(), [&](const auto& b) { return b.id == action_id; });
    if (entry == table.end())
        co_return core::fail(core::ErrorCode::NotFound, "That built-in action could not be found.");
    if (!entry->available)
        co_return core::fail(core::ErrorCode::ProviderUnsupported,
                             entry->unavailable_reason.value_or("This built-in action is not available."));
    if (paths.empty()) co_return invalid(kNoPaths);
    CustomActionRunResult result{action_id, entry->name, "", 0, std::nullopt, {}};

    if (action_id == core::kSha256Action) {
        auto hashes = co_await context.blocking("Checksum", [&] { return run_checksum_action(file_system, paths); });
        if (!hashes) co_return core::fail(std::move(hashes).error());
        const std::size_t count = hashes.value().size();
        result.kind = "hashes";
        // Each path yields at most one hash, so a smaller count means something was skipped: three
        // items with one folder give 2 and the longer message. A count of 0 does not get here, as
        // run_checksum_action fails on it.
        result.message = count == paths.size()
                             ? fmt::format("Calculated SHA-256 for {} file(s).", count)
                             : fmt::format("Calculated SHA-256 for {} file(s); folders were skipped.", count);
        result.hashes = std::move(hashes).value();
        co_return result;
    }
    if (action_id == core::kOpenVscodeAction) {
        // The first lookup was reduced to a yes or no for the table, so the path is looked up
        // again, and the editor may have gone in between.
        const auto editor = find_vscode_cli(environment);
        if (!editor) co_return core::fail(core::ErrorCode::ProviderUnsupported, core::kVscodeNotDetected);
        auto opened = co_await context.blocking("VS Code launch",
                                                [&] { return launch_editor(launcher, *editor, paths); });
        if (!opened) co_return core::fail(std::move(opened).error());
        result.kind = "vscode";
        // All paths go to a single editor start, so this is 1 whatever the size of the selection.
        result.launched = 1;
        result.message = "Opened in Visual Studio Code.";
        co_return result;
    }
    // No id is tested here: every available built-in not handled above ends up opening a terminal.
    // A new built-in needs its own branch before this line.
    const std::string folder = terminal_folder(paths.front(), paths.size());
    if (folder.empty()) co_return invalid("No folder was selected.");
    const auto terminal_id = chosen_terminal(settings.snapshot());
    auto terminal = co_await context.blocking("Terminal launch",
                                              [&] { return platform.open_in_terminal(folder, terminal_id); });
    if (!terminal) co_return core::fail(std::move(terminal).error());
    result.kind = "terminal";
    result.launched = 1;
    result.message = fmt::format("Opened in {}.", terminal.value().terminal_name);
    co_return result;
}

}  // namespace

// The id and the paths are taken by value so that they live in this frame, which outlasts the
// inner coroutines it awaits.
CommandTask<core::Result<CustomActionRunResult>> run_custom_action(
    CommandContext& context, const SettingsStore& settings, platform::PlatformBridge& platform,
    platform::ProgramLauncher& launcher, const core::Environment& environment, ops::FileSystem& file_system,
    std::string action_id, std::vector<std::string> paths) {
    // Trimming serves this test only; the id is then matched exactly as given, blanks included.
    if (core::trim_blanks(action_id).empty()) co_return invalid("An action id is required.");
    // The prefix alone decides, so a stored action whose id began with it would not be reached.
    if (action_id.starts_with(core::kBuiltinActionPrefix))
        co_return co_await run_builtin_action(context, settings, platform, launcher, environment, file_system,
                                              action_id, paths);
    co_return co_await run_user_action(context, settings, platform, launcher, environment, action_id, paths);
}

}  // namespace tervane::desktop
