#include "startup/start_up.hpp"

#include <filesystem>
#include <ostream>

#include "legacy_import/migrate_legacy_data.hpp"
#include "logging/early_log_buffer.hpp"
#include "logging/panic_log.hpp"
#include "settings/app_identity.hpp"
#include "tervane/core/executable_path.hpp"
#include "tervane/core/log.hpp"
#include "windows/launch_paths.hpp"

namespace tervane::desktop {
namespace {

// "<where>: <why>", or the user message when the error has no detail.
std::string failure_text(const core::TervaneError& error) {
    const std::string why = error.detail.value_or(error.message);
    return error.location ? *error.location + ": " + why : why;
}

void log_start_line(const core::AppDirectories& directories) {
    core::log_info(
        kAppLogTarget, "Tervane starting",
        {core::log_field("version", std::string(program_version())),
         core::log_field("os", std::string(kOperatingSystem)), core::log_field("arch", std::string(kArchitecture)),
         core::log_flag("portable", directories.portable), core::log_path("config_dir", directories.config.string())});
}

// A bare --new-tab or --new-window asks for nothing the first window would not show anyway. A
// relative path is this start's, resolved here against the folder it was started in.
std::optional<LaunchRequest> pending_launch_request(const std::vector<std::string>& arguments) {
    std::error_code unknown;
    LaunchRequest request = resolve_launch_paths(parse_launch_request(arguments),
                                                 std::filesystem::current_path(unknown).string());
    if (request.path || request.action == LaunchAction::settings) return request;
    return std::nullopt;
}

}  // namespace

StartupInputs process_startup_inputs(std::vector<std::string> arguments) {
    StartupInputs inputs;
    inputs.arguments = std::move(arguments);
    inputs.executable_folder = core::current_executable_folder();
    return inputs;
}

core::Result<Startup> start_up(const StartupInputs& inputs) {
    std::ostream& errors = *inputs.errors;
    const core::Environment& environment = *inputs.environment;
    // The settings load logs before the log can open; its events wait for it here.
    auto early = std::make_shared<EarlyLogBuffer>(inputs.clock);
    if (!core::install_log_sink_if_none(early)) early.reset();

    const bool portable = core::portable_mode_requested(inputs.arguments, environment);
    const core::AppDirectories directories = core::choose_app_directories(environment, inputs.executable_folder,
                                                                          portable);
    if (auto created = core::create_app_directories(directories); !created)
        errors << "Tervane: could not create application directories: " << created.error().text << '\n';
    // The former product's data, once, before the settings it may bring are read; a folder
    // chosen by portable mode or TERVANE_HOME is the user's own and takes nothing in.
    MigrationReport migration;
    if (!portable && !environment.get("TERVANE_HOME")) {
        migration = migrate_legacy_data(directories, legacy_candidate_roots(environment), *inputs.clock);
        (void)core::create_app_directories(directories);
    }

    // Writes settings.json and its backup back unless both already hold the written form.
    SettingsLoad load = load_settings_with_recovery(directories.config, *inputs.clock);
    auto store = std::make_shared<SettingsStore>(directories.config, std::move(load.settings), load.first_run);
    const Settings snapshot = settings_snapshot(*store);

    auto log = init_logging(directories.logs, snapshot.advanced.log_level, snapshot.advanced.redact_paths, inputs.clock,
                            early.get(), inputs.errors_fd);
    if (early && (!log || !log->active()))
        write_early_log_to(*early, errors, snapshot.advanced.log_level, snapshot.advanced.redact_paths);
    if (!log) {
        errors << "initializing rolling file appender failed: " << failure_text(log.error()) << '\n';
        return core::fail(std::move(log).error());
    }
    if (const auto& failure = log->file_failure())
        errors << "Tervane: the daily log cannot be opened (" << failure_text(*failure)
               << "); logging to standard error instead." << '\n';
    install_panic_hook(directories.logs, inputs.clock);

    log_start_line(directories);
    log_migration_report(migration);
    if (load.report) log_settings_recovered(*load.report);

    return Startup{directories, std::move(store), std::move(load.report), pending_launch_request(inputs.arguments),
                   std::move(log).value()};
}

}  // namespace tervane::desktop
