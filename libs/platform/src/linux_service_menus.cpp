// Native context menus on Linux: the desktop's service menus, read from kio/servicemenus of the
// data folders with GKeyFile, matched to the items' GIO content types, and run through the
// program launcher with an argument vector, never a shell.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <algorithm>
#include <map>
#include <memory>

#include "gio_launch.hpp"
#include "gtk_library.hpp"
#include "linux_icon_theme.hpp"
#include "linux_launch_rules.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/platform/service_menus.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kServiceMenuFolder = "kio/servicemenus";
constexpr const char* kEntryGroup = "Desktop Entry";
constexpr std::string_view kActionGroupPrefix = "Desktop Action ";
constexpr int kVerbIconSize = 16;
constexpr std::size_t kMaxHandlers = 64;
constexpr std::string_view kPngDataUrlPrefix = "data:image/png;base64,";

constexpr std::string_view kBothGiven = "Pass either selected paths or a background folder, not both.";
constexpr std::string_view kNoneGiven = "At least one path or a background folder is required.";
constexpr std::string_view kItemGone = "The selected item no longer exists.";
constexpr std::string_view kNoBackground = "The background folder does not exist.";
constexpr std::string_view kSeveralFolders = "Multi-selection shell menus require items from one folder.";
constexpr std::string_view kNoLongerAvailable = "The shell menu command is no longer available.";
constexpr std::string_view kCommandDisabled = "The shell menu command is disabled.";
constexpr std::string_view kUnreadableCommand = "The service menu command could not be read.";

struct KeyFileFree {
    void operator()(GKeyFile* keys) const { g_key_file_unref(keys); }
};
struct TextFree {
    void operator()(gchar* text) const { g_free(text); }
};
struct TextListFree {
    void operator()(gchar** list) const { g_strfreev(list); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;
using Text = std::unique_ptr<gchar, TextFree>;
using TextList = std::unique_ptr<gchar*, TextListFree>;

// Takes ownership of the text and frees it. Null, which GKeyFile returns for a missing key,
// becomes an empty string, so callers test for empty alone.
std::string text_of(gchar* raw) {
    const Text owned(raw);
    return owned ? std::string(owned.get()) : std::string();
}

// Empty items are dropped: a value of a;;b gives a and b. A missing key gives an empty list.
std::vector<std::string> list_of(GKeyFile* keys, const char* group, const char* key) {
    const TextList list(g_key_file_get_string_list(keys, group, key, nullptr, nullptr));
    std::vector<std::string> out;
    for (gchar** item = list.get(); item != nullptr && *item != nullptr; ++item)
        if (**item != '\0') out.emplace_back(*item);
    return out;
}

// A service menu is a few lines; anything far larger is not one.
constexpr std::size_t kMaxServiceMenuBytes = std::size_t{1} << 20;

// Two layers can be empty: the read itself fails, or the file is over the size limit and the inner
// optional has no value. Either way the menu is left out without an error.
std::optional<ServiceMenuEntry> read_entry(const std::string& desktop_id, const fs::path& file) {
    auto text = core::read_regular_file_within(file, kMaxServiceMenuBytes);
    if (!text) return std::nullopt;
    const std::optional<std::string>& within = *text;
    if (!within) return std::nullopt;
    return parse_service_menu(*within, desktop_id, file);
}

// Each desktop id once, the first data folder's file winning, in byte order of the ids.
std::vector<ServiceMenuEntry> read_service_menus(const core::Environment& environment) {
    // Keyed by file name, and emplace leaves an existing key alone. The choice is made before any
    // file is read, so a winning file that cannot be parsed still hides one of the same name in a
    // later folder.
    std::map<std::string, fs::path> files;
    for (const auto& folder : core::xdg_data_folders(environment)) {
        std::error_code failed;
        for (const auto& item : fs::directory_iterator(folder / kServiceMenuFolder, failed)) {
            const fs::path& path = item.path();
            std::error_code kind_failed;
            if (path.extension() == ".desktop" && item.is_regular_file(kind_failed))
                files.emplace(path.filename().string(), path);
        }
    }
    std::vector<ServiceMenuEntry> entries;
    for (const auto& [id, file] : files)
        if (auto entry = read_entry(id, file)) entries.push_back(std::move(*entry));
    return entries;
}

// A folder is given inode/directory whatever content type GIO reports; another item of unknown
// type is treated as plain binary data. Nothing comes back when the item cannot be queried, which
// read_selection turns into NotFound.
std::optional<ServiceMenuItem> item_of(const fs::path& path) {
    const GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    const GObjectPtr<GFileInfo> info(
        g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE "," G_FILE_ATTRIBUTE_STANDARD_TYPE,
                          G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    if (!info) return std::nullopt;
    const bool folder = g_file_info_get_file_type(info.get()) == G_FILE_TYPE_DIRECTORY;
    const char* type = g_file_info_get_content_type(info.get());
    return ServiceMenuItem{folder ? "inode/directory" : (type ? type : "application/octet-stream"), folder};
}

struct Selection {
    std::vector<fs::path> paths;  // the background folder alone for its menu
    std::vector<ServiceMenuItem> items;
};

// Exactly one of paths and background must be given. Both forms end in the same shape, with
// items[i] describing paths[i], so a background menu is handled later as a selection of one
// folder.
core::Result<Selection> read_selection(const PlatformBridge::Paths& paths, const std::optional<fs::path>& background) {
    if (!paths.empty() && background) return core::fail(core::ErrorCode::InvalidInput, kBothGiven);
    if (paths.empty() && !background) return core::fail(core::ErrorCode::InvalidInput, kNoneGiven);
    Selection selection;
    if (background) {
        const auto item = item_of(*background);
        if (!item || !item->folder)
            return core::fail(located_error(core::ErrorCode::NotFound, kNoBackground, *background));
        selection.paths = {*background};
        selection.items = {*item};
        return selection;
    }
    for (const auto& path : paths) {
        const auto item = item_of(path);
        if (!item) return core::fail(located_error(core::ErrorCode::NotFound, kItemGone, path));
        selection.items.push_back(*item);
    }
    const fs::path folder = paths.front().lexically_normal().parent_path();
    for (const auto& path : paths)
        if (path.lexically_normal().parent_path() != folder)
            return core::fail(core::ErrorCode::ProviderUnsupported, kSeveralFolders);
    selection.paths = paths;
    return selection;
}

bool content_type_is_a(const std::string& type, const std::string& ancestor) {
    return g_content_type_is_a(type.c_str(), ancestor.c_str()) != FALSE;
}

// Gives the icon as inline PNG text. An icon that is missing, unreadable or cannot be encoded is
// no value rather than an error. An absolute path is read as a file, and other text is looked up
// as a name in the icon theme.
std::optional<std::string> icon_data_url(const ServiceMenuAction& action) {
    if (action.icon.empty()) return std::nullopt;
    GObjectPtr<GdkPixbuf> pixbuf;
    const fs::path file(action.icon);
    if (file.is_absolute()) {
        // Only a regular file is read: a pipe named like an icon would block the menu.
        std::error_code failed;
        if (!fs::is_regular_file(file, failed)) return std::nullopt;
        pixbuf.reset(gdk_pixbuf_new_from_file_at_size(file.c_str(), kVerbIconSize, kVerbIconSize, nullptr));
    } else {
        // The lock covers both getting the shared theme and loading from it; the encoding below
        // runs without it.
        const std::lock_guard lock(icon_theme_mutex());
        pixbuf.reset(gtk().gtk_icon_theme_load_icon(shared_icon_theme(), action.icon.c_str(), kVerbIconSize,
                                                    GTK_ICON_LOOKUP_FORCE_SIZE, nullptr));
    }
    if (!pixbuf) return std::nullopt;
    gchar* bytes = nullptr;
    gsize size = 0;
    // The first null is the unused error slot and the second ends the list of save options, so
    // both are needed.
    if (!gdk_pixbuf_save_to_buffer(pixbuf.get(), &bytes, &size, "png", nullptr, nullptr)) return std::nullopt;
    const Text png(bytes);
    const Text encoded(g_base64_encode(reinterpret_cast<const guchar*>(png.get()), size));
    return std::string(kPngDataUrlPrefix) + encoded.get();
}

struct ReadMenu {
    std::vector<ServiceMenuEntry> entries;
    ServiceMenuTree tree;
};

// The entries stay with the tree: its commands point into them.
std::unique_ptr<ReadMenu> read_menu(const Selection& selection, const core::Environment& environment) {
    auto menu = std::make_unique<ReadMenu>();
    menu->entries = read_service_menus(environment);
    // Pointers into menu->entries are taken here, so that vector must be complete by now: growing
    // it later could move the entries and leave the tree's commands dangling.
    std::vector<const ServiceMenuEntry*> applying;
    for (const auto& entry : menu->entries)
        if (service_menu_applies(entry, selection.items, content_type_is_a)) applying.push_back(&entry);
    menu->tree = service_menu_tree(applying, icon_data_url);
    return menu;
}

}  // namespace

// Returns nothing for text that is no key file or whose Type is not Service. MimeType, the submenu
// title and the actions may be missing, and names are taken in the user's language where the file
// has a translation.
std::optional<ServiceMenuEntry> parse_service_menu(std::string_view text, std::string desktop_id, fs::path file) {
    const KeyFile keys(g_key_file_new());
    if (!g_key_file_load_from_data(keys.get(), text.data(), text.size(), G_KEY_FILE_NONE, nullptr)) return std::nullopt;
    if (text_of(g_key_file_get_string(keys.get(), kEntryGroup, "Type", nullptr)) != "Service") return std::nullopt;
    ServiceMenuEntry entry{
        std::move(desktop_id), std::move(file), list_of(keys.get(), kEntryGroup, "MimeType"), std::nullopt, {}};
    if (auto submenu = text_of(
            g_key_file_get_locale_string(keys.get(), kEntryGroup, "X-KDE-Submenu", nullptr, nullptr));
        !submenu.empty())
        entry.submenu = std::move(submenu);
    // Actions are kept in the order of the Actions key. A name such as open is looked up in the
    // group Desktop Action open; if that group is missing, its texts come back empty and the
    // action is dropped below.
    for (const auto& name : list_of(keys.get(), kEntryGroup, "Actions")) {
        if (name == kServiceMenuSeparator) {
            // A separator is added without looking for a group, as it would otherwise fail the
            // name and command test.
            entry.actions.emplace_back().separator = true;
            continue;
        }
        const std::string group = std::string(kActionGroupPrefix) + name;
        ServiceMenuAction action{
            text_of(g_key_file_get_locale_string(keys.get(), group.c_str(), "Name", nullptr, nullptr)),
            text_of(g_key_file_get_string(keys.get(), group.c_str(), "Icon", nullptr)),
            text_of(g_key_file_get_string(keys.get(), group.c_str(), "Exec", nullptr)),
            false,
        };
        // An action without a name or a command is not one the menu can offer.
        if (!action.name.empty() && !action.exec.empty()) entry.actions.push_back(std::move(action));
    }
    return entry;
}

// Splits the Exec text into words by shell quoting rules before the items are put in, so a path
// with spaces or quotes is not itself parsed. For example, tool "a b" %f gives the three words
// tool, a b and %f.
core::Result<std::vector<ProgramLaunch>> service_menu_launches(const ServiceMenuAction& action,
                                                               const std::vector<fs::path>& items,
                                                               const fs::path& entry_file) {
    gint count = 0;
    gchar** words = nullptr;
    GError* raw = nullptr;
    if (!g_shell_parse_argv(action.exec.c_str(), &count, &words, &raw)) {
        std::string why = raw ? raw->message : "";
        g_clear_error(&raw);
        return core::fail(core::with_code(core::new_tervane_error(core::ErrorCode::Internal, kUnreadableCommand), why));
    }
    const TextList owned(words);
    return expand_service_exec(std::vector<std::string>(words, words + count), items, action, entry_file);
}

core::Result<std::vector<ShellVerb>> LinuxPlatform::list_context_menu(const Paths& paths,
                                                                      const std::optional<Path>& background,
                                                                      WindowHandle) {
    TRY(const auto selection, read_selection(paths, background));
    // The temporary menu lives until the end of the statement, long enough for its verbs to be
    // moved out. Nothing is kept for a later invoke.
    return std::move(read_menu(selection, environment_)->tree.verbs);
}

core::Result<void> LinuxPlatform::invoke_context_menu(const Paths& paths, const std::optional<Path>& background,
                                                      std::uint32_t command_id, WindowHandle) {
    TRY(const auto selection, read_selection(paths, background));
    // The tree is built again from the files and the current selection, so the id is looked up in
    // what applies now. menu has to stay alive to the end, since command->action and
    // command->entry point into it.
    const auto menu = read_menu(selection, environment_);
    const ShellVerb* verb = find_verb_by_id(menu->tree.verbs, command_id);
    const auto command = std::ranges::find(menu->tree.commands, command_id, &ServiceMenuCommand::id);
    if (verb == nullptr || command == menu->tree.commands.end())
        return core::fail(core::ErrorCode::InvalidInput, kNoLongerAvailable);
    if (verb->disabled) return core::fail(core::ErrorCode::InvalidInput, kCommandDisabled);
    TRY(const auto launches, service_menu_launches(*command->action, selection.paths, command->entry->file));
    // Launches run in order and the first failure ends the call; programs already started are not
    // stopped.
    for (const auto& launch : launches) TRY_VOID(launcher_->launch(launch));
    return {};
}

// The selection is ignored: the list names the readable service menus as id=path, whether or not
// they apply, up to 64 in id order.
std::vector<std::string> LinuxPlatform::context_menu_handlers(const Paths&, const std::optional<Path>&) {
    std::vector<std::string> out;
    for (const auto& entry : read_service_menus(environment_)) {
        if (out.size() == kMaxHandlers) break;
        out.push_back(entry.desktop_id + "=" + entry.file.string());
    }
    return out;
}

}  // namespace tervane::platform
