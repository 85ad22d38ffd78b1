#pragma once
// The normal start up to the application state: the folders, the settings (recovered and
// written back), the daily log and the panic log, the start line and the launch request.
// Whatever builds the application state (the desktop start, the invoke tool) starts here.

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch/thread_spawner.hpp"
#include "entry/launch_request.hpp"
#include "logging/init_logging.hpp"
#include "nearby/nearby_overrides.hpp"
#include "settings/settings_file.hpp"
#include "settings/settings_store.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::desktop {

// The log target of the start-up's own lines.
inline constexpr std::string_view kAppLogTarget = "tervane_desktop_lib";

// What the start reads from the process; tests hand in their own.
struct StartupInputs {
    // The command line without the program path.
    std::vector<std::string> arguments;
    const core::Environment* environment = &core::process_environment();
    // The folder of the running executable (the root of portable mode), none when unknown.
    std::optional<std::filesystem::path> executable_folder;
    std::shared_ptr<const core::Clock> clock = core::system_clock();
    // Where the start-up reports what stops or hinders it.
    std::ostream* errors = &std::cerr;
    // The same stream as a descriptor: the log's lines go there when its folder cannot take them.
    int errors_fd = STDERR_FILENO;
    // How the run starts its threads; empty: real threads.
    ThreadSpawner spawn_thread;
    // How file operations reach files; empty: the Linux body. Only the test tools put in theirs.
    std::shared_ptr<ops::FileSystem> operation_file_system;
    // The tools' TERVANE_TEST_NEARBY; the product never sets it.
    std::optional<NearbyOverrides> nearby_overrides;
};

// The inputs of this process: its environment, executable folder, clock and standard error.
StartupInputs process_startup_inputs(std::vector<std::string> arguments);

// What the start-up built, for the application state to take over.
struct Startup {
    core::AppDirectories directories;
    std::shared_ptr<SettingsStore> settings;
    // Present when the settings load had to recover.
    std::optional<SettingsLoadReport> settings_report;
    // Kept only when the command line names a path or asks for the settings page.
    std::optional<LaunchRequest> pending_launch;
    // Held for the life of the process: releasing it writes out the queued lines and ends file logging.
    LogGuard log;
};

// Runs the steps in their fixed order. A daily log that cannot be opened is reported to
// `inputs.errors` and the log goes to standard error. Fails only when the log's writer thread
// cannot be started; the failure has then been written to `inputs.errors`, and the process
// should end with kPanicExitCode.
core::Result<Startup> start_up(const StartupInputs& inputs);

}  // namespace tervane::desktop
