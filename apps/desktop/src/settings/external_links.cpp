#include "settings/external_links.hpp"

#include <algorithm>
#include <array>

#include "settings/settings_file.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/text_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kHttpsScheme = "https://";
constexpr std::string_view kHttpsPort = "443";

// The code host of the repository, the public sites the interface links to, and the web pages of
// the cloud providers whose roots offer "Open web". No product site, maker page or contact
// address is published, so none is listed.
constexpr std::array<std::string_view, 13> kExternalLinkHosts = {
    "github.com",          "www.github.com", "7-zip.org",        "www.7-zip.org",         "libreoffice.org",
    "www.libreoffice.org", "ffmpeg.org",     "www.ffmpeg.org",   "code.visualstudio.com", "onedrive.live.com",
    "www.dropbox.com",     "www.icloud.com", "drive.google.com",
};

core::Unexpected<core::TervaneError> refuse(std::string_view message) {
    return core::fail(core::ErrorCode::InvalidInput, message);
}

// Controls, the space and every other white space character, anywhere in the link.
bool has_link_space(std::string_view url) {
    return core::has_control_char(url) || core::contains_unicode_white_space(url);
}

}  // namespace

core::Result<void> check_external_link(std::string_view url) {
    constexpr std::string_view kNotValid = "The link is not valid.";
    // White space at either end is refused with the rest of the white space.
    if (url.size() > kExternalLinkMaxBytes || !core::is_valid_utf8(url) || has_link_space(url))
        return refuse(kNotValid);
    if (!url.starts_with(kHttpsScheme)) return refuse("Only HTTPS links can be opened.");

    const std::string_view rest = url.substr(kHttpsScheme.size());
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos) return refuse(kNotValid);

    std::string_view host = authority;
    if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        if (authority.substr(colon + 1) != kHttpsPort)
            return refuse("External links must use the standard HTTPS port.");
        host = authority.substr(0, colon);
    }
    const std::string lowered = core::ascii_lower(host);
    if (std::find(kExternalLinkHosts.begin(), kExternalLinkHosts.end(), lowered) == kExternalLinkHosts.end())
        return core::fail(core::with_code(
            core::new_tervane_error(core::ErrorCode::InvalidInput, "This link host is not on the allowed list."),
            "host=" + lowered));
    return {};
}

core::Result<void> open_external_url(platform::ExternalOpener& opener, const std::string& url) {
    TRY_VOID(check_external_link(url));
    if (auto opened = opener.open_url(url); !opened) {
        core::log_warn(kSettingsLogTarget, "could not open external link",
                       {core::log_field("error", core::error_debug_text(opened.error())),
                        core::log_field("url", std::string(url))});
        return opened;
    }
    return {};
}

core::Result<void> open_logs_folder(platform::ExternalOpener& opener, const core::AppDirectories& directories) {
    if (auto created = core::create_app_directories(directories); !created)
        return core::fail(core::error_from_io(created.error(), directories.logs.string()));
    return opener.open_with_default_app(directories.logs);
}

}  // namespace tervane::desktop
