#pragma once
// Deciding a parsed query file by file in memory, and reading metadata date texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/search/query.hpp"

namespace tervane::search {

// One file as the evaluator sees it.
struct SearchCandidate {
    std::string name;
    std::string path;
    std::string folder;
    std::string kind;
    std::string extension;
    std::uint64_t size = 0;
    std::optional<std::int64_t> modified_ms;
    std::optional<std::int64_t> created_ms;
    bool hidden = false;
    bool system = false;
    std::vector<std::string> tags;
    std::string comment;
    std::optional<std::string> content;
};

// Epoch ms, start included and end excluded; an absent bound is open.
struct ResolvedDateRange {
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> end;
    bool operator==(const ResolvedDateRange&) const = default;
};

// `now` in epoch ms and `utc_offset` in seconds (local minus UTC) are taken once per search so
// every file sees the same day boundaries.
bool evaluate_query(const SearchCandidate& candidate, const QueryNode& node, std::int64_t now, std::int32_t utc_offset);

// Whole local days, using the offset in effect now for every date.
ResolvedDateRange resolve_date_range(const DateFilter& filter, std::int64_t now, std::int32_t utc_offset);

// The folded folder with "/" separators and no trailing "/" ("/" for a text of slashes only).
std::string folder_match_key(std::string_view folder);

// The size test.
bool size_matches(std::uint64_t size, const SizeFilter& filter);

// The date tests on a time that is known.
bool in_date_range(std::int64_t time, const ResolvedDateRange& range);

// The folder test: a folder's match key is the wanted one or lies below it.
bool folder_key_within(std::string_view key, std::string_view wanted);

// The kind test: "file" is every kind but folder, "media" is image, audio and video.
bool kind_matches(std::string_view kind, const std::vector<std::string>& items);

// A metadata date ("2023:05:17 14:03:22", "2023-05-17T14:03:22Z", "2023-05-17") read as UTC,
// in epoch ms; nothing when it is not a valid date and time.
std::optional<std::int64_t> parse_iso_date(std::string_view text);

}  // namespace tervane::search
