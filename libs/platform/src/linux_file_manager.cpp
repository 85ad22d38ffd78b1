// The system file manager on Linux: the desktop's FileManager1 service, else the handler of
// folders, never this program.

#include "linux_file_manager.hpp"
#include "gio_launch.hpp"
#include "linux_launch_rules.hpp"
#include "session_bus.hpp"
#include "tervane/platform/gio_external_opener.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::platform {
namespace {

// Opens a folder, or shows an item in its folder, in a file manager other than this program. The
// FileManager1 service on the session bus is asked first; when it gives no answer, folder_handler
// picks an installed program that takes folders and start_folder_handler launches it with the
// address. The bus helpers are shared with other platform code, which uses them for the Properties
// dialog and to see whether another file manager is running.
constexpr std::string_view kFolderNotFound = "The folder could not be found.";
constexpr std::string_view kNoFileManager = "No system file manager was found.";
constexpr std::string_view kFileManagerNotStarted = "The system file manager could not be started.";
constexpr int kFileManagerTimeoutMs = 3000;
constexpr const char* kFileManagerName = "org.freedesktop.FileManager1";

struct GListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

// ShowFolders for a folder, ShowItems for anything else (its folder opens with it selected).
bool show_through_service(const std::string& uri, bool is_folder) {
    // Any reply counts as shown. No reply, whether from an error or a timeout, makes the caller
    // try the folder handler.
    return ask_file_manager(is_folder ? "ShowFolders" : "ShowItems", uri).value != nullptr;
}

GObjectPtr<GAppInfo> folder_handler() {
    GObjectPtr<GAppInfo> fallback(g_app_info_get_default_for_type("inode/directory", FALSE));
    // The default may be this program itself; handing the folder to it would bring the request
    // straight back.
    if (fallback && !is_own_entry(fallback.get())) return fallback;
    const std::unique_ptr<GList, GListFree> all(g_app_info_get_all_for_type("inode/directory"));
    // The list drops its reference to each program when it is freed, so the chosen one needs a
    // reference of its own.
    for (GList* node = all.get(); node != nullptr; node = node->next)
        if (!is_own_entry(G_APP_INFO(node->data))) return GObjectPtr<GAppInfo>(G_APP_INFO(g_object_ref(node->data)));
    return nullptr;
}

core::Result<void> start_folder_handler(GAppInfo* handler, const std::string& uri, std::string_view not_started) {
    // No reason means the program started. An empty reason is still a failure, only without a
    // detail to add.
    if (auto reason = launch_desktop_app(handler, {uri})) {
        auto error = core::new_tervane_error(core::ErrorCode::Internal, not_started);
        return core::fail(reason->empty() ? error : core::with_code(std::move(error), *reason));
    }
    return {};
}

}  // namespace

BusReply ask_file_manager(const char* method, const std::string& uri) {
    // The array ends in null because "^as" finds its length that way.
    const char* uris[] = {uri.c_str(), nullptr};
    return call_session_bus(
        {kFileManagerName, "/org/freedesktop/FileManager1", kFileManagerName, method, kFileManagerTimeoutMs},
        g_variant_new("(^ass)", uris, ""), nullptr);
}

// Asking the name's owner starts no service and never reaches this program's own connection.
bool other_file_manager_runs() {
    const BusReply owner = call_session_bus({"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                             "GetNameOwner", kFileManagerTimeoutMs},
                                            g_variant_new("(s)", kFileManagerName), G_VARIANT_TYPE("(s)"));
    // The bus answers with an error when nobody owns the name, so no value means that no file
    // manager runs.
    if (!owner.value) return false;
    const gchar* name = nullptr;
    g_variant_get(owner.value.get(), "(&s)", &name);
    GDBusConnection* own = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // Unique names such as ":1.42" identify connections, so equal names mean this program holds
    // the service itself. Without a connection of its own it cannot be the owner.
    const bool other = own == nullptr || g_strcmp0(g_dbus_connection_get_unique_name(own), name) != 0;
    if (own) g_object_unref(own);
    return other;
}

core::Result<void> LinuxPlatform::open_system_file_manager(const std::optional<Path>& path) {
    // No path means the root folder. The status below follows links, so a link to a folder is
    // treated as a folder.
    const Path item = path ? *path : Path("/");
    std::error_code failed;
    const auto status = std::filesystem::status(item, failed);
    if (failed || !std::filesystem::exists(status))
        return core::fail(located_error(core::ErrorCode::NotFound, kFolderNotFound, item));
    const bool is_folder = std::filesystem::is_directory(status);
    if (show_through_service(item_launch_uri(item), is_folder)) return {};
    const auto handler = folder_handler();
    if (!handler) return core::fail(core::ErrorCode::ProviderUnsupported, kNoFileManager);
    // A launched handler is given only a folder to open and cannot select an item: for
    // /data/notes.txt it gets /data.
    const Path folder = is_folder ? item : item.parent_path();
    return start_folder_handler(handler.get(), item_launch_uri(folder), kFileManagerNotStarted);
}

core::Result<void> show_address_in_file_manager(const std::string& uri, std::string_view not_started) {
    // The address is taken as a folder without a look at the disk, so it need not be a local path.
    if (show_through_service(uri, true)) return {};
    const auto handler = folder_handler();
    if (!handler) return core::fail(core::ErrorCode::Internal, not_started);
    return start_folder_handler(handler.get(), uri, not_started);
}

}  // namespace tervane::platform
