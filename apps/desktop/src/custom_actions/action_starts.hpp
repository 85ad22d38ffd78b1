#pragma once
// Starting the launches of one user action through the program launcher: the program found, the
// working folder checked, the TERVANE_* variables added, and with openTerminal the program run
// inside the terminal the terminal rules pick.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/action_launch.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/platform/launch_records.hpp"
#include "tervane/platform/program_launcher.hpp"

namespace tervane::desktop {

// A path when the text holds "/", else the first executable regular file of that name in the
// program's own folder, then on PATH (never the current folder). None when nothing is found.
std::optional<std::filesystem::path> find_action_program(const std::string& program,
                                                         const core::Environment& environment);

struct ActionStartOptions {
    bool open_terminal = false;
    // The terminals of the desktop and the user's override, for open_terminal.
    std::vector<platform::TerminalInfo> terminals;
    std::string terminal_override;  // trimmed; empty for the first terminal found
};

// Starts each launch in order and releases it; the first failure ends the run (the processes
// already started keep running). The number started.
core::Result<std::uint64_t> run_action_command(platform::ProgramLauncher& launcher,
                                               const core::Environment& environment,
                                               const std::vector<core::ActionLaunch>& launches,
                                               const ActionStartOptions& options);

}  // namespace tervane::desktop
