#pragma once
// Leaving the program: an HTTPS link to an allowed host opened in the user's browser, and the logs
// folder opened in the file manager. What may be opened is decided here; opening is the
// platform's, behind an interface so tests never start a browser.

#include <filesystem>
#include <string_view>

#include "tervane/core/app_directories.hpp"
#include "tervane/core/error.hpp"

namespace tervane::desktop {

inline constexpr std::size_t kExternalLinkMaxBytes = 2048;

class ExternalOpener {
public:
    virtual ~ExternalOpener() = default;
    // Hands a link to the system's handler for links.
    virtual core::Result<void> open_url(std::string_view url) = 0;
    // Opens an item with its default handler (a folder in the file manager).
    virtual core::Result<void> open_with_default_app(const std::filesystem::path& path) = 0;
};

// Nothing when the link may be opened, else INVALID_INPUT with the reason.
core::Result<void> check_external_link(std::string_view url);

// Synchronous: opens the link as received once it passes the check.
core::Result<void> open_external_url(ExternalOpener& opener, std::string_view url);

// Synchronous: creates the application folders again if they are gone (errors located at the logs
// folder), then opens the logs folder.
core::Result<void> open_logs_folder(ExternalOpener& opener, const core::AppDirectories& directories);

}  // namespace tervane::desktop
