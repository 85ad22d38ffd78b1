/*
 * Turns a row of an archive index into the directory entry shown in a listing. Fields common to
 * all rows are set first, then folders and other rows part ways, with the extension deciding MIME
 * type, link label and kind for the latter. The lookup tables are constant, so the pointers and
 * views taken from them stay valid. The filling function overwrites an existing entry, and so must
 * clear what a previous row may have left there.
 */
#include "archive/archive_directory_entry.hpp"

#include <algorithm>
#include <array>
#include <limits>

#include "tervane/archive/archive_location.hpp"

namespace tervane::desktop {
namespace {

struct MimeRow {
    std::string_view extension;
    std::string_view mime;
};

// Extensions are matched exactly, so they are written in lower case and without a dot. The array
// size must equal the number of rows: too many fail to compile, and too few leave blank rows that
// an empty extension would match.
constexpr std::array<MimeRow, 27> kMimeTypes = {{
    {"md", "text/plain"},
    {"txt", "text/plain"},
    {"log", "text/plain"},
    {"htm", "text/html"},
    {"html", "text/html"},
    {"csv", "text/csv"},
    {"xml", "application/xml"},
    {"json", "application/json"},
    {"pdf", "application/pdf"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"svg", "image/svg+xml"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"mp4", "video/mp4"},
    {"zip", "application/zip"},
    {"7z", "application/x-7z-compressed"},
    {"tar", "application/x-tar"},
    {"gz", "application/gzip"},
    {"tgz", "application/gzip"},
    {"rar", "application/vnd.rar"},
    {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
}};

struct LinkLabel {
    std::string_view extension;
    std::string_view label;
};

// The same three extensions that check_openable_entry in archive_commands.cpp refuses to open; a
// change to one list normally concerns the other.
constexpr std::array<LinkLabel, 3> kLinkLabels = {{
    {"desktop", "Link"},
    {"lnk", "Shortcut"},
    {"url", "Internet Shortcut"},
}};

// Null means that the row is no shortcut, which the caller uses to choose both the kind and the
// label. Otherwise the pointer refers to the constant table.
const LinkLabel* link_label(const std::optional<std::string>& extension) {
    if (!extension) return nullptr;
    const auto found = std::ranges::find(kLinkLabels, *extension, &LinkLabel::extension);
    return found == kLinkLabels.end() ? nullptr : &*found;
}

// packed x 100 / size, rounded down, capped to 32 bits; 128-bit so no product overflows.
std::optional<std::uint32_t> compression_ratio(const archive::ArchiveIndexEntry& row) {
    // No ratio is given when the packed size is unknown, or when the size is zero and would be a
    // divisor.
    if (!row.packed_size || row.size == 0) return std::nullopt;
    // The __extension__ keyword keeps pedantic builds from warning about the non-standard 128-bit
    // type.
    __extension__ using Uint128 = unsigned __int128;
    // 250 packed bytes of 1000 give 25, and 1 of 3 gives 33. An entry that grew when packed goes
    // above 100: 12 bytes for 10 give 120.
    const Uint128 ratio = static_cast<Uint128>(*row.packed_size) * 100 / row.size;
    return static_cast<std::uint32_t>(std::min<Uint128>(ratio, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

std::optional<std::string_view> archive_mime_type(std::string_view extension) {
    const auto found = std::ranges::find(kMimeTypes, extension, &MimeRow::extension);
    if (found == kMimeTypes.end()) return std::nullopt;
    return found->mime;
}

void fill_archive_directory_entry(DirectoryEntry& entry, const core::LocationRef& location,
                                  const archive::ArchiveEntryIds& ids, const archive::ArchiveIndexEntry& row) {
    ids.write(row.path, entry.id);
    entry.location = location;
    entry.name = row.name;
    entry.modified_ms = row.modified_ms;
    entry.hidden = is_hidden_name(row.name);
    entry.read_only = true;
    entry.is_symlink = row.is_symlink;
    entry.compressed_size = row.packed_size;
    entry.compression_ratio = compression_ratio(row);
    // Folders are settled before links, so a row flagged as both gets the folder kind while
    // is_symlink stays true. Size and extension are reset because the entry may still hold those
    // of a file.
    if (row.is_dir) {
        entry.kind = EntryKind::folder;
        entry.size.reset();
        entry.extension.reset();
        entry.mime = "inode/directory";
        entry.kind_label = "Folder";
        return;
    }
    entry.size = row.size;
    entry.extension = file_extension(row.name);
    const LinkLabel* link = link_label(entry.extension);
    // A symlink wins over a shortcut extension. A symlink named "a.lnk" gets the symlink kind, yet
    // its label below is still "Shortcut", since the label follows the extension alone.
    entry.kind = row.is_symlink ? EntryKind::symlink : link ? EntryKind::alias : EntryKind::file;
    const auto mime = entry.extension ? archive_mime_type(*entry.extension) : std::nullopt;
    if (mime)
        entry.mime = *mime;
    else
        entry.mime.reset();
    // The explicit view gives both branches one type, so no temporary string is made from the
    // label.
    entry.kind_label = link ? link->label : std::string_view(row.kind);
}

// Fills a fresh entry for callers that need a single row; a whole listing reuses one entry through
// the function above.
DirectoryEntry archive_directory_entry(const core::LocationRef& location, const archive::ArchiveEntryIds& ids,
                                       const archive::ArchiveIndexEntry& row) {
    DirectoryEntry entry;
    fill_archive_directory_entry(entry, location, ids, row);
    return entry;
}

}  // namespace tervane::desktop
