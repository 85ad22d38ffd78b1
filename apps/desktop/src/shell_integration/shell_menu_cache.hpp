#pragma once
// The context menus read lately, by selection, so that opening the same menu again within a
// short while starts no helper. Each call holds the lock only for itself; no menu is ever read
// while it is held.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/guarded.hpp"
#include "tervane/platform/shell_verbs.hpp"

namespace tervane::desktop {

// An entry is answered while it is at most this old.
inline constexpr std::chrono::seconds kShellMenuFreshness{20};
inline constexpr std::size_t kShellMenuCacheEntries = 32;

// The background folder (empty without one), "|", then the paths sorted by their bytes and
// joined with U+001F: the order in which a selection is listed does not change it.
std::string shell_menu_cache_key(const std::vector<std::filesystem::path>& paths,
                                 const std::optional<std::filesystem::path>& background);

class ShellMenuCache {
public:
    explicit ShellMenuCache(std::shared_ptr<const core::Clock> clock = core::system_clock());

    // A copy of a fresh entry's verbs; a stale one found here is dropped.
    std::optional<std::vector<platform::ShellVerb>> lookup(const std::string& key);
    // Replaces the key's entry; a new key in a full cache first drops the oldest entry.
    void store(const std::string& key, std::vector<platform::ShellVerb> verbs);
    void clear();
    // Drops every entry whose key contains the text (every entry for an empty text).
    void invalidate(std::string_view text);
    std::size_t size() const;

private:
    struct Entry {
        std::vector<platform::ShellVerb> verbs;
        std::chrono::steady_clock::time_point inserted;
    };

    std::shared_ptr<const core::Clock> clock_;
    mutable core::Guarded<std::map<std::string, Entry>> entries_;
};

}  // namespace tervane::desktop
