/*
 * Describes the configuration as plain data in two layers: structs with initialised members, then
 * one table per struct that links JSON keys to those members. The Settings record embeds the
 * structs, and the codec follows the tables both when reading and when writing, so a new member
 * needs a table entry to be stored. A default-constructed struct supplies the values for missing
 * keys, and resetting a section replaces its whole struct with such a default. The structs have no
 * behaviour beyond comparison, so acting on a value is left to the code that reads it.
 */
#pragma once
// The sixteen sections of the settings record. Each member's initialiser is its default, and each
// section's field table fixes its JSON keys and their order (the order of the settings text and of
// the positional array form). Readers accept any value of a key's kind; allowed values and ranges
// are the validation's.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_items.hpp"
#include "tervane/core/custom_action.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {

// The sidebar sections: the default order and the set that validation accepts.
inline constexpr std::array<std::string_view, 7> kSidebarSectionIds = {
    "favorites", "quick", "locations", "tags", "smartFolders", "trash", "bookmarks",
};

// The command-bar items: the default list and the set that validation accepts.
inline constexpr std::array<std::string_view, 14> kToolbarItemIds = {
    "new",     "copyPath", "viewMenu", "sortMenu",  "viewSwitcher",   "quickLook",   "sidebar",
    "preview", "details",  "settings", "splitPane", "commandPalette", "batchRename", "powerTools",
};

// Two Windows volume folders, the npm package folder and the Git data folder. The array seeds
// exclusion_patterns, so an edit here reaches fresh records and settings without that key, while a
// list already stored keeps its own entries.
inline constexpr std::array<std::string_view, 4> kDefaultExclusionPatterns = {
    "$RECYCLE.BIN",
    "System Volume Information",
    "node_modules",
    ".git",
};

// Turns the compile-time views into owned strings, as the settings lists must be editable and
// outlive no one else's storage. N is deduced from the array: the four exclusion patterns give a
// new vector of four strings in the same order.
template <std::size_t N>
std::vector<std::string> string_list(const std::array<std::string_view, N>& items) {
    // Selects the vector's range constructor, which builds each string explicitly from its view.
    // That matters because std::string has no implicit conversion from std::string_view.
    return {items.begin(), items.end()};
}

struct GeneralSettings {
    // The three locations are plain strings, while tabs and bookmarks hold a core::LocationRef, so
    // this text must be converted before it can serve as one. They are also independent: changing
    // one leaves the other two as they were.
    std::string default_location = "home";
    std::string new_tab_location = "home";
    std::string new_window_location = "home";
    bool open_folders_in_tabs = true;
    bool restore_session = true;
    bool single_instance = true;
    // Names a key scheme of the interface, not the platform it runs on.
    std::string keyboard_preset = "windows";
    bool single_click_open = false;
    bool spring_loaded_folders = true;
    // In milliseconds, so 600 is 0.6 seconds. It is stored apart from spring_loaded_folders, so
    // turning that flag off does not lose the chosen delay.
    std::uint32_t spring_load_delay_ms = 600;
    bool confirm_trash = true;
    bool confirm_empty_trash = true;
    bool confirm_permanent_delete = true;
    // Convert to milliseconds in 64 bits. 30 days is 2,592,000,000 ms and still fits 32 unsigned
    // bits, but 50 days is 4,320,000,000 ms, past the limit of 4,294,967,295.
    std::uint32_t trash_auto_purge_days = 30;
    bool open_with_chooser_unknown = true;
    // This records progress rather than a preference, yet it belongs to the section, so resetting
    // "general" also puts it back to false.
    bool onboarding_completed = false;
    bool operator==(const GeneralSettings&) const = default;
};

struct AppearanceSettings {
    std::string theme = "system";
    std::string accent = "os";
    std::string density = "comfortable";
    // A single-precision value: 1.0 is exact, but 1.1 is rounded and does not equal the double
    // 1.1. The defaulted comparison below is exact too, and a NaN here would make the record
    // unequal even to itself.
    float font_scale = 1.0f;
    std::string reduced_motion = "system";
    std::string toolbar_labels = "auto";
    bool operator==(const AppearanceSettings&) const = default;
};

struct SidebarSettings {
    bool show_favorites = true;
    bool show_recents = true;
    bool show_home = true;
    bool show_gallery = true;
    bool show_locations = true;
    bool show_tags = true;
    bool show_smart_folders = true;
    bool show_trash = true;
    bool navigation_tree = true;
    bool auto_expand_current = true;
    bool path_bar_enabled = false;
    bool show_wsl = true;
    bool show_drives = true;
    bool show_network = true;
    bool show_cloud = true;
    bool show_status_bar = true;
    bool show_tab_bar = true;
    // Order is part of the value: the same ids in another sequence make two records unequal. The
    // list is separate from the show flags above, and "quick" and "bookmarks" have no flag of the
    // same name, so hiding a section and moving it are different edits.
    std::vector<std::string> section_order = string_list(kSidebarSectionIds);
    bool operator==(const SidebarSettings&) const = default;
};

struct ViewSettings {
    // The shell section has its own active_view, also "details" at the start. Nothing in these
    // records keeps the two in step.
    std::string default_view = "details";
    bool keep_folders_on_top = true;
    // Separate from show_protected_os_files: setting one flag leaves the other unchanged, so code
    // that filters files has to consult both.
    bool show_hidden = false;
    bool show_protected_os_files = false;
    bool show_extensions = true;
    bool warn_extension_change = true;
    bool show_checkboxes = false;
    bool show_item_info = false;
    bool show_icon_previews = true;
    bool always_show_icons = false;
    bool show_thumbnail_overlay = true;
    // The sizes and the spacing start with the same words as ViewPreset, but as separate literals.
    // Changing a default here does not change a new preset, so edit both if they are to stay
    // alike.
    std::string default_icon_size = "medium";
    std::string default_text_size = "medium";
    std::string default_grid_spacing = "normal";
    bool relative_dates = true;
    bool calculate_folder_sizes = false;
    bool show_sync_notifications = true;
    bool operator==(const ViewSettings&) const = default;
};

struct PreviewSettings {
    bool quick_look_enabled = true;
    // In milliseconds, so 3000 is 3 seconds. The type also admits 0, so the range check has to
    // come before a timer takes this value.
    std::uint32_t slideshow_interval_ms = 3000;
    bool autoplay_videos = false;
    // The two office switches are independent and may both be on; the record itself sets no
    // precedence between them.
    bool office_builtin_extraction = true;
    bool office_libreoffice_adapter = false;
    std::string libreoffice_path;
    // Compute the byte count in 64 bits. At 1,048,576 bytes per unit, 512 gives 536,870,912, but
    // 4096 gives exactly 2^32, which wraps to 0 in 32 bits.
    std::uint32_t thumbnail_cache_limit_mb = 512;
    bool operator==(const PreviewSettings&) const = default;
};

struct SearchSettings {
    std::string default_scope = "current-and-subfolders";
    // Starts with no entries although index_locations_enabled starts as true. Switch and list are
    // stored apart, so turning indexing off keeps the chosen locations.
    std::vector<std::string> indexed_locations;
    bool content_indexing = false;
    std::vector<std::string> exclusion_patterns = string_list(kDefaultExclusionPatterns);
    bool keep_recent_searches = true;
    bool index_locations_enabled = true;
    bool battery_aware = false;
    bool operator==(const SearchSettings&) const = default;
};

struct RecentsSettings {
    bool track_recent_files = true;
    bool operator==(const RecentsSettings&) const = default;
};

struct OperationSettings {
    bool background_notifications = false;
    bool os_notifications = false;
    bool preserve_timestamps = true;
    bool verify_copy = false;
    bool operator==(const OperationSettings&) const = default;
};

struct TagsSettings {
    bool portable_sync = false;
    bool operator==(const TagsSettings&) const = default;
};

// These are stored choices. Assigning default_file_manager or shell_verbs_enabled registers
// nothing with the system by itself; other code has to apply the change.
struct IntegrationSettings {
    bool shell_verbs_enabled = true;
    bool default_file_manager = false;
    std::string terminal_override;
    bool taskbar_progress = true;
    bool jump_list = true;
    bool flash_taskbar_on_completion = false;
    bool operator==(const IntegrationSettings&) const = default;
};

struct NearbyTransferSettings {
    bool discoverable = false;
    std::string device_name;
    std::string save_to = "downloads";
    std::vector<std::string> allowed_devices;
    // The id shares the section with the preferences, so resetting "nearbyTransfer" replaces it
    // together with the device name and the list of allowed devices.
    std::string device_id;
    bool operator==(const NearbyTransferSettings&) const = default;
};

struct ActionsSettings {
    bool confirm_external_actions = true;
    // User data inside a section: resetting "actions" removes every custom action as well as
    // turning the confirmation back on.
    std::vector<core::CustomActionDefinition> custom_actions;
    bool operator==(const ActionsSettings&) const = default;
};

struct AdvancedSettings {
    // Held as text rather than an enumeration, so the compiler cannot catch a misspelt level in
    // code that assigns or compares it.
    std::string log_level = "info";
    bool redact_paths = false;
    bool debug_overlay = false;
    bool operator==(const AdvancedSettings&) const = default;
};

struct UpdateSettings {
    std::string channel = "stable";
    bool auto_check = true;
    bool auto_download = true;
    bool update_checks_enabled = true;
    // No release source is configured by default, so nothing is fetched until the user names one.
    std::string repository;
    // An empty optional means no check is recorded and differs from a stored 0, so test for a
    // value before doing arithmetic. Signed 64 bits leave room for large millisecond counts; 32
    // unsigned bits would wrap after about 49.7 days.
    std::optional<std::int64_t> last_checked_ms;
    bool operator==(const UpdateSettings&) const = default;
};

struct ShellSettings {
    // The widths are kept apart from the collapsed and open flags, so closing a pane or collapsing
    // the sidebar does not lose its size.
    std::uint32_t sidebar_width = 260;
    bool sidebar_collapsed = false;
    std::uint32_t preview_pane_width = 320;
    std::uint32_t details_pane_width = 300;
    bool preview_pane_open = false;
    bool details_pane_open = false;
    std::string active_view = "details";
    // All fourteen ids in array order. As with the sidebar order, rearranging the items makes the
    // record compare unequal.
    std::vector<std::string> toolbar_items = string_list(kToolbarItemIds);
    bool operator==(const ShellSettings&) const = default;
};

// Apart from the icon theme this section is made of user-created lists. Resetting "extras"
// therefore empties the key overrides, workspaces, bookmarks and presets in one step.
struct ExtrasSettings {
    std::string icon_theme = "system";
    std::vector<KeybindingOverride> keybindings;
    std::vector<WorkspaceDefinition> workspaces;
    std::vector<BookmarkDefinition> bookmarks;
    std::vector<ViewPreset> view_presets;
    bool operator==(const ExtrasSettings&) const = default;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

// Each table refers to members by pointer, so renaming a C++ member breaks the build here, while
// the JSON key is a separate string that stays as it is.
template <>
struct Fields<desktop::GeneralSettings> {
    using T = desktop::GeneralSettings;
    // Names the record type, not its place in the JSON: the key "general" comes from the root
    // table of Settings.
    static constexpr std::string_view name = "GeneralSettings";
    // Renaming a key turns the old one into an unknown key, which readers skip, so a user's stored
    // value would fall back to the default. Inserting an entry in the middle shifts the later
    // positions of the array form.
    static constexpr auto list = std::tuple{
        field("defaultLocation", &T::default_location),
        field("newTabLocation", &T::new_tab_location),
        field("newWindowLocation", &T::new_window_location),
        field("openFoldersInTabs", &T::open_folders_in_tabs),
        field("restoreSession", &T::restore_session),
        field("singleInstance", &T::single_instance),
        field("keyboardPreset", &T::keyboard_preset),
        field("singleClickOpen", &T::single_click_open),
        field("springLoadedFolders", &T::spring_loaded_folders),
        field("springLoadDelayMs", &T::spring_load_delay_ms),
        field("confirmTrash", &T::confirm_trash),
        field("confirmEmptyTrash", &T::confirm_empty_trash),
        field("confirmPermanentDelete", &T::confirm_permanent_delete),
        field("trashAutoPurgeDays", &T::trash_auto_purge_days),
        field("openWithChooserUnknown", &T::open_with_chooser_unknown),
        field("onboardingCompleted", &T::onboarding_completed),
    };
};
// Stops including sources from instantiating this codec themselves; they link to the instantiation
// in settings_sections.cpp.
extern template struct Codec<desktop::GeneralSettings>;

template <>
struct Fields<desktop::AppearanceSettings> {
    using T = desktop::AppearanceSettings;
    static constexpr std::string_view name = "AppearanceSettings";
    static constexpr auto list = std::tuple{
        field("theme", &T::theme),
        field("accent", &T::accent),
        field("density", &T::density),
        field("fontScale", &T::font_scale),
        field("reducedMotion", &T::reduced_motion),
        field("toolbarLabels", &T::toolbar_labels),
    };
};
extern template struct Codec<desktop::AppearanceSettings>;

template <>
struct Fields<desktop::SidebarSettings> {
    using T = desktop::SidebarSettings;
    static constexpr std::string_view name = "SidebarSettings";
    static constexpr auto list = std::tuple{
        field("showFavorites", &T::show_favorites),
        field("showRecents", &T::show_recents),
        field("showHome", &T::show_home),
        field("showGallery", &T::show_gallery),
        field("showLocations", &T::show_locations),
        field("showTags", &T::show_tags),
        field("showSmartFolders", &T::show_smart_folders),
        field("showTrash", &T::show_trash),
        field("navigationTree", &T::navigation_tree),
        field("autoExpandCurrent", &T::auto_expand_current),
        field("pathBarEnabled", &T::path_bar_enabled),
        field("showWsl", &T::show_wsl),
        field("showDrives", &T::show_drives),
        field("showNetwork", &T::show_network),
        field("showCloud", &T::show_cloud),
        field("showStatusBar", &T::show_status_bar),
        field("showTabBar", &T::show_tab_bar),
        field("sectionOrder", &T::section_order),
    };
};
extern template struct Codec<desktop::SidebarSettings>;

template <>
struct Fields<desktop::ViewSettings> {
    using T = desktop::ViewSettings;
    static constexpr std::string_view name = "ViewSettings";
    static constexpr auto list = std::tuple{
        field("defaultView", &T::default_view),
        field("keepFoldersOnTop", &T::keep_folders_on_top),
        field("showHidden", &T::show_hidden),
        field("showProtectedOsFiles", &T::show_protected_os_files),
        field("showExtensions", &T::show_extensions),
        field("warnExtensionChange", &T::warn_extension_change),
        field("showCheckboxes", &T::show_checkboxes),
        field("showItemInfo", &T::show_item_info),
        field("showIconPreviews", &T::show_icon_previews),
        field("alwaysShowIcons", &T::always_show_icons),
        field("showThumbnailOverlay", &T::show_thumbnail_overlay),
        field("defaultIconSize", &T::default_icon_size),
        field("defaultTextSize", &T::default_text_size),
        field("defaultGridSpacing", &T::default_grid_spacing),
        field("relativeDates", &T::relative_dates),
        field("calculateFolderSizes", &T::calculate_folder_sizes),
        field("showSyncNotifications", &T::show_sync_notifications),
    };
};
extern template struct Codec<desktop::ViewSettings>;

template <>
struct Fields<desktop::PreviewSettings> {
    using T = desktop::PreviewSettings;
    static constexpr std::string_view name = "PreviewSettings";
    // The keys write "Libreoffice" with a small second "o", following the member names. A key
    // spelt "libreOfficePath" would be a different key.
    static constexpr auto list = std::tuple{
        field("quickLookEnabled", &T::quick_look_enabled),
        field("slideshowIntervalMs", &T::slideshow_interval_ms),
        field("autoplayVideos", &T::autoplay_videos),
        field("officeBuiltinExtraction", &T::office_builtin_extraction),
        field("officeLibreofficeAdapter", &T::office_libreoffice_adapter),
        field("libreofficePath", &T::libreoffice_path),
        field("thumbnailCacheLimitMb", &T::thumbnail_cache_limit_mb),
    };
};
extern template struct Codec<desktop::PreviewSettings>;

template <>
struct Fields<desktop::SearchSettings> {
    using T = desktop::SearchSettings;
    static constexpr std::string_view name = "SearchSettings";
    static constexpr auto list = std::tuple{
        field("defaultScope", &T::default_scope),
        field("indexedLocations", &T::indexed_locations),
        field("contentIndexing", &T::content_indexing),
        field("exclusionPatterns", &T::exclusion_patterns),
        field("keepRecentSearches", &T::keep_recent_searches),
        field("indexLocationsEnabled", &T::index_locations_enabled),
        field("batteryAware", &T::battery_aware),
    };
};
extern template struct Codec<desktop::SearchSettings>;

template <>
struct Fields<desktop::RecentsSettings> {
    using T = desktop::RecentsSettings;
    static constexpr std::string_view name = "RecentsSettings";
    // Even with a single entry the section stays an object under its root key, so another switch
    // can be added without changing the root layout.
    static constexpr auto list = std::tuple{
        field("trackRecentFiles", &T::track_recent_files),
    };
};
extern template struct Codec<desktop::RecentsSettings>;

template <>
struct Fields<desktop::OperationSettings> {
    using T = desktop::OperationSettings;
    static constexpr std::string_view name = "OperationSettings";
    static constexpr auto list = std::tuple{
        field("backgroundNotifications", &T::background_notifications),
        field("osNotifications", &T::os_notifications),
        field("preserveTimestamps", &T::preserve_timestamps),
        field("verifyCopy", &T::verify_copy),
    };
};
extern template struct Codec<desktop::OperationSettings>;

template <>
struct Fields<desktop::TagsSettings> {
    using T = desktop::TagsSettings;
    static constexpr std::string_view name = "TagsSettings";
    static constexpr auto list = std::tuple{
        field("portableSync", &T::portable_sync),
    };
};
extern template struct Codec<desktop::TagsSettings>;

template <>
struct Fields<desktop::IntegrationSettings> {
    using T = desktop::IntegrationSettings;
    static constexpr std::string_view name = "IntegrationSettings";
    static constexpr auto list = std::tuple{
        field("shellVerbsEnabled", &T::shell_verbs_enabled),
        field("defaultFileManager", &T::default_file_manager),
        field("terminalOverride", &T::terminal_override),
        field("taskbarProgress", &T::taskbar_progress),
        field("jumpList", &T::jump_list),
        field("flashTaskbarOnCompletion", &T::flash_taskbar_on_completion),
    };
};
extern template struct Codec<desktop::IntegrationSettings>;

template <>
struct Fields<desktop::NearbyTransferSettings> {
    using T = desktop::NearbyTransferSettings;
    static constexpr std::string_view name = "NearbyTransferSettings";
    // Device name, allowed devices and id go through the same table as the preferences, so they
    // appear in each JSON form of the settings, an export included.
    static constexpr auto list = std::tuple{
        field("discoverable", &T::discoverable),
        field("deviceName", &T::device_name),
        field("saveTo", &T::save_to),
        field("allowedDevices", &T::allowed_devices),
        field("deviceId", &T::device_id),
    };
};
extern template struct Codec<desktop::NearbyTransferSettings>;

template <>
struct Fields<desktop::ActionsSettings> {
    using T = desktop::ActionsSettings;
    static constexpr std::string_view name = "ActionsSettings";
    // The elements of customActions are core records, coded through their own table rather than
    // one in this header.
    static constexpr auto list = std::tuple{
        field("confirmExternalActions", &T::confirm_external_actions),
        field("customActions", &T::custom_actions),
    };
};
extern template struct Codec<desktop::ActionsSettings>;

template <>
struct Fields<desktop::AdvancedSettings> {
    using T = desktop::AdvancedSettings;
    static constexpr std::string_view name = "AdvancedSettings";
    static constexpr auto list = std::tuple{
        field("logLevel", &T::log_level),
        field("redactPaths", &T::redact_paths),
        field("debugOverlay", &T::debug_overlay),
    };
};
extern template struct Codec<desktop::AdvancedSettings>;

template <>
struct Fields<desktop::UpdateSettings> {
    using T = desktop::UpdateSettings;
    static constexpr std::string_view name = "UpdateSettings";
    // Here lastCheckedMs has no omit_empty mark, unlike viewMode in a workspace tab, so an empty
    // optional is not left out of the written section.
    static constexpr auto list = std::tuple{
        field("channel", &T::channel),
        field("autoCheck", &T::auto_check),
        field("autoDownload", &T::auto_download),
        field("updateChecksEnabled", &T::update_checks_enabled),
        field("repository", &T::repository),
        field("lastCheckedMs", &T::last_checked_ms),
    };
};
extern template struct Codec<desktop::UpdateSettings>;

template <>
struct Fields<desktop::ShellSettings> {
    using T = desktop::ShellSettings;
    static constexpr std::string_view name = "ShellSettings";
    static constexpr auto list = std::tuple{
        field("sidebarWidth", &T::sidebar_width),
        field("sidebarCollapsed", &T::sidebar_collapsed),
        field("previewPaneWidth", &T::preview_pane_width),
        field("detailsPaneWidth", &T::details_pane_width),
        field("previewPaneOpen", &T::preview_pane_open),
        field("detailsPaneOpen", &T::details_pane_open),
        field("activeView", &T::active_view),
        field("toolbarItems", &T::toolbar_items),
    };
};
extern template struct Codec<desktop::ShellSettings>;

template <>
struct Fields<desktop::ExtrasSettings> {
    using T = desktop::ExtrasSettings;
    static constexpr std::string_view name = "ExtrasSettings";
    // Four of the five entries are lists of records from settings_items.hpp. Their tables are
    // already declared by that include, as they must be before the codec of this section is
    // instantiated.
    static constexpr auto list = std::tuple{
        field("iconTheme", &T::icon_theme), field("keybindings", &T::keybindings),  field("workspaces", &T::workspaces),
        field("bookmarks", &T::bookmarks),  field("viewPresets", &T::view_presets),
    };
};
extern template struct Codec<desktop::ExtrasSettings>;

}  // namespace tervane::core::json
