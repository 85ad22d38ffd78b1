/*
 * Peeks at the stored settings, then turns this start into a hand-over message and claims the
 * single-instance role with it. The caller passes the answer of the settings check as `wanted`. A
 * failed claim is returned as a value, so it can be logged later.
 */
#include "startup/single_instance_start.hpp"

#include <filesystem>
#include <variant>

#include "tervane/core/executable_path.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// The program path that the running instance drops, when the system cannot tell the real one.
constexpr std::string_view kFallbackProgramPath = "tervane";

SecondStart this_start(const StartupInputs& inputs) {
    SecondStart start;
    start.arguments.push_back(core::current_executable_path().value_or(fs::path(kFallbackProgramPath)).string());
    start.arguments.insert(start.arguments.end(), inputs.arguments.begin(), inputs.arguments.end());
    // With an error code, current_path does not throw: if the folder was deleted, the hand-over
    // carries an empty working directory.
    std::error_code unknown;
    start.working_directory = fs::current_path(unknown).string();
    return start;
}

}  // namespace

bool single_instance_requested(const StartupInputs& inputs) {
    const core::Environment& environment = *inputs.environment;
    // The same choice from the same inputs as in start_up, so both look in one config folder.
    const core::AppDirectories directories = core::choose_app_directories(
        environment, inputs.executable_folder, core::portable_mode_requested(inputs.arguments, environment));
    for (const fs::path& file : {settings_file_path(directories.config), settings_backup_path(directories.config)}) {
        const SettingsFileRead read = read_settings_file(file);
        // The first file that yields settings decides: if settings.json says false, a backup
        // saying true is not consulted.
        if (const auto* settings = std::get_if<Settings>(&read)) return settings->general.single_instance;
    }
    return default_settings().general.single_instance;
}

InstanceCheck check_single_instance(const StartupInputs& inputs, bool wanted) {
    InstanceCheck check;
    // All three fields stay empty here, which tells the caller neither to end nor to report
    // anything.
    if (!wanted) return check;
    const auto folder = single_instance_folder(*inputs.environment);
    if (!folder) {
        check.failure = core::new_tervane_error(core::ErrorCode::NotFound,
                                                "No folder for the single-instance socket: neither XDG_RUNTIME_DIR "
                                                "nor a cache folder is known.");
        return check;
    }
    // Only the folder is set; the same-user check, five-second deadline and cap of 32 peers keep
    // their defaults.
    auto claim = claim_single_instance({*folder}, this_start(inputs));
    if (!claim) {
        check.failure = std::move(claim).error();
        return check;
    }
    if (auto* listener = std::get_if<std::unique_ptr<InstanceListener>>(&*claim))
        check.listener = std::move(*listener);
    else
        check.handed_over = true;
    return check;
}

void log_single_instance_failure(const core::TervaneError& failure) {
    core::log_warn(kSingleInstanceLogTarget, "could not start the single-instance service; this start runs on its own",
                   {core::log_display("err", core::error_debug_text(failure))});
}

}  // namespace tervane::desktop
