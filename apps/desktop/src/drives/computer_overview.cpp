/*
 * Gathers the whole answer for the Computer page in one synchronous pass. The standard folders are
 * corrected from the user's XDG settings, the drives are read from the platform, and the hidden
 * cloud roots are filtered out. The calls run on the calling thread, so a caller that must not
 * wait has to move the work elsewhere.
 */
#include "drives/computer_overview.hpp"

#include <string_view>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/standard_location_json.hpp"
#include "tervane/core/xdg_user_dirs.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kPortableNote =
    "Portable devices (MTP) are opened in the system file manager in this release; full device browsing is "
    "deferred to Phase 14.07.";
constexpr std::string_view kPortableFallback = "Open in system file manager";

// The user-dirs.dirs key of each standard folder but home.
struct UserDirKey {
    std::string_view id;
    std::string_view key;
};
// The id and the key are not always the same word: the folder "downloads" is looked up as
// DOWNLOAD.
constexpr UserDirKey kUserDirKeys[] = {
    {"desktop"sv, "DESKTOP"sv},   {"documents"sv, "DOCUMENTS"sv}, {"downloads"sv, "DOWNLOAD"sv},
    {"pictures"sv, "PICTURES"sv}, {"music"sv, "MUSIC"sv},         {"videos"sv, "VIDEOS"sv},
};

}  // namespace

std::vector<core::StandardLocation> overview_folders(const core::Environment& environment) {
    std::vector<core::StandardLocation> folders = core::standard_locations(environment);
    // A folder keeps the path from standard_locations when its id is not in the table, as with
    // home, or when its key gives no configured folder.
    for (core::StandardLocation& folder : folders)
        for (const UserDirKey& entry : kUserDirKeys)
            if (folder.id == entry.id)
                if (const auto configured = core::xdg_user_dir(environment, entry.key))
                    folder.path = configured->string();
    return folders;
}

ComputerOverview build_computer_overview(platform::PlatformBridge& platform, const core::Environment& environment,
                                         const std::vector<platform::CloudRoot>& cloud_roots) {
    ComputerOverview out;
    out.platform = platform.platform_name();
    // Needs the platform name set just above; every name other than exactly "windows" gives
    // "Computer".
    out.title = out.platform == "windows" ? "This PC" : "Computer";
    out.folders = overview_folders(environment);
    out.drives = platform.list_drives();
    for (const platform::CloudRoot& root : cloud_roots)
        if (!root.hidden) out.cloud_roots.push_back(root);
    // Only the texts are filled in: deferred keeps its default of true and items stays empty.
    out.portable_devices.note = std::string(kPortableNote);
    out.portable_devices.fallback_label = std::string(kPortableFallback);
    return out;
}

}  // namespace tervane::desktop

// The codecs of the records declared in computer_overview.hpp, compiled here once.
namespace tervane::core::json {
// These match the extern template lines in the header; a record declared extern there without its
// line here would fail to link.
template struct Codec<desktop::PortableDeviceItem>;
template struct Codec<desktop::PortableDevicesBlock>;
template struct Codec<desktop::ComputerOverview>;
}  // namespace tervane::core::json
