#pragma once
// Where the program and the shell helper swap their files: $XDG_RUNTIME_DIR/tervane-shell-helper,
// the user's own folder of mode 0700, else a folder made with mkdtemp for this process. A shared
// folder would let another user swap a request or forge an answer, so a folder of another owner
// or another mode is refused rather than used.

#include <filesystem>
#include <optional>
#include <string_view>

#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kShellHelperFolderName = "tervane-shell-helper";

// The runtime folder's exchange folder; none without XDG_RUNTIME_DIR.
std::optional<std::filesystem::path> runtime_shell_helper_folder(const core::Environment& environment);

struct ExchangeFolder {
    std::filesystem::path path;
    core::UniqueFd fd;
};

// Makes the folder (mode 0700) unless it is there, then opens it without following a link; a
// non-folder, a folder of another user or of another mode is refused. Without `folder`, this
// process's own mkdtemp folder in the temporary folder, made the first time.
core::Result<ExchangeFolder> open_shell_helper_folder(const std::optional<std::filesystem::path>& folder);

}  // namespace tervane::desktop
