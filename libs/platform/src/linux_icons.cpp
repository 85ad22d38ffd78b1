// The desktop's icon of an item: its GIO icon (from the content type) looked up in GTK's icon
// theme at the asked size, the user's theme first and hicolor behind it. No display is needed.

#include <gio/gio.h>
#include <sys/stat.h>
#include "gtk_library.hpp"

#include <algorithm>
#include <memory>

#include "linux_icon_theme.hpp"
#include "linux_launch_rules.hpp"
#include "pixbuf_image.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::platform {
namespace {

constexpr std::uint32_t kMinIcon = 16;
constexpr std::uint32_t kMaxIcon = 512;
constexpr std::string_view kNoIcon = "The desktop could not produce an icon for this item.";

// Lets a unique_ptr own a GObject reference, so the early returns in extract_icon release whatever
// they had already obtained.
template <class T>
struct GObjectUnref {
    void operator()(T* object) const {
        if (object) g_object_unref(object);
    }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

// The user's icon theme as GNOME records it, read only when its schema is installed (asking for
// a missing schema aborts).
std::optional<std::string> desktop_icon_theme() {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    if (!source) return std::nullopt;
    // TRUE searches the parent schema sources too. The result is a reference owned here, dropped
    // once the key has been checked.
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
    if (!schema) return std::nullopt;
    // The schema alone is not enough: GSettings also aborts when asked for a key its schema lacks.
    const bool has_key = g_settings_schema_has_key(schema, "icon-theme");
    g_settings_schema_unref(schema);
    if (!has_key) return std::nullopt;
    const GObjectPtr<GSettings> settings(g_settings_new("org.gnome.desktop.interface"));
    gchar* name = g_settings_get_string(settings.get(), "icon-theme");
    std::optional<std::string> theme;
    if (name && *name) theme = name;
    g_free(name);
    return theme;
}

}  // namespace

std::mutex& icon_theme_mutex() {
    static std::mutex mutex;
    return mutex;
}

// Callers hold icon_theme_mutex() for this call and for as long as they use the result. The theme
// name is read once, on the first call, so a theme changed later in the desktop is not picked up
// while the process runs.
GtkIconTheme* shared_icon_theme() {
    static GtkIconTheme* theme = [] {
        GtkIconTheme* made = gtk().gtk_icon_theme_new();
        if (const auto name = desktop_icon_theme()) gtk().gtk_icon_theme_set_custom_theme(made, name->c_str());
        return made;
    }();
    return theme;
}

core::Result<ShellIcon> LinuxPlatform::extract_icon(const Path& path, std::uint32_t size) {
    struct stat info{};
    // lstat does not follow a final link, so a dangling link still counts as present here.
    if (::lstat(path.c_str(), &info) != 0)
        return core::fail(located_error(core::ErrorCode::NotFound, "The item could not be found.", path));
    const auto no_icon = [&] { return core::fail(located_error(core::ErrorCode::Internal, kNoIcon, path)); };
    // Sizes outside the range are moved to its nearest end: 8 becomes 16, 4096 becomes 512, and 48
    // stays 48.
    const int edge = static_cast<int>(std::clamp(size, kMinIcon, kMaxIcon));
    const GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    const GObjectPtr<GFileInfo> file_info(
        g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_ICON, G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    // The icon is borrowed from file_info, so it is not unreferenced here and file_info has to
    // outlive the lookup.
    GIcon* gicon = file_info ? g_file_info_get_icon(file_info.get()) : nullptr;
    if (!gicon) return no_icon();
    // Taken before icon_info and pixbuf are declared: locals are destroyed in reverse order, so
    // both GTK results are converted and released while the lock is still held.
    const std::lock_guard lock(icon_theme_mutex());
    GtkIconInfo* found = gtk().gtk_icon_theme_lookup_by_gicon(shared_icon_theme(), gicon, edge,
                                                              GTK_ICON_LOOKUP_FORCE_SIZE);
    if (!found) return no_icon();
    const GObjectPtr<GtkIconInfo> icon_info(found);
    const GObjectPtr<GdkPixbuf> pixbuf(gtk().gtk_icon_info_load_icon(icon_info.get(), nullptr));
    if (!pixbuf) return no_icon();
    return shell_image_of(pixbuf.get(), "shell-icon");
}

}  // namespace tervane::platform
