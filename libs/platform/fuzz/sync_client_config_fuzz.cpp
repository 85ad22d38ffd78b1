// The sync clients' files the cloud detection reads: Dropbox's info.json, the Nextcloud and
// ownCloud configurations, and rclone.conf. Each folder found is non-blank and found once.
#include <set>

#include "tervane/platform/cloud_detection.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace platform = tervane::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = tervane::testing::fuzz_text(data, size);
    for (const auto& [name, path] : platform::dropbox_accounts(text))
        tervane::testing::fuzz_require(!path.empty() && (name == "personal" || name == "business" || name == "team"),
                                       "a kept account has a path and a known name");
    const auto folders = platform::sync_client_folders(text);
    tervane::testing::fuzz_require(std::set<std::string>(folders.begin(), folders.end()).size() == folders.size(),
                                   "each folder once");
    (void)platform::rclone_remote_types(text);
    return 0;
}
