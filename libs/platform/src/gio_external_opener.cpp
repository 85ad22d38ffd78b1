/*
 * Opens links and local items with the desktop's default handler through GIO. Both paths end in
 * launch_default_for_uri: a link is passed on as given, while an item is first checked for
 * existence and turned into a file address. A failure carries a fixed message for the user, with
 * GIO's reason attached when there is one, and for items the path as well.
 */
#include "tervane/platform/gio_external_opener.hpp"

#include <gio/gio.h>

#include <memory>
#include <optional>

#include "tervane/core/file_uri.hpp"

namespace tervane::platform {
namespace {

constexpr std::string_view kItemNotFound = "The item could not be found.";
constexpr std::string_view kItemNotOpened =
    "The system could not open the item. No app is associated with this file type — choose Open with… or set a "
    "default app.";
constexpr std::string_view kLinkNotOpened = "The system could not open the link.";

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

// Hands the address to its default handler (no launch context: no window to tie it to). The
// handler's own reason on failure.
std::optional<std::string> launch_default_for_uri(const std::string& uri) {
    GError* raw = nullptr;
    if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) return std::nullopt;
    const std::unique_ptr<GError, GErrorFree> error(raw);
    // No value means success here, so a failure without a message has to come back as an empty
    // string.
    return error ? std::string(error->message) : std::string();
}

core::TervaneError launch_error(std::string_view message, const std::string& reason) {
    auto error = core::new_tervane_error(core::ErrorCode::Internal, message);
    return reason.empty() ? error : core::with_code(std::move(error), reason);
}

}  // namespace

std::string item_launch_uri(const std::filesystem::path& path) {
    std::error_code ignored;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ignored);
    // A file address needs an absolute path, so a relative one is resolved against the current
    // folder; if that fails, the path is used as it was given.
    return core::path_to_file_uri(absolute.empty() ? path.string() : absolute.string());
}

core::Result<void> GioExternalOpener::open_url(std::string_view url) {
    if (auto reason = launch_default_for_uri(std::string(url)))
        return core::fail(launch_error(kLinkNotOpened, *reason));
    return {};
}

core::Result<void> GioExternalOpener::open_with_default_app(const std::filesystem::path& path) {
    std::error_code failed;
    // status follows links, so a link whose target is gone counts as not found, and so does a path
    // whose status cannot be read.
    if (!std::filesystem::exists(std::filesystem::status(path, failed)) || failed)
        return core::fail(
            core::with_location(core::new_tervane_error(core::ErrorCode::NotFound, kItemNotFound), path.string()));
    if (auto reason = launch_default_for_uri(item_launch_uri(path)))
        return core::fail(core::with_location(launch_error(kItemNotOpened, *reason), path.string()));
    return {};
}

}  // namespace tervane::platform
