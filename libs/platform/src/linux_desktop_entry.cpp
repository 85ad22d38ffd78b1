// The launcher entry in the user's applications folder with its icon in the hicolor theme, and
// the documents GTK's recent manager records, read from its bookmark file without a display.

#include <gio/gio.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "linux_launch_rules.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/platform/desktop_entry.hpp"
#include "tervane/platform/executable_search.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

// Writes, reports and removes a desktop entry and its icon below the user's XDG data directory,
// and lists recent documents from the bookmark file in that same directory. Both file paths come
// from places_of, so status, install and uninstall agree on where to look. Install and uninstall
// change the files, refresh the type cache of the applications folder, and end by asking
// get_desktop_entry_status, so their answer is read back from disk. Nothing is cached between
// calls. The GLib objects in the recent list are owned by unique_ptr with the small deleters
// below.
constexpr std::string_view kNoExecutable = "The Tervane executable could not be found.";
constexpr std::string_view kNoDataFolder = "The user's data folder is not known (HOME is not set).";
constexpr std::string_view kDatabaseTool = "update-desktop-database";
constexpr std::string_view kRecentFile = "recently-used.xbel";
constexpr std::size_t kMaxRecentDocuments = 100;
// Refreshing the folder's type cache is quick; a stuck tool must not hold up the page.
constexpr std::chrono::seconds kDatabaseToolLimit{10};

struct Places {
    fs::path entry;
    fs::path icon;
};

// Without a data directory there is no place for either file. Status then reports not installed,
// install fails, and uninstall answers with an empty status, as there is nothing to remove.
std::optional<Places> places_of(const core::Environment& environment) {
    const auto data = core::xdg_base_directory(core::XdgBaseDirectory::data, environment);
    if (!data) return std::nullopt;
    return Places{*data / "applications" / kDesktopEntryName,
                  *data / "icons/hicolor/scalable/apps" / (std::string(kDesktopIconName) + ".svg")};
}

// The error_code overload keeps a missing or unreadable path from throwing; it simply counts as no
// file. Links are followed, so a link to a regular file counts and a dangling one does not.
bool is_file(const fs::path& path) {
    std::error_code failed;
    return fs::is_regular_file(path, failed);
}

// Programs that list applications read the folder's cache; without the tool they scan it.
void refresh_desktop_database(const fs::path& folder, const core::Environment& environment) {
    const auto tool = find_executable_in_path(kDatabaseTool, environment);
    // The tool is optional, and its outcome is dropped further down: a failed refresh does not
    // turn a finished install or uninstall into an error.
    if (!tool) return;
    core::ProcessSpec spec;
    spec.arguments = {tool->string(), folder.string()};
    spec.environment = core::chosen_environment(environment, {"PATH", "HOME", "LANG"});
    spec.time_limit = kDatabaseToolLimit;
    (void)core::run_process(spec);
}

struct BookmarksFree {
    void operator()(GBookmarkFile* bookmarks) const { g_bookmark_file_free(bookmarks); }
};
// Frees the strings and the array that holds them, so text needed later must be copied out first.
struct StrvFree {
    void operator()(gchar** list) const { g_strfreev(list); }
};
struct TextFree {
    void operator()(gchar* text) const { g_free(text); }
};

// The microseconds are the fraction within the second, not a total: 1700000000 s with 250999 µs
// gives 1700000000250. The time is only borrowed and is not released here.
std::optional<std::int64_t> epoch_ms(GDateTime* time) {
    if (time == nullptr) return std::nullopt;
    return g_date_time_to_unix(time) * 1000 + g_date_time_get_microsecond(time) / 1000;
}

// The application that used the item last.
std::optional<std::string> newest_application(GBookmarkFile* bookmarks, const char* uri) {
    const std::unique_ptr<gchar*, StrvFree> names(g_bookmark_file_get_applications(bookmarks, uri, nullptr, nullptr));
    std::optional<std::string> newest;
    gint64 newest_stamp = 0;
    for (gchar** name = names.get(); name != nullptr && *name != nullptr; ++name) {
        GDateTime* stamp = nullptr;
        if (!g_bookmark_file_get_application_info(bookmarks, uri, *name, nullptr, nullptr, &stamp, nullptr)) continue;
        // An application without a time stamp counts as 0, so it can win only while no later one
        // is found.
        const gint64 at = stamp ? g_date_time_to_unix(stamp) : 0;
        // The first application that can be read is taken whatever its stamp, and a tie keeps the
        // earlier one: stamps 0, 50, 50 choose the second.
        if (!newest || at > newest_stamp) {
            newest = *name;
            newest_stamp = at;
        }
    }
    return newest;
}

}  // namespace

DesktopEntryStatus LinuxPlatform::get_desktop_entry_status() {
    const auto places = places_of(environment_);
    // The entry alone decides whether it is installed; a missing icon just leaves icon_path unset.
    if (!places || !is_file(places->entry)) return {};
    DesktopEntryStatus status{true, places->entry.string(), "Tervane", std::nullopt};
    if (is_file(places->icon)) status.icon_path = places->icon.string();
    return status;
}

core::Result<DesktopEntryStatus> LinuxPlatform::install_desktop_entry(const Path& executable) {
    if (!item_exists(executable))
        return core::fail(located_error(core::ErrorCode::NotFound, kNoExecutable, executable));
    const auto places = places_of(environment_);
    if (!places) return core::fail(core::ErrorCode::NotFound, kNoDataFolder);
    // Only standard folders that exist now are handed to the entry text; a folder created later
    // needs another install to appear.
    std::vector<core::StandardLocation> folders;
    for (auto& location : core::standard_locations(environment_)) {
        std::error_code failed;
        if (!location.path.empty() && fs::is_directory(location.path, failed)) folders.push_back(std::move(location));
    }
    // Both parent folders are made before either file is written, so a folder that cannot be
    // created leaves no new entry or icon behind.
    for (const auto& file : {places->icon, places->entry}) {
        std::error_code failed;
        fs::create_directories(file.parent_path(), failed);
        if (failed)
            return core::fail(core::error_from_io(core::io_error_from_std(failed), file.parent_path().string()));
    }
    // The icon goes first: if writing the entry then fails on a first install, status still says
    // not installed instead of showing an entry without its icon.
    TRY_VOID(core::write_file_atomically(places->icon, desktop_icon_svg()));
    TRY_VOID(core::write_file_atomically(places->entry, desktop_entry_text(executable.string(), folders)));
    refresh_desktop_database(places->entry.parent_path(), environment_);
    return get_desktop_entry_status();
}

core::Result<DesktopEntryStatus> LinuxPlatform::uninstall_desktop_entry() {
    const auto places = places_of(environment_);
    if (!places) return DesktopEntryStatus{};
    for (const auto& file : {places->entry, places->icon}) {
        std::error_code failed;
        // Removing a file that is not there sets no error, so uninstalling twice succeeds.
        fs::remove(file, failed);
        if (failed) return core::fail(core::error_from_io(core::io_error_from_std(failed), file.string()));
    }
    refresh_desktop_database(places->entry.parent_path(), environment_);
    return get_desktop_entry_status();
}

std::vector<RecentDocument> LinuxPlatform::list_recent_documents() {
    const auto data = core::xdg_base_directory(core::XdgBaseDirectory::data, environment_);
    if (!data) return {};
    const std::unique_ptr<GBookmarkFile, BookmarksFree> bookmarks(g_bookmark_file_new());
    // A bookmark file that is missing or cannot be parsed gives an empty list, not an error.
    if (!g_bookmark_file_load_from_file(bookmarks.get(), (*data / kRecentFile).c_str(), nullptr)) return {};
    gsize count = 0;
    const std::unique_ptr<gchar*, StrvFree> uris(g_bookmark_file_get_uris(bookmarks.get(), &count));
    std::vector<RecentDocument> out;
    for (gsize i = 0; i < count; ++i) {
        const char* uri = uris.get()[i];
        // Local files only: a web address or another scheme has no path to open.
        const std::unique_ptr<gchar, TextFree> path(g_filename_from_uri(uri, nullptr, nullptr));
        if (!path || !item_exists(path.get())) continue;
        const std::unique_ptr<gchar, TextFree> mime(g_bookmark_file_get_mime_type(bookmarks.get(), uri, nullptr));
        // The display name is valid UTF-8 even when the file name is not; the path beside it keeps
        // the raw bytes needed to open the file.
        const std::unique_ptr<gchar, TextFree> name(g_filename_display_basename(path.get()));
        out.push_back({path.get(), name ? name.get() : "", mime ? mime.get() : "application/octet-stream",
                       epoch_ms(g_bookmark_file_get_modified_date_time(bookmarks.get(), uri, nullptr)),
                       newest_application(bookmarks.get(), uri)});
    }
    // Items without a modification time count as 0 and sink below dated ones; equal times keep the
    // order of the bookmark file.
    std::ranges::stable_sort(out, [](const RecentDocument& a, const RecentDocument& b) {
        return a.modified_ms.value_or(0) > b.modified_ms.value_or(0);
    });
    // Cut only after sorting, so the newest items are the ones that stay.
    if (out.size() > kMaxRecentDocuments) out.resize(kMaxRecentDocuments);
    return out;
}

}  // namespace tervane::platform
