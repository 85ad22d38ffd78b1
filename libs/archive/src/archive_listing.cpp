#include "tervane/archive/archive_listing.hpp"

#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "tervane/archive/archive_location.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::archive {
namespace {

struct FolderScope {
    std::string folder;
    std::string prefix;
};

FolderScope scope_of(std::string_view text) {
    FolderScope scope{normalized_inner_path(text), {}};
    if (!scope.folder.empty()) scope.prefix = scope.folder + "/";
    return scope;
}

ArchiveIndexEntry made_up_folder(std::string path, std::string name, const ArchiveIndexEntry& implied_by) {
    ArchiveIndexEntry folder;
    folder.path = std::move(path);
    folder.name = std::move(name);
    folder.kind = "Folder";
    folder.is_dir = true;
    folder.modified_ms = implied_by.modified_ms;
    folder.encrypted = implied_by.encrypted;
    folder.path_changed = implied_by.path_changed;
    return folder;
}

// Negative, zero or positive as a lists before, with or after b: one pass over each text.
int listing_order(const ArchiveIndexEntry& a, std::string_view lower_a, const ArchiveIndexEntry& b,
                  std::string_view lower_b) {
    if (a.is_dir != b.is_dir) return a.is_dir ? -1 : 1;
    if (const int by_lower = lower_a.compare(lower_b); by_lower != 0) return by_lower;
    return std::string_view(a.name).compare(b.name);
}

struct FolderSlot {
    ArchiveIndexEntry row;
    bool made_up = false;
};

}  // namespace

const ArchiveIndexEntry* find_archive_entry(const ArchiveIndex& index, std::string_view path) {
    const auto found = index.path_to_row.find(normalized_inner_path(path));
    return found == index.path_to_row.end() ? nullptr : &index.rows[found->second];
}

bool compare_archive_entries(const ArchiveIndexEntry& a, const ArchiveIndexEntry& b) {
    return listing_order(a, core::to_lower_full(a.name), b, core::to_lower_full(b.name)) < 0;
}

std::vector<ArchiveIndexEntry> list_archive_folder(const std::vector<ArchiveIndexEntry>& rows, std::string_view text) {
    const FolderScope scope = scope_of(text);
    std::vector<ArchiveIndexEntry> files;
    // Mostly files in a flat archive: one allocation instead of a copy of every row at each growth.
    files.reserve(rows.size());
    std::vector<FolderSlot> folders;  // in first-seen order
    std::unordered_map<std::string, std::size_t> folder_at;
    for (const auto& row : rows) {
        if (row.path.empty() || row.path == scope.folder || row.path == scope.prefix ||
            !row.path.starts_with(scope.prefix))
            continue;
        const std::string_view rest = std::string_view(row.path).substr(scope.prefix.size());
        const auto slash = rest.find('/');
        if (slash != std::string_view::npos && slash != 0) {
            std::string name(rest.substr(0, slash));
            std::string child = scope.prefix + name;
            if (!folder_at.contains(child)) {
                folder_at.emplace(child, folders.size());
                folders.push_back({made_up_folder(child, std::move(name), row), true});
            }
        } else if (row.is_dir) {
            // An explicit folder row replaces whatever stands for its path.
            if (const auto at = folder_at.find(row.path); at != folder_at.end()) {
                folders[at->second] = {row, false};
            } else {
                folder_at.emplace(row.path, folders.size());
                folders.push_back({row, false});
            }
        } else {
            files.push_back(row);
        }
    }
    // A file and a folder with the same path: the file is listed. The folders go after the files:
    // a folder and a file never list as equal, so which comes first decides nothing.
    std::vector<bool> kept(folders.size(), true);
    if (!folders.empty()) {
        std::unordered_set<std::string_view> file_paths;
        for (const auto& file : files) file_paths.insert(file.path);
        for (std::size_t at = 0; at < folders.size(); ++at) kept[at] = !file_paths.contains(folders[at].row.path);
    }
    std::vector<ArchiveIndexEntry>& listed = files;
    for (std::size_t at = 0; at < folders.size(); ++at)
        if (kept[at]) listed.push_back(std::move(folders[at].row));

    // Sorted through precomputed keys: the lower-case forms are made once per row.
    std::vector<std::string> keys;
    keys.reserve(listed.size());
    for (const auto& row : listed) keys.push_back(core::to_lower_full(row.name));
    std::vector<std::size_t> order(listed.size());
    std::iota(order.begin(), order.end(), 0);
    // Equal rows keep their index order (a stable sort, without the buffer stable_sort asks for).
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) {
        const int by_listing = listing_order(listed[a], keys[a], listed[b], keys[b]);
        return by_listing != 0 ? by_listing < 0 : a < b;
    });
    std::vector<ArchiveIndexEntry> sorted;
    sorted.reserve(listed.size());
    for (const std::size_t at : order) sorted.push_back(std::move(listed[at]));
    return sorted;
}

std::vector<std::reference_wrapper<const ArchiveIndexEntry>> entries_under_archive_folder(
    const std::vector<ArchiveIndexEntry>& rows, std::string_view text) {
    const FolderScope scope = scope_of(text);
    std::vector<std::reference_wrapper<const ArchiveIndexEntry>> under;
    for (const auto& row : rows)
        if (entry_inside_folder(scope.folder, scope.prefix, row.path)) under.emplace_back(row);
    return under;
}

std::uint64_t archive_folder_size(const std::vector<ArchiveIndexEntry>& rows, std::string_view folder) {
    std::uint64_t total = 0;
    for (const ArchiveIndexEntry& row : entries_under_archive_folder(rows, folder))
        if (!row.is_dir && !row.is_symlink) total += row.size;
    return total;
}

const ArchiveIndexEntry* hard_link_source(const ArchiveIndex& index, const ArchiveIndexEntry& row) {
    const ArchiveIndexEntry* at = &row;
    // A chain longer than the archive's rows loops.
    for (std::size_t step = 0; at && at->is_hardlink && step <= index.rows.size(); ++step)
        at = at->link_target ? find_archive_entry(index, normalize_entry_path(*at->link_target).path) : nullptr;
    if (!at || at->is_hardlink || at->is_dir || at->is_symlink || at->is_special) return nullptr;
    return at;
}

}  // namespace tervane::archive
