/*
 * Builds the gallery from a list of sources: each existing source yields image and video rows,
 * from the index if an enabled location covers it and from a folder walk otherwise. The rows are
 * merged without duplicates, filtered by age on request, sorted by date and cut to the limit, and
 * only then completed from the metadata cache. One collector serves a whole request, so its
 * sources share the same clock reading, location list and tag data. Adding or removing a source
 * answers the list read afresh.
 */
#include "search/gallery_commands.hpp"

#include <algorithm>
#include <chrono>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "content/content_index_data.hpp"
#include "content/metadata_cache.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/index_query.hpp"
#include "tervane/search/live_search.hpp"
#include "tervane/search/query.hpp"
#include "tervane/search/query_evaluation.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kGalleryQuery = "kind:image,video";
constexpr std::string_view kInvalidQuery = "Search query is not valid.";

// The taken date wins over the modified date. A row with neither counts as 0, so it sorts behind
// any row with a later date.
std::int64_t gallery_date(const search::SearchItem& item) {
    return item.taken_ms.value_or(item.modified_ms.value_or(0));
}

std::vector<search::GallerySource> sources_of(SearchService& service, const core::Environment& environment) {
    return search::gallery_sources_with_default(*service.index(), pictures_folder(environment), service.clock());
}

// The sources asked for, in the order of the list; none asked for (or an empty list) means all.
std::vector<search::GallerySource> selected_sources(const std::vector<search::GallerySource>& all,
                                                    const std::optional<std::vector<std::string>>& wanted) {
    // An empty list means all, but a list whose paths match no source selects nothing.
    if (!wanted || wanted->empty()) return all;
    std::unordered_set<std::string> keys;
    // Both sides are compared by path key, not by raw text. The set also makes the order and the
    // repeats of the request irrelevant.
    for (const auto& path : *wanted) keys.insert(search::index_path_key(path));
    std::vector<search::GallerySource> selected;
    for (const auto& source : all)
        if (keys.contains(search::index_path_key(source.path))) selected.push_back(source);
    return selected;
}

// The program's own folders are never part of a gallery.
std::vector<std::string> own_folders(const core::AppDirectories& dirs) {
    std::vector<std::string> folders;
    // A directory that is not set is left out, so no empty string gets into the exclusions.
    for (const auto* folder : {&dirs.config, &dirs.data, &dirs.cache})
        if (!folder->empty()) folders.push_back(folder->string());
    return folders;
}

// One source's images and videos, at most kGallerySourceRows, newest first.
class SourceCollector {
public:
    // The query is kept by reference and must outlive the collector. Locations and time are read
    // here once, so a long collection does not judge its later sources by another moment.
    SourceCollector(SearchService& service, const search::QueryNode& query)
        : service_(service),
          query_(query),
          locations_(search::list_index_locations(*service.index())),
          now_(service.clock().now_epoch_ms()),
          utc_offset_(service.clock().utc_offset_seconds(now_)) {}

    std::vector<search::SearchItem> collect(const std::string& path) {
        const search::ScopeRoot scope{path, true};
        // Only enabled locations count: a folder under a disabled one is walked like a folder that
        // was never indexed.
        if (search::path_in_enabled_roots(locations_, path)) {
            search::IndexQuery request;
            request.query = &query_;
            request.scope_roots = {scope};
            // The sort decides which rows survive the limit: a source with 8000 matches gives its
            // 5000 most recently modified ones. The final order of the gallery is made later, over
            // all sources.
            request.sort_key = "modified";
            request.sort_dir = "desc";
            request.limit = kGallerySourceRows;
            request.now = now_;
            request.utc_offset = utc_offset_;
            auto answered = search::run_index_query(*service_.index(), request);
            // A failed query leaves this source without rows; the other sources still answer.
            if (!answered) return {};
            return std::move(answered->items);
        }
        // The walk gets the same scope, sort and cap as the index query, so either way a source
        // contributes under the same rule.
        search::LiveScanRequest walk;
        walk.roots = {scope};
        walk.excluded_paths = own_folders(service_.dirs());
        walk.sort_key = "modified";
        walk.sort_dir = "desc";
        walk.cap = kGallerySourceRows;
        search::LiveScanHooks hooks;
        const auto& content = this->content();
        // A walked entry has no index row to take its tags and comment from, so they are looked up
        // by path in the content data. The captured map belongs to the collector, which outlives
        // the scan.
        hooks.lookup = [&content](std::string_view entry) {
            auto fields = content_fields_for_path(content, std::filesystem::path(entry));
            search::LiveEntryInfo info;
            info.tags = std::move(fields.tags);
            info.comment = std::move(fields.comment);
            return info;
        };
        return search::live_search_scan(&query_, walk, now_, utc_offset_, hooks, service_.clock()).items;
    }

private:
    // Read once per request, and only when a source is walked.
    const ContentIndexMap& content() {
        if (!content_) content_ = service_.content() ? load_content_index_data(*service_.content()) : ContentIndexMap{};
        return *content_;
    }

    SearchService& service_;
    const search::QueryNode& query_;
    std::vector<search::IndexLocation> locations_;
    // Must stay declared before utc_offset_, whose initializer reads it: members are initialized
    // in the order of declaration.
    std::int64_t now_;
    std::int32_t utc_offset_;
    // No value until the first walk. Without a content store it then holds an empty map, which
    // counts as loaded, so later walks do not try again.
    std::optional<ContentIndexMap> content_;
};

// Labels and the taken date for the rows the index did not label (every walked row): from the
// metadata cache, which extracts what it does not hold yet.
void enrich(SearchService& service, std::vector<search::SearchItem>& items) {
    // pending holds positions in items and runs parallel to paths. If rows 1 and 3 of four need
    // data, pending is {1, 3} and found[1] belongs to items[3].
    std::vector<std::size_t> pending;
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].kind_label || !items[i].mime || !items[i].indexed) {
            pending.push_back(i);
            paths.push_back(items[i].path);
        }
    if (pending.empty() || !service.content()) return;
    const auto found = get_cached_metadata_of(*service.content(), *metadata::host_metadata_files(), paths, false);
    for (std::size_t k = 0; k < pending.size() && k < found.size(); ++k) {
        const auto& entry = found[k];
        // A file without a metadata record keeps its row as it was.
        if (!entry) continue;
        auto& item = items[pending[k]];
        const auto& meta = *entry;
        // Values the row already has are kept; the cache fills only the gaps.
        if (!item.mime) item.mime = meta.mime;
        if (!item.kind_label) item.kind_label = meta.kind_label;
        if (!item.taken_ms) {
            const auto taken = meta.date_taken ? search::parse_iso_date(*meta.date_taken) : std::nullopt;
            // A missing or unreadable taken date falls back to the modified date, which may itself
            // be absent.
            item.taken_ms = taken ? taken : item.modified_ms;
        }
    }
}

}  // namespace

std::vector<search::GallerySource> get_gallery_sources(SearchService& service, const core::Environment& environment) {
    return sources_of(service, environment);
}

core::Result<std::vector<search::GallerySource>> add_gallery_source(SearchService& service,
                                                                    const core::Environment& environment,
                                                                    const std::string& path) {
    // A failed change returns its error here, before the list is read again.
    TRY_VOID(search::add_gallery_source_row(*service.index(), path, service.clock()));
    return sources_of(service, environment);
}

core::Result<std::vector<search::GallerySource>> remove_gallery_source(SearchService& service,
                                                                       const core::Environment& environment,
                                                                       const std::string& path) {
    TRY_VOID(search::remove_gallery_source_row(*service.index(), path));
    return sources_of(service, environment);
}

core::Result<GalleryResult> collect_gallery_items(SearchService& service, const core::Environment& environment,
                                                  const GalleryRequest& request) {
    // The monotonic clock measures the duration, so a change of the wall clock cannot distort
    // took_ms.
    const auto start = service.clock().monotonic_now();
    GalleryResult result;
    result.sources = sources_of(service, environment);
    auto parsed = search::parse_search_query(kGalleryQuery, false);
    if (!parsed) {
        auto error = core::new_tervane_error(core::ErrorCode::InvalidInput, std::string(kInvalidQuery));
        // The caller sees the fixed message; the parser's own text travels in the detail.
        error.detail = parsed.error().message;
        return core::fail(std::move(error));
    }
    // The fixed text always has a term.
    const std::optional<search::QueryNode> query = std::move(parsed).value();
    if (!query) return core::fail(core::ErrorCode::InvalidInput, kInvalidQuery);
    SourceCollector collector(service, *query);
    std::vector<search::SearchItem> items;
    // Sources may overlap: with /p and /p/a both listed, /p/a/x.jpg is collected twice but must
    // count once in the total.
    std::unordered_set<std::string> seen;
    for (const auto& source : selected_sources(result.sources, request.sources)) {
        // A source whose folder is gone adds no items but stays in result.sources.
        if (!source.exists) continue;
        // The first source that reaches a file keeps it.
        for (auto& item : collector.collect(source.path))
            if (seen.insert(search::index_path_key(item.path)).second) items.push_back(std::move(item));
    }
    if (request.recent_only.value_or(false)) {
        // kGalleryRecentMs is 30 days, 2,592,000,000 ms. A row dated exactly at the cutoff stays,
        // and a row without a date, counted as 0, drops out.
        const std::int64_t cutoff = service.clock().now_epoch_ms() - kGalleryRecentMs;
        std::erase_if(items, [cutoff](const search::SearchItem& item) { return gallery_date(item) < cutoff; });
    }
    // Newest first, then by name. Rows equal in both keep the order in which their sources
    // delivered them.
    std::ranges::stable_sort(items, [](const search::SearchItem& a, const search::SearchItem& b) {
        const auto da = gallery_date(a), db = gallery_date(b);
        return da != db ? da > db : a.name < b.name;
    });
    // Counted after the age filter but before the cut: 7000 matching rows under the default limit
    // give a total of 7000 and 5000 items.
    result.total = items.size();
    // A limit of 0 becomes 1, and 20000 becomes 10000.
    const std::uint64_t limit = std::clamp<std::uint64_t>(request.limit.value_or(kGalleryDefaultLimit), 1,
                                                          kGalleryMaxLimit);
    if (items.size() > limit) items.resize(limit);
    // Comes after the cut so that no metadata is extracted for rows that are not returned.
    enrich(service, items);
    result.items = std::move(items);
    result.took_ms = std::chrono::duration<double, std::milli>(service.clock().monotonic_now() - start).count();
    return result;
}

CommandTask<core::Result<GalleryResult>> get_gallery_items(CommandContext& context, SearchService& service,
                                                           const core::Environment& environment,
                                                           GalleryRequest request) {
    // The request lives in the coroutine frame until the awaited work ends, so the lambda may
    // refer to it. The service and the environment are the caller's and must outlive the command.
    co_return co_await context.blocking(
        "Gallery", [&service, &environment, &request] { return collect_gallery_items(service, environment, request); });
}

}  // namespace tervane::desktop
