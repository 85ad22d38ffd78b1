/*
 * Checks a settings record against fixed word lists, numeric ranges, length limits and list rules,
 * and gathers the failures into one text. validate_settings walks the record group by group and
 * feeds a local Checks object, whose result() joins what was collected or returns nothing. Plain
 * fields report independently of one another; the list helpers stop at their first bad entry,
 * except the one for custom actions. Sets of seen keys hold views into the record, so it must not
 * change during the call. The order of the calls is the order of the failure texts.
 */
#include "settings/settings_validation.hpp"

#include <algorithm>
#include <span>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "settings/update_repository_rule.hpp"
#include "tervane/core/custom_action.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/text_rules.hpp"

namespace tervane::desktop {
namespace {

using Words = std::span<const std::string_view>;

// joined() prints a word list in the order written here, so reordering the words changes the
// failure text.
constexpr std::array<std::string_view, 2> kKeyboardPresets = {"windows", "macos-style"};
// Shared by the default, new-tab and new-window locations, so a word added here is accepted for
// the three of them.
constexpr std::array<std::string_view, 4> kLocationIds = {"home", "desktop", "documents", "downloads"};
constexpr std::array<std::string_view, 3> kThemes = {"light", "dark", "system"};
constexpr std::array<std::string_view, 2> kDensities = {"comfortable", "compact"};
constexpr std::array<std::string_view, 3> kReducedMotion = {"system", "reduce", "allow"};
constexpr std::array<std::string_view, 3> kToolbarLabels = {"auto", "always", "never"};
constexpr std::array<std::string_view, 4> kIconSizes = {"small", "medium", "large", "xlarge"};
constexpr std::array<std::string_view, 3> kTextSizes = {"small", "medium", "large"};
constexpr std::array<std::string_view, 3> kGridSpacings = {"compact", "normal", "wide"};
constexpr std::array<std::string_view, 3> kSearchScopes = {"current", "current-and-subfolders", "all-indexed"};
constexpr std::array<std::string_view, 4> kSaveTo = {"downloads", "documents", "desktop", "ask"};
constexpr std::array<std::string_view, 3> kLogLevels = {"error", "info", "debug"};
constexpr std::array<std::string_view, 2> kUpdateChannels = {"stable", "beta"};
constexpr std::array<std::string_view, 3> kIconThemes = {"system", "colorful", "monochrome"};
constexpr std::array<std::string_view, 2> kSortDirections = {"asc", "desc"};

// Inclusive at both ends: {200, 2000} accepts 200 and 2000 and refuses 199 and 2001.
struct Range {
    std::uint32_t min, max;
    bool contains(std::uint32_t v) const { return v >= min && v <= max; }
};
constexpr Range kSpringLoadDelayMs{200, 2000};
// The value is unsigned, so the lower bound 0 refuses nothing and just values above 3650 fail.
constexpr Range kTrashAutoPurgeDays{0, 3650};
constexpr Range kSlideshowIntervalMs{500, 60000};
constexpr Range kThumbnailCacheLimitMb{32, 10240};
constexpr Range kSidebarWidth{180, 520};
// Used for both the preview pane and the details pane; a change here moves both limits.
constexpr Range kPaneWidth{200, 720};
// Both bounds are exact in binary floating point, so a scale of exactly 0.75 or 1.5 passes.
constexpr float kFontScaleMin = 0.75f;
constexpr float kFontScaleMax = 1.5f;

constexpr std::size_t kAccentLength = 7;  // "#rrggbb"
// Limits ending in MaxChars are compared with code points, those ending in MaxBytes with the byte
// length. In UTF-8, 80 times "é" is 160 bytes and still fits a device name, while 51 of them (102
// bytes) are too long for a device id.
constexpr std::size_t kDeviceNameMaxChars = 80;
constexpr std::size_t kDeviceIdMaxBytes = 100;
constexpr std::size_t kKeybindingsMax = 100;
constexpr std::size_t kKeybindingActionMaxBytes = 60;
constexpr std::size_t kKeybindingComboMaxBytes = 80;
constexpr std::size_t kWorkspacesMax = 20;
constexpr std::size_t kWorkspaceIdMaxBytes = 60;
constexpr std::size_t kWorkspaceNameMaxChars = 80;
constexpr std::size_t kWorkspaceTabsMax = 100;
constexpr std::size_t kBookmarksMax = 100;
constexpr std::size_t kListItemIdMaxBytes = 60;
constexpr std::size_t kBookmarkNameMaxChars = 120;
constexpr std::size_t kViewPresetsMax = 30;
constexpr std::size_t kViewPresetNameMaxChars = 80;

// Compares the exact text, without trimming or case folding: "Dark" is not "dark".
bool is_one_of(std::string_view value, Words words) {
    return std::find(words.begin(), words.end(), value) != words.end();
}

std::string joined(Words words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += ", ";
        out += words[i];
    }
    return out;
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The length is tested before front(), which must not be called on an empty text. "#1a2B3c" passes
// in mixed case; the short form "#fff" has 4 bytes and fails.
bool is_valid_accent(std::string_view accent) {
    if (accent == "os") return true;
    return accent.size() == kAccentLength && accent.front() == '#' &&
           std::all_of(accent.begin() + 1, accent.end(), is_hex_digit);
}

// A name that is not blank and has at most `max_chars` characters as written.
bool is_valid_name(std::string_view name, std::size_t max_chars) {
    return !core::is_blank(name) && core::code_point_count(name) <= max_chars;
}

// The keys of a list seen so far, so that a repeat is found in one pass however long the list.
// The views point into the record, which outlives the check.
using SeenKeys = std::unordered_set<std::string_view>;

// A list-item id that is not blank, fits `max_bytes` as written and has not been seen before.
bool is_fresh_id(std::string_view id, std::size_t max_bytes, SeenKeys& seen) {
    // A blank or overlong id returns before the insert, so it is not remembered. Ids are compared
    // as written, which makes "a" and "a " two different ids.
    if (core::is_blank(id) || id.size() > max_bytes) return false;
    // The insert is the duplicate test: `second` is false when the id was already in the set.
    // Calling this twice for one entry would therefore report it as a repeat.
    return seen.insert(id).second;
}

// Collects failure texts in call order. A failing check adds its text and lets the caller go on,
// so one run can report several problems.
class Checks {
public:
    // The text names the field, the allowed words and the refused value; a bad density gives
    // "appearance.density must be one of comfortable, compact (got ...)". The value goes through
    // the JSON quoting because it can be arbitrary text.
    void word(std::string_view key, const std::string& value, Words allowed) {
        if (!is_one_of(value, allowed))
            add(std::string(key) + " must be one of " + joined(allowed) + " (got " + core::json::quoted_text(value) +
                ")");
    }
    // `text` holds two {} for the bounds.
    void range(std::uint32_t value, Range allowed, std::string_view text) {
        // The format text is a parameter, so fmt checks its placeholders at run time and just when
        // a value is refused. A third {} would throw then, not at compile time.
        if (!allowed.contains(value)) add(fmt::format(fmt::runtime(text), allowed.min, allowed.max));
    }
    // `text` is built by the caller even when the check passes, so it must be valid to build for
    // good values too.
    void require(bool passes, std::string text) {
        if (!passes) add(std::move(text));
    }
    void add(std::string text) { failures_.push_back(std::move(text)); }

    // No failures gives nullopt and not an empty string, because callers take the presence of a
    // text as the refusal.
    std::optional<std::string> result() const {
        if (failures_.empty()) return std::nullopt;
        std::string out;
        for (std::size_t i = 0; i < failures_.size(); ++i) {
            if (i > 0) out += kValidationSeparator;
            out += failures_[i];
        }
        return out;
    }

private:
    std::vector<std::string> failures_;
};

// Each entry known and listed once; only the first bad entry is reported.
void check_ordered_ids(Checks& checks, std::string_view key, const std::vector<std::string>& entries, Words allowed,
                       std::string_view what) {
    // An empty list passes and ids left out are not reported. The search for repeats stays short:
    // the loop ends at the first unknown or repeated entry, so it cannot get further than one
    // entry past the number of allowed ids.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        const char* problem = nullptr;
        // Unknown is tested first, so an unknown entry that is also repeated is reported as
        // unknown. The second test looks just at the entries before this one: in {a, b, a} the
        // entry at index 2 is found at index 0 and is the duplicate.
        if (!is_one_of(entry, allowed))
            problem = "Unknown ";
        else if (std::find(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(i), entry) !=
                 entries.begin() + static_cast<std::ptrdiff_t>(i))
            problem = "Duplicate ";
        if (problem) {
            checks.add(std::string(key) + ": " + problem + std::string(what) + ": " + core::json::echoed_text(entry));
            return;
        }
    }
}

void check_custom_actions(Checks& checks, const std::vector<core::CustomActionDefinition>& actions) {
    // An oversized list ends the check here, so its actions are not examined one by one.
    if (actions.size() > core::kMaxCustomActions)
        return checks.add(fmt::format("actions.customActions supports at most {} actions", core::kMaxCustomActions));
    SeenKeys ids;
    for (const core::CustomActionDefinition& action : actions) {
        // Both tests run for each action, and the loop goes on after a failure. One action can add
        // two texts, and three actions sharing an id add two duplicate texts, for the second and
        // the third.
        if (auto problem = validate_custom_action(action)) checks.add("actions.customActions: " + *problem);
        if (!ids.insert(action.id).second)
            checks.add("actions.customActions: duplicate id " + core::json::echoed_text(action.id));
    }
}

// A blank entry is refused here, although the device's own id below may be empty.
bool is_valid_device_id_entry(std::string_view entry) {
    return !core::is_blank(entry) && entry.size() <= kDeviceIdMaxBytes && !core::has_control_char(entry);
}

void check_keybindings(Checks& checks, const std::vector<KeybindingOverride>& items) {
    // Exceeding the limit does not return: the loop still runs, so 101 overrides with one bad
    // action id give two texts.
    if (items.size() > kKeybindingsMax)
        checks.add(fmt::format("extras.keybindings supports at most {} overrides", kKeybindingsMax));
    SeenKeys actions;
    for (const KeybindingOverride& item : items) {
        // The rules apply to the trimmed text, so " copy " and "copy" are the same action and
        // count as a duplicate. The trimmed view still points into the record, which keeps it
        // valid inside the set.
        const std::string_view action = core::trim_blanks(item.action);
        if (action.empty() || action.size() > kKeybindingActionMaxBytes || !core::all_id_chars(action))
            return checks.add("extras.keybindings contains an invalid action id");
        // The action passed the id character test above, so it can go into the text without
        // quoting.
        if (!actions.insert(action).second)
            return checks.add("extras.keybindings contains duplicate action " + std::string(action));
        // The combo is checked for length and control characters; whether it names real keys is
        // not decided here.
        const std::string_view combo = core::trim_blanks(item.combo);
        if (combo.empty() || combo.size() > kKeybindingComboMaxBytes || core::has_control_char(combo))
            return checks.add("extras.keybindings combo for " + std::string(action) + " is invalid");
    }
}

void check_workspaces(Checks& checks, const std::vector<WorkspaceDefinition>& items) {
    if (items.size() > kWorkspacesMax)
        checks.add(fmt::format("extras.workspaces supports at most {} workspaces", kWorkspacesMax));
    SeenKeys ids;
    for (const WorkspaceDefinition& w : items) {
        // Unlike the action ids of keybindings, the id is not trimmed first, so a space around it
        // makes it invalid.
        if (core::is_blank(w.id) || w.id.size() > kWorkspaceIdMaxBytes || !core::all_id_chars(w.id))
            return checks.add("extras.workspaces contains an invalid id");
        if (!ids.insert(w.id).second) return checks.add("extras.workspaces duplicate id " + w.id);
        if (!is_valid_name(w.name, kWorkspaceNameMaxChars))
            return checks.add(fmt::format("extras.workspaces name must be 1..={} characters", kWorkspaceNameMaxChars));
        // This comes before the index test: with no tabs no index could be in range, and the text
        // should name the missing tabs.
        if (w.tabs.empty() || w.tabs.size() > kWorkspaceTabsMax)
            return checks.add(fmt::format("extras.workspaces must contain 1..={} tabs", kWorkspaceTabsMax));
        // The index counts from 0: with 3 tabs, 2 is the last valid value and 3 is refused.
        if (w.active_index >= w.tabs.size()) return checks.add("extras.workspaces activeIndex is out of range");
    }
}

void check_bookmarks(Checks& checks, const std::vector<BookmarkDefinition>& items) {
    if (items.size() > kBookmarksMax)
        checks.add(fmt::format("extras.bookmarks supports at most {} bookmarks", kBookmarksMax));
    SeenKeys ids;
    for (const BookmarkDefinition& item : items) {
        // is_fresh_id returns one answer for both cases, so the text cannot tell an invalid id
        // from a repeated one.
        if (!is_fresh_id(item.id, kListItemIdMaxBytes, ids))
            return checks.add("extras.bookmarks contains an invalid or duplicate id");
        if (!is_valid_name(item.name, kBookmarkNameMaxChars))
            return checks.add(fmt::format("extras.bookmarks name must be 1..={} characters", kBookmarkNameMaxChars));
    }
}

void check_view_presets(Checks& checks, const std::vector<ViewPreset>& items) {
    if (items.size() > kViewPresetsMax)
        checks.add(fmt::format("extras.viewPresets supports at most {} presets", kViewPresetsMax));
    SeenKeys ids;
    for (const ViewPreset& item : items) {
        // The set is local to this call, so a preset may have the same id as a bookmark.
        if (!is_fresh_id(item.id, kListItemIdMaxBytes, ids))
            return checks.add("extras.viewPresets contains an invalid or duplicate id");
        if (!is_valid_name(item.name, kViewPresetNameMaxChars))
            return checks.add(
                fmt::format("extras.viewPresets name must be 1..={} characters", kViewPresetNameMaxChars));
        // View modes come from the list shared with views.defaultView and shell.activeView, so a
        // new mode is accepted in the three places at once.
        if (!is_one_of(item.view_mode, kViewModes) || !is_one_of(item.sort_dir, kSortDirections))
            return checks.add("extras.viewPresets has an invalid viewMode or sortDir");
    }
}

}  // namespace

// Runs each group of checks even after earlier failures, so the user sees the problems together. A
// new check belongs at the place where its text should appear in the result.
std::optional<std::string> validate_settings(const Settings& s) {
    Checks checks;
    // A wrong version is one failure among the others and does not end the validation.
    if (s.schema_version != kSettingsSchemaVersion)
        checks.add(fmt::format("schemaVersion must be {} (got {})", kSettingsSchemaVersion, s.schema_version));

    const GeneralSettings& general = s.general;
    checks.word("general.keyboardPreset", general.keyboard_preset, kKeyboardPresets);
    checks.word("general.defaultLocation", general.default_location, kLocationIds);
    checks.word("general.newTabLocation", general.new_tab_location, kLocationIds);
    checks.word("general.newWindowLocation", general.new_window_location, kLocationIds);
    checks.range(general.spring_load_delay_ms, kSpringLoadDelayMs,
                 "general.springLoadDelayMs must be within {}..={} ms");
    checks.range(general.trash_auto_purge_days, kTrashAutoPurgeDays, "general.trashAutoPurgeDays must be {}..={}");

    const AppearanceSettings& appearance = s.appearance;
    checks.word("appearance.theme", appearance.theme, kThemes);
    checks.word("appearance.density", appearance.density, kDensities);
    checks.word("appearance.reducedMotion", appearance.reduced_motion, kReducedMotion);
    checks.word("appearance.toolbarLabels", appearance.toolbar_labels, kToolbarLabels);
    checks.require(is_valid_accent(appearance.accent), R"(appearance.accent must be "os" or a #rrggbb hex color)");
    // Written so that a value that is not a number fails too.
    checks.require(appearance.font_scale >= kFontScaleMin && appearance.font_scale <= kFontScaleMax,
                   fmt::format("appearance.fontScale must be within {}..={}", kFontScaleMin, kFontScaleMax));

    const ViewSettings& views = s.views;
    checks.word("views.defaultView", views.default_view, kViewModes);
    // Refused in one combination out of four: protected files shown while hidden files are not.
    checks.require(!views.show_protected_os_files || views.show_hidden,
                   "views.showProtectedOsFiles requires views.showHidden");
    checks.word("views.defaultIconSize", views.default_icon_size, kIconSizes);
    checks.word("views.defaultTextSize", views.default_text_size, kTextSizes);
    checks.word("views.defaultGridSpacing", views.default_grid_spacing, kGridSpacings);

    checks.range(s.preview.slideshow_interval_ms, kSlideshowIntervalMs,
                 "preview.slideshowIntervalMs must be within {}..={}");
    checks.range(s.preview.thumbnail_cache_limit_mb, kThumbnailCacheLimitMb,
                 "preview.thumbnailCacheLimitMb must be within {}..={}");
    checks.word("search.defaultScope", s.search.default_scope, kSearchScopes);

    const NearbyTransferSettings& nearby = s.nearby_transfer;
    checks.word("nearbyTransfer.saveTo", nearby.save_to, kSaveTo);
    // An empty device name passes; just its length and control characters are limited.
    checks.require(core::code_point_count(nearby.device_name) <= kDeviceNameMaxChars &&
                       !core::has_control_char(nearby.device_name),
                   fmt::format("nearbyTransfer.deviceName must be at most {} characters without control characters",
                               kDeviceNameMaxChars));
    checks.require(nearby.device_id.size() <= kDeviceIdMaxBytes && !core::has_control_char(nearby.device_id),
                   "nearbyTransfer.deviceId is invalid");
    // An empty list passes, and several bad entries still give one text, which does not name them.
    checks.require(std::all_of(nearby.allowed_devices.begin(), nearby.allowed_devices.end(),
                               [](const std::string& entry) { return is_valid_device_id_entry(entry); }),
                   "nearbyTransfer.allowedDevices contains an invalid device id");

    check_ordered_ids(checks, "sidebar.sectionOrder", s.sidebar.section_order, kSidebarSectionIds, "sidebar section");
    check_ordered_ids(checks, "shell.toolbarItems", s.shell.toolbar_items, kToolbarItemIds, "toolbar item");
    check_custom_actions(checks, s.actions.custom_actions);

    checks.word("advanced.logLevel", s.advanced.log_level, kLogLevels);
    checks.word("updates.channel", s.updates.channel, kUpdateChannels);
    checks.require(is_valid_update_repository(s.updates.repository),
                   "updates.repository must be empty or a GitHub owner/name (letters, digits, . _ -)");
    checks.range(s.shell.sidebar_width, kSidebarWidth, "shell.sidebarWidth must be within {}..={}");
    checks.range(s.shell.preview_pane_width, kPaneWidth, "shell.previewPaneWidth must be within {}..={}");
    checks.range(s.shell.details_pane_width, kPaneWidth, "shell.detailsPaneWidth must be within {}..={}");
    checks.word("shell.activeView", s.shell.active_view, kViewModes);
    checks.word("extras.iconTheme", s.extras.icon_theme, kIconThemes);

    // Each of these four adds at most two texts: one for the length of the list and one for its
    // first bad entry.
    check_keybindings(checks, s.extras.keybindings);
    check_workspaces(checks, s.extras.workspaces);
    check_bookmarks(checks, s.extras.bookmarks);
    check_view_presets(checks, s.extras.view_presets);
    return checks.result();
}

}  // namespace tervane::desktop
