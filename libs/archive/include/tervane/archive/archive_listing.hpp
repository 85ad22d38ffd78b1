#pragma once
// Questions about one folder of an index: its direct children (with folder rows made up for
// folders that exist only as path prefixes), every row under it, its size, and one row by path.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "tervane/archive/archive_index.hpp"

namespace tervane::archive {

const ArchiveIndexEntry* find_archive_entry(const ArchiveIndex& index, std::string_view path);
// Copies of the folder's direct children, folders first, then by name.
std::vector<ArchiveIndexEntry> list_archive_folder(const std::vector<ArchiveIndexEntry>& rows, std::string_view folder);
// The rows in or under the folder (its own row included), in index order.
std::vector<std::reference_wrapper<const ArchiveIndexEntry>> entries_under_archive_folder(
    const std::vector<ArchiveIndexEntry>& rows, std::string_view folder);
// The sizes under the folder, leaving out folders and symbolic links.
std::uint64_t archive_folder_size(const std::vector<ArchiveIndexEntry>& rows, std::string_view folder);
// Folders first; then by full Unicode lower-case names as bytes, then by the names themselves.
// The row whose data a hard link gives: the one it names, followed through links to links; null
// when that is nothing the archive holds, or no file.
const ArchiveIndexEntry* hard_link_source(const ArchiveIndex& index, const ArchiveIndexEntry& row);

bool compare_archive_entries(const ArchiveIndexEntry& a, const ArchiveIndexEntry& b);

}  // namespace tervane::archive
