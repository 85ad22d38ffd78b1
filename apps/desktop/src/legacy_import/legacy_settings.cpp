/*
 * Brings the settings of one legacy root into the current settings file. With no current file, the
 * legacy record is validated and written as a whole. Otherwise the current, legacy and default
 * settings are turned into JSON values, merged recursively by dotted path, turned back into a
 * record and validated, and written only if that changed something. Nothing is written before
 * validation has passed, and problems come back as a step outcome for the report.
 */
#include "legacy_import/legacy_settings.hpp"

#include <algorithm>
#include <set>

#include "legacy_import/legacy_browser_files.hpp"
#include "settings/settings_file.hpp"
#include "settings/settings_record.hpp"
#include "settings/settings_validation.hpp"
#include "tervane/core/custom_action.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::json::Value;

struct MergedList {
    std::string_view path;
    std::optional<std::string_view> key;
    std::size_t limit;
};
// The paths are spelled as merge_legacy_settings_value builds them, member names joined by dots
// from the root. An array whose path has no entry here is not united: it is kept or replaced
// whole, like a single value. Without a key the items themselves are the strings compared.
constexpr MergedList kMergedLists[] = {
    {"extras.bookmarks", "id", 100},
    {"extras.workspaces", "id", 20},
    {"extras.keybindings", "action", 100},
    {"extras.viewPresets", "id", 30},
    {"actions.customActions", "id", core::kMaxCustomActions},
    {"search.indexedLocations", std::nullopt, 100},
    {"nearbyTransfer.allowedDevices", std::nullopt, 100},
};

// JSON equality where an integer never equals a floating-point number.
bool json_equal(const Value& a, const Value& b) {
    if (a.is_number_float() != b.is_number_float()) return false;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!json_equal(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (const auto& [key, value] : a.items())
            if (!b.contains(key) || !json_equal(value, b[key])) return false;
        return true;
    }
    return a == b;
}

// Current items come first and stay in their order; legacy items fill the room that is left. With
// a limit of 20, 19 current items and 3 new legacy ones, only the first legacy one is added. Keys
// are trimmed for comparison only, so an added item keeps its text as it was.
Value united(const Value& current, const Value& legacy, const MergedList& list) {
    Value out = current;
    std::set<std::string> seen;
    for (const auto& item : current)
        if (auto key = settings_list_item_key(item, list.key)) seen.insert(*key);
    for (const auto& item : legacy) {
        if (out.size() >= list.limit) break;
        if (auto key = settings_list_item_key(item, list.key)) {
            if (seen.insert(*key).second) out.push_back(item);
        } else if (std::none_of(out.begin(), out.end(), [&](const Value& v) { return json_equal(v, item); })) {
            out.push_back(item);
        }
    }
    while (out.size() > list.limit) out.erase(out.size() - 1);
    return out;
}

}  // namespace

std::optional<std::string> settings_list_item_key(const Value& item, std::optional<std::string_view> key) {
    const Value* text = &item;
    if (key) {
        if (!item.is_object() || !item.contains(*key)) return std::nullopt;
        text = &item[std::string(*key)];
    }
    if (!text->is_string()) return std::nullopt;
    const std::string_view trimmed = core::trim_blanks(text->get_ref<const std::string&>());
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

// Objects are walked member by member; for anything else the legacy value wins only if the current
// one still equals the default and the legacy one does not. With default 10, current 10 and legacy
// 12 the result is 12; with current 11 it stays 11.
Value merge_legacy_settings_value(std::string_view path, const Value& current, const Value& legacy,
                                  const Value& defaults) {
    if (!current.is_object() || !legacy.is_object())
        return json_equal(current, defaults) && !json_equal(legacy, defaults) ? legacy : current;
    Value out = current;
    for (const auto& [key, value] : legacy.items()) {
        const std::string child = path.empty() ? key : std::string(path) + "." + key;
        // These two keep the current file's value. schemaVersion is special only at the root; a
        // member of that name deeper down merges like the others.
        if ((path.empty() && key == "schemaVersion") || child == "updates.lastCheckedMs") continue;
        // Members missing from the current settings or from the defaults are skipped, so the merge
        // adds no new keys to an object.
        if (!current.contains(key) || !defaults.is_object() || !defaults.contains(key)) continue;
        const auto list = std::find_if(std::begin(kMergedLists), std::end(kMergedLists),
                                       [&](const MergedList& l) { return l.path == child; });
        if (list != std::end(kMergedLists) && current[key].is_array() && value.is_array())
            out[key] = united(current[key], value, *list);
        else
            out[key] = merge_legacy_settings_value(child, current[key], value, defaults[key]);
    }
    return out;
}

StepOutcome import_legacy_settings(const core::AppDirectories& root, const core::AppDirectories& current) {
    std::error_code error;
    fs::path legacy_path = settings_file_path(root.config);
    // The backup is tried only when the main file is not a regular file; a main file that is there
    // but unreadable or invalid ends the step with a failure.
    if (!fs::is_regular_file(legacy_path, error)) legacy_path = settings_backup_path(root.config);
    if (!fs::is_regular_file(legacy_path, error)) return NothingImported{};
    auto text = read_text_file_within(legacy_path, kLegacyJsonMaxBytes);
    if (!text)
        return StepFailure{"cannot read " + legacy_path.string() + ": " +
                           text.error().detail.value_or(text.error().message)};
    if (!*text) return StepFailure{"cannot read " + legacy_path.string() + ": " + std::string(kLegacyJsonTooLarge)};
    // The reader moves a former default update source to the current default.
    auto legacy = load_settings_text(**text);  // NOLINT(bugprone-unchecked-optional-access): checked above
    if (!legacy) return StepFailure{legacy_path.string() + " is invalid: " + legacy.error()};

    const fs::path current_path = settings_file_path(current.config);
    if (!probe_exists(current_path)) {
        if (auto invalid = validate_settings(*legacy))
            return StepFailure{"legacy settings failed validation: " + *invalid};
        if (auto failed = write_file_via_tmp(current_path, write_settings_pretty(*legacy)); !failed.empty())
            return StepFailure{failed};
        return StepNote{"settings.json restored (" + std::to_string(legacy->extras.bookmarks.size()) + " bookmarks)"};
    }
    auto current_text = read_text_file(current_path);
    if (!current_text)
        return StepFailure{"cannot read current settings: " +
                           current_text.error().detail.value_or(current_text.error().message)};
    auto existing = load_settings_text(*current_text);
    if (!existing) return NothingImported{};  // left to the settings load that follows

    const Value merged_value = merge_legacy_settings_value("", settings_to_value(*existing), settings_to_value(*legacy),
                                                           settings_to_value(default_settings()));
    auto merged = deserialize_settings(merged_value);
    if (!merged) return StepFailure{"merged settings: " + merged.error()};
    if (auto invalid = validate_settings(*merged)) return StepFailure{"merged settings failed validation: " + *invalid};
    // No write and no note, so this step does not mark the report as changed.
    if (*merged == *existing) return NothingImported{};
    if (auto failed = write_file_via_tmp(current_path, write_settings_pretty(*merged)); !failed.empty())
        return StepFailure{failed};
    return StepNote{"settings merged (bookmarks: " + std::to_string(merged->extras.bookmarks.size()) +
                    ", workspaces: " + std::to_string(merged->extras.workspaces.size()) +
                    ", view presets: " + std::to_string(merged->extras.view_presets.size()) + ")"};
}

}  // namespace tervane::desktop
