#pragma once
// Archive locations: the archive file, one entry path per nested archive, and the folder inside
// the innermost one; their location text, display and LocationRef; the entry paths that can
// never leave an archive's root; and the entry identifiers that carry both in hexadecimal.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/location.hpp"

namespace tervane::archive {

// Before each nested archive's entry path; before the inner folder.
inline constexpr char kArchiveChainSeparator = '\x1E';
inline constexpr char kArchiveInnerSeparator = '\x1F';
inline constexpr std::string_view kArchiveEntryIdPrefix = "archive-entry:";

struct ArchiveLocation {
    std::vector<std::string> chain;  // the archive file first; no element is empty
    std::string inner_path;          // normalised; empty for the archive's root

    bool operator==(const ArchiveLocation&) const = default;
};

struct NormalizedEntryPath {
    std::string path;
    bool changed = false;  // the raw path had to be altered to stay inside the root

    bool operator==(const NormalizedEntryPath&) const = default;
};

core::Result<ArchiveLocation> parse_archive_location(std::string_view text);
std::string format_archive_location(const ArchiveLocation& location);
// The innermost archive's name, then "/" and the inner folder when there is one.
std::string archive_location_display(const ArchiveLocation& location);
core::LocationRef archive_location_ref(const ArchiveLocation& location);

// The last chain element's file name, "\" and "/" both separating; the whole element when it
// has no file name (a root, or ending in ".."); empty for an empty chain.
std::string innermost_archive_name(const std::vector<std::string>& chain);

// "\" read as "/", a drive letter and leading "/" dropped, "." and empty segments skipped, ".."
// applied, and what would climb above the root or holds a NUL dropped.
NormalizedEntryPath normalize_entry_path(std::string_view raw);
std::string normalized_inner_path(std::string_view raw);
// The entry is the folder or lies under it; prefix is folder + "/", or empty for the root.
bool entry_inside_folder(std::string_view folder, std::string_view prefix, std::string_view entry_path);

// "archive-entry:" + hex of the location text + "|" + hex of the entry path.
std::string archive_entry_id(std::string_view location_text, std::string_view entry_path);
// The ids of one location's entries, its half of each made once (a listing names thousands).
class ArchiveEntryIds {
public:
    explicit ArchiveEntryIds(std::string_view location_text);
    std::string of(std::string_view entry_path) const;
    // The same into `id`, whose room is reused.
    void write(std::string_view entry_path, std::string& id) const;

private:
    std::string head_;
};
std::string hex_lower(std::string_view bytes);
// None for an odd length or a character that is no hexadecimal digit.
std::optional<std::string> decode_hex(std::string_view text);

}  // namespace tervane::archive
