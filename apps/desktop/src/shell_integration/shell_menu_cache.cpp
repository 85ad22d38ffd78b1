/*
 * Keeps recently read context menus in a map guarded by a lock, under a key built from the
 * selection. Age counts from the moment of storing and a lookup does not renew it, so it decides
 * both when an entry goes stale and which one makes room in a full cache.
 */
#include "shell_integration/shell_menu_cache.hpp"

#include <algorithm>

namespace tervane::desktop {

// Paths /b and /a with background /c give "/c|/a", U+001F, "/b", the same as when /a is listed
// first.
std::string shell_menu_cache_key(const std::vector<std::filesystem::path>& paths,
                                 const std::optional<std::filesystem::path>& background) {
    std::vector<std::string> sorted;
    sorted.reserve(paths.size());
    for (const auto& path : paths) sorted.push_back(path.string());
    std::ranges::sort(sorted);
    std::string key = background ? background->string() : std::string();
    key += '|';
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0) key += '\x1F';
        key += sorted[i];
    }
    return key;
}

ShellMenuCache::ShellMenuCache(std::shared_ptr<const core::Clock> clock) : clock_(std::move(clock)) {}

std::optional<std::vector<platform::ShellVerb>> ShellMenuCache::lookup(const std::string& key) {
    const auto now = clock_->monotonic_now();
    return entries_.with([&](std::map<std::string, Entry>& entries) -> std::optional<std::vector<platform::ShellVerb>> {
        const auto found = entries.find(key);
        if (found == entries.end()) return std::nullopt;
        // An entry exactly 20 seconds old is still answered.
        if (now - found->second.inserted > kShellMenuFreshness) {
            entries.erase(found);
            return std::nullopt;
        }
        return found->second.verbs;
    });
}

void ShellMenuCache::store(const std::string& key, std::vector<platform::ShellVerb> verbs) {
    const auto now = clock_->monotonic_now();
    entries_.with([&](std::map<std::string, Entry>& entries) {
        // Storing again under a key already present does not grow the map, so nothing is dropped
        // for it even at 32 entries.
        if (entries.size() >= kShellMenuCacheEntries && !entries.contains(key)) {
            const auto oldest = std::ranges::min_element(
                entries, [](const auto& a, const auto& b) { return a.second.inserted < b.second.inserted; });
            entries.erase(oldest);
        }
        entries.insert_or_assign(key, Entry{std::move(verbs), now});
    });
}

void ShellMenuCache::clear() { entries_.replace({}); }

void ShellMenuCache::invalidate(std::string_view text) {
    entries_.with([&](std::map<std::string, Entry>& entries) {
        // A plain substring match: "/a" also drops a menu stored for "/ab".
        std::erase_if(entries, [&](const auto& entry) { return entry.first.find(text) != std::string::npos; });
    });
}

std::size_t ShellMenuCache::size() const {
    // Stale entries that no lookup has met yet are counted too.
    return entries_.with([](const std::map<std::string, Entry>& entries) { return entries.size(); });
}

}  // namespace tervane::desktop
