#pragma once
// content.db: tags, tag assignments, comments, folder customisations and cached metadata.

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "content/content_files.hpp"
#include "content/content_index_sync.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/guarded.hpp"
#include "tervane/core/sqlite.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kContentFileName = "content.db";
inline constexpr std::string_view kContentTarget = "tervane_desktop_lib::content_store";
inline constexpr std::string_view kContentMemoryFailure = "in-memory content database must open";
inline constexpr std::string_view kContentFallbackWarning =
    "content database unavailable; tags and comments made in this run will not be kept";
inline constexpr std::string_view kContentSetAsideWarning =
    "content database was damaged and has been set aside; tags and comments start afresh";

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

// What the store reads the time and the file system through, and where its changes go on to
// the search index.
struct ContentSeams {
    std::shared_ptr<const core::Clock> clock = core::system_clock();
    std::shared_ptr<const ContentFiles> files = host_content_files();
    std::shared_ptr<ContentIndexSync> index_sync = idle_content_index_sync();
};

// The one connection, under a plain mutex: the lock is not re-entrant, and nothing slow (the
// file system, the search index) runs while it is held except where a reader says so.
class ContentStore {
public:
    explicit ContentStore(core::sqlite::Database db, ContentSeams seams = {},
                          std::optional<std::filesystem::path> set_aside_as = std::nullopt)
        : connection_(std::move(db)),
          index_sync_(seams.index_sync),
          seams_(std::move(seams)),
          set_aside_as_(std::move(set_aside_as)) {}
    core::sqlite::GuardedDatabase::Lock lock() { return connection_.lock(); }
    const core::Clock& clock() const { return *seams_.clock; }
    const ContentFiles& files() const { return *seams_.files; }
    // Called only with the lock released. The reference lasts for the full expression it is used in.
    ContentIndexSync& index_sync() const { return *index_sync_.snapshot(); }
    // The search index attaches its mirror once it is built, after the store.
    void attach_index_sync(std::shared_ptr<ContentIndexSync> sync) { index_sync_.replace(std::move(sync)); }
    // Where this start put a damaged content.db before it began a new one.
    const std::optional<std::filesystem::path>& set_aside_as() const { return set_aside_as_; }

private:
    core::sqlite::GuardedDatabase connection_;
    core::Guarded<std::shared_ptr<ContentIndexSync>> index_sync_;
    ContentSeams seams_;
    std::optional<std::filesystem::path> set_aside_as_;
};

struct ContentOpenOptions {
    std::chrono::milliseconds busy_timeout = core::sqlite::kDefaultBusyTimeout;
    std::shared_ptr<const core::Clock> clock = core::system_clock();
    std::shared_ptr<const ContentFiles> files = host_content_files();
    std::shared_ptr<ContentIndexSync> index_sync = idle_content_index_sync();
};

// "content.corrupt-<ms>.db" beside content.db (0 for a clock before the epoch).
std::filesystem::path corrupt_content_db_path(const std::filesystem::path& config_dir, std::int64_t epoch_ms);

// Opens config/content.db with its schema and, on the first start, the built-in tags. A file that
// is not a database or fails its quick check is set aside under corrupt_content_db_path (never
// deleted) and a new one begun, with one warning. When the file cannot be used for another
// reason the run keeps its content in memory and says so in the log. Fails (with
// kContentMemoryFailure) only when not even an in-memory database opens.
core::Result<std::shared_ptr<ContentStore>> open_content_store(const std::filesystem::path& config_dir,
                                                               const ContentOpenOptions& options = {});

}  // namespace tervane::desktop
