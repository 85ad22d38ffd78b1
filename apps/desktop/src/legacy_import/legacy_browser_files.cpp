/*
 * Merges the favorites, recent items and window session of a legacy configuration folder into the
 * current one. Each importer reads the legacy JSON under a size cap, checks its outer shape,
 * converts its entries one at a time, combines them with what the current file holds, and writes
 * the result only when something changed. Legacy files are only read. An importer answers with a
 * failure text, with nothing imported, or with a note that also counts the entries it could not
 * read. What is already in the current file takes precedence, except that a newer visit replaces
 * an older recent item.
 */
#include "legacy_import/legacy_browser_files.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include "browsing/browser_data.hpp"
#include "browsing/window_session_store.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::json::Value;

// At most one member is set. Callers test failure first, because a missing value alone means there
// is nothing to import.
struct Read {
    std::optional<Value> value;  // none: no legacy file
    std::optional<std::string> failure;
};

// The legacy file's JSON, when it is a regular file; over the size cap it is not read at all.
Read read_legacy_json(const fs::path& file, std::string_view step, std::string_view name) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return {};
    const std::string read_failure = "read " + std::string(step) + ": ";
    auto text = core::read_regular_file_within(file, kLegacyJsonMaxBytes);
    if (!text) return {std::nullopt, read_failure + text.error().detail.value_or(text.error().message)};
    // The outer result carries read errors; an empty inner value means the file is over the cap.
    if (!*text) return {std::nullopt, read_failure + std::string(kLegacyJsonTooLarge)};
    auto parsed = core::json::parse(**text);  // NOLINT(bugprone-unchecked-optional-access): checked above
    if (!parsed) return {std::nullopt, "legacy " + std::string(name) + " is invalid: " + parsed.error().message};
    return {std::move(parsed).value(), std::nullopt};
}

std::string invalid_shape(std::string_view name, std::string_view member, std::string_view kind) {
    return "legacy " + std::string(name) + " is invalid: expected an object with " + std::string(member) + " " +
           std::string(kind);
}

// The current file's contents as its store reads them; none when it is no regular file or
// does not read.
template <class T, class Parse>
std::optional<T> read_current(const fs::path& file, Parse&& parse) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    auto text = core::read_regular_file(file);
    if (!text) return std::nullopt;
    auto read = parse(*text);
    if (!read) return std::nullopt;
    return std::move(read).value();
}

// Returns an empty string on success and the failure text otherwise, which is why callers test for
// empty.
template <class T>
std::string write_store_file(const fs::path& file, const T& record) {
    return write_file_via_tmp(file, core::json::to_pretty(record) + "\n");
}

// The text opens with a semicolon and a space to follow the favorites count: 3 gives "; 3
// unreadable legacy items left out". The recents and session notes have nothing before it and cut
// those two characters off.
std::string left_out_text(std::size_t left_out) {
    if (left_out == 0) return "";
    return "; " + std::to_string(left_out) + " unreadable legacy item" + (left_out == 1 ? "" : "s") + " left out";
}

// Reads each item on its own, so one that does not fit its type is counted and skipped without
// costing the rest. The count is added to, not reset, which lets the session import sum it over
// several windows.
template <class T>
std::vector<T> readable_items(const Value& items, std::size_t& left_out, bool id_from_path) {
    std::vector<T> out;
    for (Value item : items) {
        // A favorite saved without an id is known by its path.
        if (id_from_path && item.is_object() && !item.contains("id") && item.contains("path"))
            item["id"] = item["path"];
        auto read = core::json::Codec<T>::read(item);
        if (read)
            out.push_back(std::move(read).value());
        else
            ++left_out;
    }
    return out;
}

}  // namespace

// Current favorites keep their place, and legacy ones with an unknown id are appended in their own
// order.
StepOutcome import_legacy_favorites(const core::AppDirectories& root, const core::AppDirectories& current) {
    auto read = read_legacy_json(root.config / kFavoritesFileName, "favorites", "favorites.json");
    if (read.failure) return StepFailure{*read.failure};
    if (!read.value) return NothingImported{};
    const Value& legacy = *read.value;
    if (!legacy.is_object() || !legacy.contains("items") || !legacy["items"].is_array())
        return StepFailure{invalid_shape("favorites.json", "an `items`", "array")};
    if (legacy["items"].empty()) return NothingImported{};

    std::size_t left_out = 0;
    const auto items = readable_items<FavoriteItem>(legacy["items"], left_out, true);
    const fs::path target = current.config / kFavoritesFileName;
    FavoritesFile merged{
        read_current<std::vector<FavoriteItem>>(target, parse_favorites_file).value_or(std::vector<FavoriteItem>{})};
    std::set<std::string> known;
    for (const auto& item : merged.items) known.insert(item.id);
    bool appended = false;
    // The insert also records the id, so an id repeated within the legacy file is taken once, at
    // its first place.
    for (const auto& item : items)
        if (known.insert(item.id).second) {
            merged.items.push_back(item);
            appended = true;
        }
    if (!appended) return NothingImported{};
    // The cut takes from the end, where the legacy items were added, so those are the first to go.
    if (merged.items.size() > kMaxFavorites) merged.items.resize(kMaxFavorites);
    if (auto failed = write_store_file(target, merged); !failed.empty()) return StepFailure{failed};
    return StepNote{"favorites merged (" + std::to_string(merged.items.size()) + " pinned items" +
                    left_out_text(left_out) + ")"};
}

// Combines both lists by path and visit time, then sorts and caps them, so a legacy item can land
// ahead of a current one.
StepOutcome import_legacy_recents(const core::AppDirectories& root, const core::AppDirectories& current) {
    auto read = read_legacy_json(root.config / kRecentsFileName, "recents", "recents.json");
    if (read.failure) return StepFailure{*read.failure};
    if (!read.value) return NothingImported{};
    const Value& legacy = *read.value;
    if (!legacy.is_object() || !legacy.contains("items") || !legacy["items"].is_array())
        return StepFailure{invalid_shape("recents.json", "an `items`", "array")};
    if (legacy["items"].empty()) return NothingImported{};

    std::size_t left_out = 0;
    const auto items = readable_items<RecentItem>(legacy["items"], left_out, false);
    const fs::path target = current.config / kRecentsFileName;
    const auto existing = read_current<std::vector<RecentItem>>(target, parse_recents_file);
    // One item per path: a later one replaces the kept one only when it is newer.
    std::vector<RecentItem> kept;
    // If a path is kept with time 100, an item with time 200 replaces it, while one with 100 or 50
    // is ignored.
    auto take = [&](const RecentItem& item) {
        auto same = std::find_if(kept.begin(), kept.end(), [&](const RecentItem& k) { return k.path == item.path; });
        if (same == kept.end())
            kept.push_back(item);
        else if (same->accessed_at_ms < item.accessed_at_ms)
            *same = item;
    };
    // Current items go first, so on equal times the current record is the one kept.
    for (const auto& item : existing.value_or(std::vector<RecentItem>{})) take(item);
    for (const auto& item : items) take(item);
    if (kept.empty()) return NothingImported{};
    // Newest first, so the cap below drops the oldest. The stable sort leaves items with equal
    // times in the order they were taken.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const RecentItem& a, const RecentItem& b) { return a.accessed_at_ms > b.accessed_at_ms; });
    if (kept.size() > kMaxRecents) kept.resize(kMaxRecents);
    // Compared after sorting and capping, so legacy items that did not survive the cap cause no
    // write by themselves.
    if (existing && *existing == kept) return NothingImported{};
    if (auto failed = write_store_file(target, RecentsFile{kept}); !failed.empty()) return StepFailure{failed};
    return StepNote{"recents merged" + (left_out ? " (" + left_out_text(left_out).substr(2) + ")" : std::string())};
}

// Works in two passes: the first turns the legacy windows into store records, the second adds them
// to the current map by label.
StepOutcome import_legacy_session(const core::AppDirectories& root, const core::AppDirectories& current) {
    auto read = read_legacy_json(root.config / kSessionFileName, "session", "session.json");
    if (read.failure) return StepFailure{*read.failure};
    if (!read.value) return NothingImported{};
    const Value& legacy = *read.value;
    if (!legacy.is_object() || !legacy.contains("windows") || !legacy["windows"].is_object())
        return StepFailure{invalid_shape("session.json", "a `windows`", "object")};

    // Each legacy window as the store reads it, with the tabs that read.
    std::size_t left_out = 0;
    WindowSessionMap legacy_windows;
    for (const auto& [label, window] : legacy["windows"].items()) {
        // A window without a filled tabs array has nothing to restore; it is passed over without
        // counting as left out.
        if (!window.is_object() || !window.contains("tabs") || !window["tabs"].is_array() || window["tabs"].empty())
            continue;
        Value frame = window;
        // The window is first read with an empty tabs array, so that an unreadable tab cannot make
        // the whole window unreadable. The real tabs are then read one by one from the untouched
        // original.
        frame["tabs"] = Value::array();
        auto session = core::json::Codec<WindowSession>::read(frame);
        if (!session) {
            // When the window's other members do not read, its tabs are lost with it: a window
            // with 3 tabs adds 3.
            left_out += window["tabs"].size();
            continue;
        }
        session->tabs = readable_items<TabSession>(window["tabs"], left_out, false);
        // A window whose tabs all failed is dropped here; the tabs are already in the count.
        if (!session->tabs.empty()) legacy_windows.emplace(label, std::move(session).value());
    }
    if (legacy_windows.empty()) return NothingImported{};

    const fs::path target = current.config / kSessionFileName;
    const auto existing = read_current<WindowSessionMap>(target, parse_window_session_map);
    SessionFile merged{existing.value_or(WindowSessionMap{})};
    bool changed = false;
    for (auto& [label, window] : legacy_windows) {
        // A full map turns away new labels, but the loop goes on, since a later label may match a
        // saved window and still add tabs to it.
        auto found = merged.windows.find(label);
        if (found == merged.windows.end()) {
            // The store keeps a bounded number of windows; legacy ones come in label order while they fit.
            if (merged.windows.size() >= kMaxSavedWindows) continue;
            if (window.tabs.size() > kMaxTabsPerWindowSession) window.tabs.resize(kMaxTabsPerWindowSession);
            merged.windows.emplace(label, window);
            changed = true;
            continue;
        }
        // For a label both sides have, only tabs are added; the current window keeps its other
        // members.
        auto& tabs = found->second.tabs;
        for (const auto& tab : window.tabs) {
            if (tabs.size() >= kMaxTabsPerWindowSession) break;
            // Tabs are matched by location alone. Added tabs join the list being searched, so a
            // location repeated in the legacy window is added once.
            const bool known = std::any_of(tabs.begin(), tabs.end(),
                                           [&](const TabSession& t) { return t.location == tab.location; });
            if (known) continue;
            tabs.push_back(tab);
            changed = true;
        }
    }
    if (!changed) return NothingImported{};
    if (auto failed = write_store_file(target, merged); !failed.empty()) return StepFailure{failed};
    // The note says restored when no current session could be read, and merged when there was one
    // to add to.
    return StepNote{std::string(existing ? "tab session merged" : "tab session restored") +
                    (left_out ? " (" + left_out_text(left_out).substr(2) + ")" : std::string())};
}

}  // namespace tervane::desktop
