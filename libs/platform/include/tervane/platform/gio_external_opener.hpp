#pragma once
// The Linux opener: the desktop's default handlers, reached through GIO.

#include <filesystem>
#include <string>
#include <string_view>

#include "tervane/platform/external_opener.hpp"

namespace tervane::platform {

// The address an item is handed over as: file:// and its absolute path, escaped.
std::string item_launch_uri(const std::filesystem::path& path);

class GioExternalOpener final : public ExternalOpener {
public:
    // INTERNAL "The system could not open the link." with GIO's reason as detail.
    core::Result<void> open_url(std::string_view url) override;
    // NOT_FOUND "The item could not be found." when the item (links followed) is not there;
    // INTERNAL when no handler takes it. Both located at the path.
    core::Result<void> open_with_default_app(const std::filesystem::path& path) override;
};

}  // namespace tervane::platform
