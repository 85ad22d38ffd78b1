#pragma once
// The quoting of one command-line argument and the program path written into registrations.

#include <filesystem>
#include <string>
#include <string_view>

#include "tervane/core/environment.hpp"

namespace tervane::core {

// Unchanged when not empty and free of double quotes and white space (Unicode White_Space);
// otherwise between double quotes, each inner quote written as \". Backslashes stay single.
std::string quote_command_arg(std::string_view text);

// $APPIMAGE when set and not empty (the bundle, not the file mounted from it), else the
// running executable, else the bare name "tervane".
std::filesystem::path desktop_launcher_exe_path(const Environment& environment = process_environment());

}  // namespace tervane::core
