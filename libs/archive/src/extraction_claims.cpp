/*
 * One pass over the rows, in index order, settles which row holds each path and stores any clash
 * at that row's position. Lookups then turn a row's address back into its position, so the index
 * must outlive this object and its rows must not move.
 */
#include "extraction_claims.hpp"

#include <unordered_map>

namespace tervane::archive {

std::string_view entry_kind_name(const ArchiveIndexEntry& row) {
    // Links come first: a row flagged both link and folder is a "link", matching is_real_folder.
    if (row.is_symlink || row.is_hardlink) return "link";
    if (row.is_dir) return "folder";
    if (row.is_special) return "special file";
    return "file";
}

bool is_real_folder(const ArchiveIndexEntry& row) { return row.is_dir && !row.is_symlink && !row.is_hardlink; }

ExtractionClaims::ExtractionClaims(const ArchiveIndex& index) : index_(index), clashes_(index.rows.size()) {
    // Each path's first holder: a row, or a folder that earlier rows implied (no row).
    struct Holder {
        bool folder = false;
        std::string_view kind;
    };
    // Keys view the rows' own paths; a clash outlives this map, so it copies its path.
    std::unordered_map<std::string_view, Holder> held;
    for (std::size_t i = 0; i < index.rows.size(); ++i) {
        const ArchiveIndexEntry& row = index.rows[i];
        const std::string_view path = row.path;
        std::optional<EntryClash> clash;
        for (auto slash = path.find('/'); slash != std::string_view::npos && !clash; slash = path.find('/', slash + 1))
            if (const auto found = held.find(path.substr(0, slash)); found != held.end() && !found->second.folder)
                clash = EntryClash{std::string(path.substr(0, slash)), found->second.kind};
        // Only folder against non-folder clashes: a second file "x", or a link "x" after it,
        // passes.
        if (const auto found = held.find(path);
            !clash && found != held.end() && found->second.folder != is_real_folder(row))
            clash = EntryClash{std::string(path), found->second.kind};
        if (clash) {
            // A row left out claims nothing, neither its path nor its parents.
            clashes_[i] = std::move(clash);
            continue;
        }
        held.try_emplace(path, Holder{is_real_folder(row), entry_kind_name(row)});
        for (auto slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1))
            held.try_emplace(path.substr(0, slash), Holder{true, "folder"});
    }
}

const EntryClash* ExtractionClaims::clash_of(const ArchiveIndexEntry& row) const {
    const auto* first = index_.rows.data();
    // A copy of a row lies outside the array and gets null.
    if (index_.rows.empty() || &row < first || &row >= first + index_.rows.size()) return nullptr;
    const auto& clash = clashes_[static_cast<std::size_t>(&row - first)];
    return clash ? &*clash : nullptr;
}

}  // namespace tervane::archive
