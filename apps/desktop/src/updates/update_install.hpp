#pragma once
// `install_update` and `open_store_updates`. The program only installs what it downloaded
// itself, and on Linux it starts no installer: a package manager or the user installs the
// downloaded package, and there is no application store to open.

#include <filesystem>
#include <string>

#include "tervane/core/app_directories.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

// Checks, in order, that the path exists, lies inside the updates folder once links are
// resolved, and names a known installer kind; then answers PROVIDER_UNSUPPORTED.
core::Result<void> install_update(const core::AppDirectories& dirs, const std::string& path);

core::Result<void> open_store_updates();

}  // namespace tervane::desktop
