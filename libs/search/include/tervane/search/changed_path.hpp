#pragma once
// Keeping the index current one changed path at a time between full scans: the rows a vanished
// path leaves behind, and the record of a file written again.

#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/search/index_file_record.hpp"
#include "tervane/search/index_store.hpp"
#include "tervane/search/root_scan.hpp"

namespace tervane::search {

// The path's own row, every row below it and every row whose folder is it or lies below it, with
// their full-text rows, in one transaction. Keys are compared exactly: a sibling whose name
// differs only by case or at a wildcard character keeps its rows.
core::Result<void> remove_index_rows_under(IndexStore& store, std::string_view path_key);

// The MIME type a metadata record's JSON names; none when it is no object or holds no string.
std::optional<std::string> metadata_mime(std::string_view metadata_json);

// A changed path as a scan would have read it, links followed: its details can then be asked as
// a scan's entry's. Nothing when it cannot be read.
std::optional<ScanEntry> changed_entry(const std::string& path);

// The record of a file read again with links followed; none when the path is no longer a file.
// The text comes from `extract_text` (when given) for regular files only.
std::optional<IndexFileRecord> changed_file_record(const std::string& path, const std::string& location_key,
                                                   IndexFileDetails details, const RootScanHooks& hooks,
                                                   bool content_indexing);

}  // namespace tervane::search
