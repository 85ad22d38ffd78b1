/*
 * Answers one search by splitting its folders between the stored index and a live walk of the
 * disk. run_search checks the request id and parses the query, then hands both to a SearchRun,
 * which reads the index first, walks the rest second, and merges when both took part. The running
 * entry is registered while the SearchRun lives, and its flag is what a cancel reaches.
 * search_items puts the same work on the blocking pool and forwards walk reports as events.
 */
#include "search/search_command.hpp"

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <unordered_set>
#include <utility>

#include "content/content_index_data.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/index_query.hpp"
#include "tervane/search/live_search.hpp"
#include "tervane/search/query.hpp"
#include "tervane/search/search_ordering.hpp"

namespace tervane::desktop {
namespace {

namespace search = tervane::search;

// Rows each side contributes when index and live rows are merged before paging.
constexpr std::uint64_t kMergedSideRows = 5000;

constexpr std::string_view kEmptyRequestId = "Request id is empty.";
constexpr std::string_view kInvalidQuery = "Search query is not valid.";

// Sticks at the largest 64-bit value instead of wrapping: offset and limit come from the page, and
// a huge offset plus 2000 would otherwise wrap round to a tiny walk cap.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// The request with its defaults and clamps applied.
struct SearchOptions {
    bool match_any = false;
    bool include_hidden = false;
    bool include_system = false;
    bool expand_subfolders = true;
    std::string sort_key;
    std::string sort_dir;
    std::uint64_t limit = kDefaultSearchLimit;
    std::uint64_t offset = 0;
};

// Any match mode other than exactly "any", an absent one included, leaves match_any false. The
// limit is clamped into 1 to 20000, so a request for 0 rows gets 1 and one for 50000 gets 20000.
// Sort key and direction pass through unchecked.
SearchOptions options_of(const SearchRequest& request) {
    SearchOptions options;
    options.match_any = request.match_mode == "any";
    options.include_hidden = request.include_hidden.value_or(false);
    options.include_system = request.include_system.value_or(false);
    options.expand_subfolders = request.expand_subfolders.value_or(true);
    options.sort_key = request.sort_key.value_or("name");
    options.sort_dir = request.sort_dir.value_or("asc");
    options.limit = std::clamp<std::uint64_t>(request.limit.value_or(kDefaultSearchLimit), 1, kMaxSearchLimit);
    options.offset = request.offset.value_or(0);
    return options;
}

// Keeps the search's flag in the running map for as long as it runs.
class RunningEntry {
public:
    RunningEntry(RunningSearches& running, std::string id)
        : running_(running), id_(std::move(id)), flag_(running_.begin(id_)) {}
    RunningEntry(const RunningEntry&) = delete;
    RunningEntry& operator=(const RunningEntry&) = delete;
    // Runs on each way out of the search, an exception included, so no id stays in the map after
    // its search ends. Copying is deleted because a second owner would finish the same entry
    // twice.
    ~RunningEntry() { running_.finish(id_, flag_); }
    bool cancelled() const { return flag_->load(); }

private:
    RunningSearches& running_;
    std::string id_;
    CancelFlag flag_;
};

// Keys of the locations whose rows may be answered; none when there are no locations at all,
// so every row stays.
std::optional<std::vector<std::string>> answerable_keys(const std::vector<search::IndexLocation>& locations) {
    // No value and an empty list mean different things. With locations stored but each one
    // disabled or missing, the list comes back empty rather than absent, so the query still gets a
    // filter.
    if (locations.empty()) return std::nullopt;
    std::vector<std::string> keys;
    for (const auto& location : locations)
        if (location.enabled && location.exists) keys.push_back(search::index_path_key(location.path));
    return keys;
}

// The search's folders and the state of its answer as its parts fill it in.
class SearchRun {
public:
    SearchRun(SearchService& service, const SearchRequest& request, const search::QueryNode& query,
              const SearchProgressHook& progress, std::string id)
        : service_(service),
          request_(request),
          query_(query),
          progress_(progress),
          options_(options_of(request)),
          id_(std::move(id)),
          running_(*service.running(), id_),
          now_(service.clock().now_epoch_ms()),
          utc_offset_(service.clock().utc_offset_seconds(now_)) {}

    // The order of the steps matters: the locations decide how the roots split, the split decides
    // which parts run, and the index rows must be in rows_ before the live ones. An index-only
    // search leaves source at its default, "indexed".
    SearchResponse run() {
        locations_ = search::list_index_locations(*service_.index());
        split_roots();
        const bool search_all = request_.all_indexed || request_.scope_roots.empty();
        const bool index_part = search_all || !indexed_roots_.empty();
        if (index_part) query_index(search_all);
        if (!live_roots_.empty()) walk_live();
        // Added after the walk because walk_live assigns scanned rather than adding to it. The
        // number is the count of files in the index, not of rows the query matched.
        if (index_part) response_.scanned += search::count_index_files(*service_.index());
        if (index_part && !live_roots_.empty()) {
            merge_both();
            response_.source = "mixed";
        } else if (!live_roots_.empty()) {
            // The walk gathered rows from the very first match, so the rows of earlier pages come
            // off here.
            drop_leading(rows_, options_.offset);
            response_.source = "live";
        }
        response_.items = std::move(rows_);
        response_.highlight_terms = search::collect_highlight_terms(query_);
        return std::move(response_);
    }

private:
    void split_roots() {
        if (request_.all_indexed) return;
        for (const auto& root : request_.scope_roots) {
            // A root is walked recursively if both the request and the root ask for it;
            // expand_subfolders false overrides a recursive root. Roots under an enabled location
            // go to the index, the others to the live walk.
            search::ScopeRoot scope{root.path, options_.expand_subfolders && root.recursive};
            (search::path_in_enabled_roots(locations_, root.path) ? indexed_roots_ : live_roots_)
                .push_back(std::move(scope));
        }
    }

    void query_index(bool search_all) {
        const auto keys = answerable_keys(locations_);
        // A search of named folders gets no such warning, since its folders outside the index are
        // walked live.
        if (search_all && (!keys || keys->empty())) response_.warnings.emplace_back(kNoIndexedLocationsWarning);
        const bool merging = !live_roots_.empty();
        search::IndexQuery query;
        query.query = &query_;
        query.scope_roots = indexed_roots_;
        query.all_indexed = search_all;
        query.include_hidden = options_.include_hidden;
        query.include_system = options_.include_system;
        query.sort_key = options_.sort_key;
        query.sort_dir = options_.sort_dir;
        // Paging has to wait until both sides are merged, so the index is then asked from row 0
        // for at least 5000 rows. With limit 200 and offset 400, an index-only search asks for
        // rows 400 to 599, a merging one for the first 5000.
        query.limit = merging ? std::max(options_.limit, kMergedSideRows) : options_.limit;
        query.offset = merging ? 0 : options_.offset;
        query.now = now_;
        query.utc_offset = utc_offset_;
        query.location_keys = keys;
        auto answered = search::run_index_query(*service_.index(), query);
        // A failed index query becomes a warning, not an error: the rows stay empty, total stays
        // 0, and the live walk still runs if there are roots for it.
        if (!answered) {
            response_.warnings.push_back(error_display_text(answered.error()));
            return;
        }
        response_.total = answered->total;
        // Compares the page with all matches, so 2000 rows out of 5000 count as truncated. When
        // merging, the flag is left for the walk to set.
        response_.truncated = answered->items.size() < answered->total && !merging;
        rows_ = std::move(answered->items);
    }

    void walk_live() {
        auto content = std::make_shared<const ContentIndexMap>(
            service_.content() ? load_content_index_data(*service_.content()) : ContentIndexMap{});
        search::LiveScanRequest walk;
        walk.roots = live_roots_;
        walk.excluded_paths = excluded_paths();
        walk.sort_key = options_.sort_key;
        walk.sort_dir = options_.sort_dir;
        // Without index rows the walk needs just enough to fill the page: offset 100 and limit 50
        // give a cap of 150, of which run() drops the first 100. When merging it gathers up to
        // 5000, as the page is cut later.
        walk.cap = indexed_roots_.empty() ? saturating_add(options_.offset, options_.limit) : kMergedSideRows;
        walk.include_hidden = options_.include_hidden;
        walk.include_system = options_.include_system;
        search::LiveScanHooks hooks;
        // Captures content by reference, which holds because the hooks are used by the scan call
        // below while this frame is alive. Without content data, files get no tags and no comment.
        hooks.lookup = [&content](std::string_view path) {
            search::LiveEntryInfo info;
            if (content->empty()) return info;
            auto fields = content_fields_for_path(*content, std::filesystem::path(path));
            info.tags = std::move(fields.tags);
            info.comment = std::move(fields.comment);
            return info;
        };
        // The hook may be an empty std::function, and calling one throws, hence the check.
        hooks.report_progress = [this](const search::LiveScanProgress& report) {
            if (progress_) progress_({id_, report.scanned, report.matched, report.current_path, "scanning"});
        };
        // Only a cancel stops the walk: paused indexing has no bearing on folders outside the index.
        hooks.should_stop = [this] { return running_.cancelled(); };
        auto walked = search::live_search_scan(&query_, walk, now_, utc_offset_, hooks, service_.clock());
        // Adds to what the index part reported. merge_both later replaces the total, but a search
        // that is live only keeps this one.
        response_.total = saturating_add(response_.total, walked.matched);
        response_.truncated = response_.truncated || walked.matched > walked.items.size();
        response_.cancelled = walked.cancelled;
        response_.scanned = walked.scanned;
        std::move(walked.items.begin(), walked.items.end(), std::back_inserter(rows_));
    }

    std::vector<std::string> excluded_paths() const {
        // A fresh list: the user's exclusion patterns plus the application's own config, data,
        // cache and log folders, so a walk over a parent folder does not list them.
        std::vector<std::string> excluded;
        if (service_.settings()) excluded = service_.settings()->snapshot().search.exclusion_patterns;
        const auto& dirs = service_.dirs();
        for (const auto* folder : {&dirs.config, &dirs.data, &dirs.cache, &dirs.logs})
            if (!folder->empty()) excluded.push_back(folder->string());
        return excluded;
    }

    // An index row comes first in the list, so it wins over a live row of the same file.
    void merge_both() {
        // Removes duplicates by path key, then sorts, then pages; sorting first or paging earlier
        // would give wrong pages, as the two sides arrive as separate runs. With 3 index rows and
        // 2 live rows of which one is a shared file, 4 remain and total becomes 4; offset 1 and
        // limit 2 then answer the second and third.
        std::unordered_set<std::string> seen;
        std::vector<search::SearchItem> unique;
        for (auto& row : rows_)
            if (seen.insert(search::index_path_key(row.path)).second) unique.push_back(std::move(row));
        search::sort_search_items(unique, options_.sort_key, options_.sort_dir);
        response_.total = unique.size();
        drop_leading(unique, options_.offset);
        if (unique.size() > options_.limit) unique.resize(options_.limit);
        rows_ = std::move(unique);
    }

    // The count is capped at the number of rows before the cast, so an offset past the end empties
    // the list and a huge one never reaches the signed type.
    static void drop_leading(std::vector<search::SearchItem>& rows, std::uint64_t count) {
        rows.erase(rows.begin(),
                   rows.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(count, rows.size())));
    }

    SearchService& service_;
    // The request, query and progress hook are held by reference, so the caller has to keep them
    // alive for as long as the run.
    const SearchRequest& request_;
    const search::QueryNode& query_;
    const SearchProgressHook& progress_;
    SearchOptions options_;
    // Members are initialised in declaration order: running_ reads id_ and utc_offset_ reads now_,
    // so each pair must stay in this order.
    std::string id_;
    RunningEntry running_;
    // Read once, so that the index query and the live walk measure relative dates against the same
    // moment.
    std::int64_t now_;
    std::int32_t utc_offset_;
    std::vector<search::IndexLocation> locations_;
    std::vector<search::ScopeRoot> indexed_roots_;
    std::vector<search::ScopeRoot> live_roots_;
    std::vector<search::SearchItem> rows_;
    SearchResponse response_;
};

double elapsed_ms(const core::Clock& clock, std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(clock.monotonic_now() - start).count();
}

}  // namespace

std::string error_display_text(const core::TervaneError& error) {
    std::string text = "[" + std::string(core::error_code_name(error.code)) + "] " + error.message;
    if (error.detail) text += " (" + *error.detail + ")";
    return text;
}

core::Result<SearchResponse> run_search(SearchService& service, const SearchRequest& request,
                                        const SearchProgressHook& progress) {
    // The trimmed id is the one registered and reported: " 7 " runs as "7", and a cancel has to
    // name "7".
    std::string id(core::trim_blanks(request.request_id));
    if (id.empty()) return core::fail(core::ErrorCode::InvalidInput, kEmptyRequestId);
    const auto start = service.clock().monotonic_now();
    auto parsed = search::parse_search_query(request.query, request.match_mode == "any");
    if (!parsed) {
        auto error = core::new_tervane_error(core::ErrorCode::InvalidInput, kInvalidQuery);
        // The message stays fixed; what the parser objected to travels in the detail.
        error.detail = parsed.error().detail();
        return core::fail(std::move(error));
    }
    const std::optional<search::QueryNode> query = std::move(parsed).value();
    // A query without a token finds nothing and reads nothing.
    if (!query) {
        SearchResponse empty;
        empty.took_ms = elapsed_ms(service.clock(), start);
        return empty;
    }
    SearchResponse response;
    {
        // The inner scope ends the run, and with it the running entry, before the time taken is
        // measured.
        SearchRun run(service, request, *query, progress, std::move(id));
        response = run.run();
    }
    response.took_ms = elapsed_ms(service.clock(), start);
    return response;
}

CommandTask<core::Result<SearchResponse>> search_items(CommandContext& context, SearchService& service,
                                                       SearchRequest request) {
    EventSink& events = context.events;
    // Both this hook and the request live in the coroutine frame, which stays alive while the pool
    // thread works, so the lambda below can take them by reference. The events sink and the
    // service have to outlive the task.
    const SearchProgressHook progress = [&events](const SearchProgress& report) {
        emit_event(events, kSearchProgressEvent, std::nullopt, report);
    };
    co_return co_await context.blocking(
        "Search", [&service, &request, &progress] { return run_search(service, request, progress); });
}

bool cancel_search(RunningSearches& running, const std::string& request_id) { return running.cancel(request_id); }

}  // namespace tervane::desktop
