#pragma once
// An archive may hold one path as two kinds of item (a file "x", then "x/y"; a folder "d/", then
// a file "d"; a link, then entries under its name). As the reference tools do, the kind met
// first keeps the path; every later row of another kind is left out, and says why.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/archive/archive_index.hpp"

namespace tervane::archive {

struct EntryClash {
    std::string with;       // the path held by the earlier item
    std::string_view kind;  // what that item is: "file", "folder", "link", "special file"
};

// "file", "folder", "link" or "special file".
std::string_view entry_kind_name(const ArchiveIndexEntry& row);
// A folder row that is no link of any sort.
bool is_real_folder(const ArchiveIndexEntry& row);

class ExtractionClaims {
public:
    explicit ExtractionClaims(const ArchiveIndex& index);
    // Null for a row that is written (and for a row the index does not hold).
    const EntryClash* clash_of(const ArchiveIndexEntry& row) const;

private:
    const ArchiveIndex& index_;
    std::vector<std::optional<EntryClash>> clashes_;
};

}  // namespace tervane::archive
