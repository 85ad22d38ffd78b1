// The small bridges to the desktop's own user interface on Linux: the file manager's
// Properties and its view of an item (org.freedesktop.FileManager1), and sharing through the
// desktop portal's email composer. Linux has no shell verbs and no default-apps page: those
// answer as a platform without them once the item is known to be there.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "linux_file_manager.hpp"
#include "linux_launch_rules.hpp"
#include "session_bus.hpp"
#include "tervane/platform/gio_external_opener.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::platform {
namespace {

constexpr std::string_view kItemNotFound = "The item could not be found.";
constexpr std::string_view kSharedItemMissing = "The selected item no longer exists.";
constexpr std::string_view kNothingToShare = "Select at least one item to share.";
constexpr std::string_view kShortcutNotFound = "The shortcut could not be found.";
constexpr std::string_view kShareMethod = "portal-email";
constexpr std::string_view kShareOpened = "Opened the desktop's email composer with the selection attached.";
constexpr std::string_view kSharePartly = "Opened the desktop's email composer with the first 16 items attached.";
// The message bus refuses a message with more descriptors than this, and drops the sender's
// connection with it.
constexpr std::size_t kMaxAttachments = 16;
constexpr int kBusTimeoutMs = 3000;

std::string bus_failure(const BusReply& reply) {
    return reply.error_text.empty() ? reply.error_name : reply.error_text;
}

// A portal without the email interface is no portal for sharing.
bool portal_lacks_email(const BusReply& reply) {
    // No answer at all counts as lacking, as do the three bus errors for an unknown object,
    // interface or method; any other error is reported by share_items as a failure of sharing.
    return !reply.reached() || reply.error_name == "org.freedesktop.DBus.Error.UnknownMethod" ||
           reply.error_name == "org.freedesktop.DBus.Error.UnknownInterface" ||
           reply.error_name == "org.freedesktop.DBus.Error.UnknownObject";
}

}  // namespace

core::Result<void> LinuxPlatform::open_native_properties(const Path& path, const std::optional<std::string>& page,
                                                         WindowHandle owner) {
    if (!item_exists(path)) return core::fail(located_error(core::ErrorCode::NotFound, kItemNotFound, path));
    // BarePlatform gives the answer when no other file manager runs, so the bus call below is made
    // just when something is there to take it.
    if (!other_file_manager_runs()) return BarePlatform::open_native_properties(path, page, owner);
    const BusReply reply = ask_file_manager("ShowItemProperties", item_launch_uri(path));
    if (reply.value) return {};
    return core::fail(located_error(core::ErrorCode::Internal,
                                    "The file manager could not open Properties: " + bus_failure(reply), path));
}

core::Result<void> LinuxPlatform::open_windows_shell_verb(const Path& path, std::string_view verb, WindowHandle owner) {
    if (!item_exists(path)) return core::fail(located_error(core::ErrorCode::NotFound, kItemNotFound, path));
    return BarePlatform::open_windows_shell_verb(path, verb, owner);
}

core::Result<ShareResult> LinuxPlatform::share_items(const Paths& paths, WindowHandle owner) {
    if (paths.empty()) return core::fail(core::ErrorCode::InvalidInput, kNothingToShare);
    // All paths are checked, including those past the attachment limit, so a missing seventeenth
    // item stops the share before anything is opened.
    for (const auto& path : paths)
        if (!item_exists(path)) return core::fail(located_error(core::ErrorCode::NotFound, kSharedItemMissing, path));
    GUnixFDList* fds = g_unix_fd_list_new();
    GVariantBuilder handles;
    g_variant_builder_init(&handles, G_VARIANT_TYPE("ah"));
    // Stops at 16: with 20 items the first 16 are attached and the result uses the partial
    // wording, while exactly 16 gets the full one.
    for (std::size_t i = 0; i < std::min(paths.size(), kMaxAttachments); ++i) {
        const int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            // An unfinished builder must be cleared by hand, and dropping the list closes the
            // duplicates gathered so far.
            g_variant_builder_clear(&handles);
            g_object_unref(fds);
            return core::fail(located_error(core::ErrorCode::NotFound, kSharedItemMissing, paths[i]));
        }
        // The list keeps its own duplicate, so the opened descriptor can be closed right away. The
        // handle is the position in the list, 0 for the first item, and the message refers to
        // files by it.
        const gint handle = g_unix_fd_list_append(fds, fd, nullptr);
        ::close(fd);
        g_variant_builder_add(&handles, "h", handle);
    }
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    // Ending the handles builder turns it into a value which the options take over, and
    // g_variant_new below does the same with the options, so neither builder is cleared on this
    // path.
    g_variant_builder_add(&options, "{sv}", "attachment_fds", g_variant_builder_end(&handles));
    const BusReply reply = call_session_bus_with_fds(
        {"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Email",
         "ComposeEmail", kBusTimeoutMs},
        g_variant_new("(sa{sv})", "", &options), fds, G_VARIANT_TYPE("(o)"));
    g_object_unref(fds);
    // Success means that the portal took the request and returned its handle, not that a message
    // was sent.
    if (reply.value)
        return ShareResult{true, std::string(kShareMethod),
                           std::string(paths.size() > kMaxAttachments ? kSharePartly : kShareOpened)};
    if (portal_lacks_email(reply)) return BarePlatform::share_items(paths, owner);
    return core::fail(located_error(core::ErrorCode::Internal,
                                    "The desktop could not open sharing (" + bus_failure(reply) + ").", paths.front()));
}

core::Result<void> LinuxPlatform::open_shortcut_location(const Path& target) {
    if (!item_exists(target)) return core::fail(located_error(core::ErrorCode::NotFound, kShortcutNotFound, target));
    // ShowItems shows the item selected in its folder. If no other manager runs or the call fails,
    // the folder itself is opened instead, without reporting the failed call.
    if (other_file_manager_runs() && ask_file_manager("ShowItems", item_launch_uri(target)).value) return {};
    // A bare name has an empty parent, so the target itself is passed; /home/a/x.txt gives
    // /home/a.
    return open_system_file_manager(target.parent_path().empty() ? target : target.parent_path());
}

}  // namespace tervane::platform
