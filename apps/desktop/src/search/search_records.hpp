/*
 * Defines the plain data that crosses between page and search code, and maps each record to its
 * JSON keys. Each struct has a Fields specialization pairing camelCase keys with members, and the
 * codec template works from that list. The gallery's request and result are here too. A new member
 * needs both a place in its struct and an entry in its list, or it never reaches the JSON.
 */
#pragma once
// The records of the search command: the request the page sends, the answer, and the progress
// that a live walk reports while it runs.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/json_codec.hpp"
#include "tervane/search/gallery_sources.hpp"
#include "tervane/search/search_item.hpp"

namespace tervane::desktop {

// The largest page a search answers; an absent limit asks for the default page.
inline constexpr std::uint64_t kDefaultSearchLimit = 2000;
// run_search clamps to this silently; a larger limit is not an error.
inline constexpr std::uint64_t kMaxSearchLimit = 20000;

// Optional members read null as absent; the others refuse a null.
struct SearchRequest {
    // Trimmed of blanks before use, and an empty one fails the search. The same id ties progress
    // reports and a cancel to this search.
    std::string request_id;
    std::string query;
    // Left empty, the search covers the whole index, just as all_indexed does; with all_indexed
    // set, these folders are ignored.
    std::vector<search::ScopeRoot> scope_roots;
    bool all_indexed = false;
    std::optional<std::string> match_mode;
    std::optional<bool> include_hidden;
    std::optional<bool> include_system;
    std::optional<std::string> sort_key;
    std::optional<std::string> sort_dir;
    // Absent means true; false stops recursion even for roots marked recursive.
    std::optional<bool> expand_subfolders;
    std::optional<std::uint64_t> limit;
    std::optional<std::uint64_t> offset;
};

struct SearchResponse {
    std::vector<search::SearchItem> items;
    // Matches before paging, so it can exceed the number of items. When index and live rows are
    // merged, it is the number of distinct rows gathered.
    std::uint64_t total = 0;
    std::uint64_t scanned = 0;
    double took_ms = 0;
    // "indexed", "live" or "mixed", by which parts ran. A query without a token answers with the
    // defaults here, so it too reads "indexed".
    std::string source = "indexed";
    // Set by the live walk; an index-only search leaves it false.
    bool cancelled = false;
    bool truncated = false;
    std::vector<std::string> highlight_terms;
    // Problems that did not fail the search, such as an index query that could not run while the
    // live part went on.
    std::vector<std::string> warnings;
};

struct SearchProgress {
    std::string request_id;
    std::uint64_t scanned = 0;
    std::uint64_t matched = 0;
    std::string current_path;
    std::string phase = "scanning";

    bool operator==(const SearchProgress&) const = default;
};

// Which gallery sources to collect (none or empty: all), how many items at most, and whether
// only those of the last 30 days.
struct GalleryRequest {
    std::optional<std::vector<std::string>> sources;
    std::optional<std::uint64_t> limit;
    std::optional<bool> recent_only;
};

struct GalleryResult {
    std::vector<search::GallerySource> sources;
    std::vector<search::SearchItem> items;
    std::uint64_t total = 0;  // before the cut to the limit
    double took_ms = 0;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

// Just the id and the query are marked required; the other members keep their defaults when the
// page leaves them out.
template <>
struct Fields<desktop::SearchRequest> {
    using T = desktop::SearchRequest;
    static constexpr std::string_view name = "SearchRequest";
    static constexpr auto list = std::tuple{
        field("requestId", &T::request_id, required),
        field("query", &T::query, required),
        field("scopeRoots", &T::scope_roots),
        field("allIndexed", &T::all_indexed),
        field("matchMode", &T::match_mode),
        field("includeHidden", &T::include_hidden),
        field("includeSystem", &T::include_system),
        field("sortKey", &T::sort_key),
        field("sortDir", &T::sort_dir),
        field("expandSubfolders", &T::expand_subfolders),
        field("limit", &T::limit),
        field("offset", &T::offset),
    };
};
// Keeps each including file from instantiating the codec itself; the one instantiation is in
// search_records.cpp, and without it the link fails. The Fields specialization has to come before
// this line.
extern template struct Codec<desktop::SearchRequest>;

// Each key of the answer is marked required, unlike those of the request.
template <>
struct Fields<desktop::SearchResponse> {
    using T = desktop::SearchResponse;
    static constexpr std::string_view name = "SearchResponse";
    static constexpr auto list = std::tuple{
        field("items", &T::items, required),         field("total", &T::total, required),
        field("scanned", &T::scanned, required),     field("tookMs", &T::took_ms, required),
        field("source", &T::source, required),       field("cancelled", &T::cancelled, required),
        field("truncated", &T::truncated, required), field("highlightTerms", &T::highlight_terms, required),
        field("warnings", &T::warnings, required),
    };
};
extern template struct Codec<desktop::SearchResponse>;

template <>
struct Fields<desktop::SearchProgress> {
    using T = desktop::SearchProgress;
    static constexpr std::string_view name = "SearchProgress";
    static constexpr auto list = std::tuple{
        field("requestId", &T::request_id, required), field("scanned", &T::scanned, required),
        field("matched", &T::matched, required),      field("currentPath", &T::current_path, required),
        field("phase", &T::phase, required),
    };
};
extern template struct Codec<desktop::SearchProgress>;

template <>
struct Fields<desktop::GalleryRequest> {
    using T = desktop::GalleryRequest;
    static constexpr std::string_view name = "GalleryRequest";
    static constexpr auto list = std::tuple{
        field("sources", &T::sources),
        field("limit", &T::limit),
        field("recentOnly", &T::recent_only),
    };
};
extern template struct Codec<desktop::GalleryRequest>;

template <>
struct Fields<desktop::GalleryResult> {
    using T = desktop::GalleryResult;
    static constexpr std::string_view name = "GalleryResult";
    static constexpr auto list = std::tuple{
        field("sources", &T::sources, required),
        field("items", &T::items, required),
        field("total", &T::total, required),
        field("tookMs", &T::took_ms, required),
    };
};
extern template struct Codec<desktop::GalleryResult>;

}  // namespace tervane::core::json
