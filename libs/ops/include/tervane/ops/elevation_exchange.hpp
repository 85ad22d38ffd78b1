#pragma once
// The program's side of the exchange folder: $XDG_RUNTIME_DIR/tervane-elevated, else
// tervane-elevated-<uid> in the temporary folder. It is the user's own, mode 0700, and never a
// link, because the helper runs as administrator on what it finds there.

#include <filesystem>
#include <string_view>

#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::ops {

inline constexpr std::string_view kExchangeFolderName = "tervane-elevated";

std::filesystem::path exchange_folder_path(const core::Environment& environment);

// Creates the folder (with its parents) or takes the one there, setting its mode to 0700; a
// link, a non-folder or a folder of another user is refused. The answer is the opened folder.
core::Result<core::UniqueFd> open_exchange_folder(const std::filesystem::path& folder);

// A new file of mode 0600 in the folder; a name that is taken fails.
core::Result<void> write_exchange_file(int folder, std::string_view name, std::string_view content);

// Failures are ignored: either file may be gone already.
void remove_exchange_files(const std::filesystem::path& spec, const std::filesystem::path& log);

}  // namespace tervane::ops
