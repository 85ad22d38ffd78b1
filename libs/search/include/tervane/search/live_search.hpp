#pragma once
// Searching folders outside the index by walking them: links are never followed, each folder is
// read once, matches are evaluated in memory, ordered and cut to a cap.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/search/query.hpp"
#include "tervane/search/query_evaluation.hpp"
#include "tervane/search/search_item.hpp"

namespace tervane::search {

// Rows gathered before they join the result list; the early stop counts only joined rows.
inline constexpr std::size_t kLiveBatchRows = 128;
// Subfolders are entered only from folders at this depth or less.
inline constexpr std::size_t kLiveMaxEnterDepth = 63;
// The walk ends once it holds this many times its cap.
inline constexpr std::uint64_t kLiveEarlyStopFactor = 4;
inline constexpr std::chrono::milliseconds kLiveProgressInterval{100};
// Folders read at once, the caller's thread among them; 1 reads them one after another.
inline constexpr std::size_t kLiveReadingThreads = 4;

struct LiveScanRequest {
    std::vector<ScopeRoot> roots;
    std::vector<std::string> excluded_paths;  // exclusion patterns (is_excluded)
    std::string sort_key = "name";
    std::string sort_dir = "asc";
    std::uint64_t cap = 0;  // 0: no cap
    bool include_hidden = false;
    bool include_system = false;
};

// What the caller knows about one path.
struct LiveEntryInfo {
    std::vector<std::string> tags;
    std::string comment;
    std::optional<std::string> mime;
    std::optional<std::string> kind_label;
    std::optional<std::int64_t> taken_ms;
    std::optional<bool> hidden;  // absent: a dot name is hidden
    bool system = false;
};

struct LiveScanProgress {
    std::string current_path;
    std::uint64_t scanned = 0;
    std::uint64_t matched = 0;
};

struct LiveScanHooks {
    std::function<LiveEntryInfo(std::string_view path)> lookup;
    std::function<void(const LiveScanProgress&)> report_progress;
    std::function<bool()> should_stop;
};

struct LiveScanResult {
    std::vector<SearchItem> items;
    std::uint64_t scanned = 0;  // entries admitted
    std::uint64_t matched = 0;  // matches before the cut
    bool cancelled = false;
};

// The entry's own information, links not followed.
struct LiveFileInfo {
    bool is_folder = false;
    std::uint64_t size = 0;
    std::optional<std::int64_t> modified_ms;  // absent before 1970
    std::optional<std::int64_t> created_ms;   // birth time where the file system keeps one
};

// The stop test and the progress run on the caller's thread; the lookup also on the threads that
// read folders, so it must answer from data it does not change.
LiveScanResult live_search_scan(const QueryNode* query, const LiveScanRequest& request, std::int64_t now,
                                std::int32_t utc_offset, const LiveScanHooks& hooks, const core::Clock& clock,
                                std::size_t readers = kLiveReadingThreads);

// What the query decides on for an entry read from its folder, with what the caller knows of it;
// and the answer row of a candidate that matched.
SearchCandidate live_search_candidate(std::string_view path, std::string_view name, const LiveFileInfo& file,
                                      const LiveEntryInfo& info);
SearchItem live_search_item(SearchCandidate&& candidate, const LiveEntryInfo& info);

std::optional<SearchItem> build_live_search_item(std::string_view path, std::string_view name, const LiveFileInfo& file,
                                                 const LiveEntryInfo& info, const QueryNode* query, std::int64_t now,
                                                 std::int32_t utc_offset);

// Name patterns ("node_modules", "*.tmp") test the name; patterns with a "/" or "\" test the
// path, a plain folder pattern also covering everything below it.
bool is_excluded(std::string_view path, std::string_view name, const std::vector<std::string>& patterns);

// The same test with the patterns read once, for a walk that asks it of every entry.
class ExclusionPatterns {
public:
    explicit ExclusionPatterns(const std::vector<std::string>& patterns);
    bool excludes(std::string_view path, std::string_view name) const;

private:
    struct Pattern {
        std::string text;    // trimmed, each backslash made "/"
        std::string folder;  // the text without trailing "/"
        bool is_path = false;
        bool has_wildcard = false;
        bool is_ascii = false;
    };
    std::vector<Pattern> patterns_;
};

// The whole text against the whole pattern, "?" one character and "*" any run, case folded.
bool wildcard_match(std::string_view pattern, std::string_view text);

}  // namespace tervane::search
