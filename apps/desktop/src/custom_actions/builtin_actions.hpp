#pragma once
// The work of the built-in actions: finding the editor and starting it on the selection, the
// folder a terminal opens in, and the SHA-256 of the selected files.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "custom_actions/custom_action_records.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/platform/program_launcher.hpp"

namespace tervane::desktop {

// TERVANE_VSCODE when it names an existing file that is not a folder, else an executable `code`
// on PATH.
std::optional<std::filesystem::path> find_vscode_cli(const core::Environment& environment);

// The editor started directly with each path as one argument.
core::Result<void> launch_editor(platform::ProgramLauncher& launcher, const std::filesystem::path& editor,
                                 const std::vector<std::string>& paths);

// The single selected folder, else the parent of the first path, else the first path itself.
std::string terminal_folder(const std::string& first, std::size_t count);

// Reads each selected regular file through SHA-256; folders and other items that are not regular
// files (a FIFO would block the read for good) are skipped. Nothing hashed: INVALID_INPUT.
core::Result<std::vector<ActionFileHash>> run_checksum_action(ops::FileSystem& file_system,
                                                              const std::vector<std::string>& paths);

// A start that failed because the program is not there (or, for a bare name, not allowed):
// NOT_FOUND "The action program could not be found: <program>"; any other failure as it came.
core::TervaneError action_program_not_found(const std::string& program, core::TervaneError error);

}  // namespace tervane::desktop
