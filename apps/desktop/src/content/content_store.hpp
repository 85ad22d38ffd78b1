#pragma once
// content.db: tags, tag assignments, comments, folder customisations and cached metadata.

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/sqlite.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kContentFileName = "content.db";
inline constexpr std::string_view kContentTarget = "tervane_desktop_lib::content_store";
inline constexpr std::string_view kContentMemoryFailure = "in-memory content database must open";
inline constexpr std::string_view kContentFallbackWarning =
    "content database unavailable; tags and comments made in this run will not be kept";

struct BuiltinTag {
    std::string_view id;
    std::string_view name;
    std::string_view color;
};

// In sort order; the position is the tag's sort_order.
inline constexpr std::array<BuiltinTag, 7> kBuiltinTags{{
    {"red", "Red", "#ff3b30"},
    {"orange", "Orange", "#ff9500"},
    {"yellow", "Yellow", "#ffcc00"},
    {"green", "Green", "#34c759"},
    {"blue", "Blue", "#007aff"},
    {"purple", "Purple", "#af52de"},
    {"gray", "Gray", "#8e8e93"},
}};

class ContentStore {
public:
    explicit ContentStore(core::sqlite::Database db) : connection_(std::move(db)) {}
    core::sqlite::GuardedDatabase::Lock lock() { return connection_.lock(); }

private:
    core::sqlite::GuardedDatabase connection_;
};

struct ContentOpenOptions {
    std::chrono::milliseconds busy_timeout = core::sqlite::kDefaultBusyTimeout;
    std::shared_ptr<const core::Clock> clock = core::system_clock();
};

// Opens config/content.db with its schema and, on the first start, the built-in tags. When the
// file cannot be opened the run keeps its content in memory and says so in the log. Fails (with
// kContentMemoryFailure) only when not even an in-memory database opens.
core::Result<std::shared_ptr<ContentStore>> open_content_store(const std::filesystem::path& config_dir,
                                                               const ContentOpenOptions& options = {});

}  // namespace tervane::desktop
