#pragma once
// Leaving the program: an HTTPS link to an allowed host opened in the user's browser, and the logs
// folder opened in the file manager. What may be opened is decided here; opening is the
// platform's opener.

#include <cstddef>
#include <string_view>

#include "tervane/core/app_directories.hpp"
#include "tervane/core/error.hpp"
#include "tervane/platform/external_opener.hpp"

namespace tervane::desktop {

inline constexpr std::size_t kExternalLinkMaxBytes = 2048;

// Nothing when the link may be opened, else INVALID_INPUT with the reason.
core::Result<void> check_external_link(std::string_view url);

// Synchronous: opens the link as received once it passes the check.
core::Result<void> open_external_url(platform::ExternalOpener& opener, const std::string& url);

// Synchronous: creates the application folders again if they are gone (errors located at the logs
// folder), then opens the logs folder.
core::Result<void> open_logs_folder(platform::ExternalOpener& opener, const core::AppDirectories& directories);

}  // namespace tervane::desktop
