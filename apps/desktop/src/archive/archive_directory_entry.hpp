#pragma once
// One index row as the directory entry that archive listings send: read-only, identified by
// the requested location and the row's path, with a MIME type by extension.

#include <optional>
#include <string_view>

#include "browsing/directory_entry.hpp"
#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/core/location.hpp"

namespace tervane::desktop {

// The MIME type the listing gives an extension (lower case); none for any other.
std::optional<std::string_view> archive_mime_type(std::string_view extension);

// The row as an entry of the listing of `location`, whose entry ids `ids` makes.
DirectoryEntry archive_directory_entry(const core::LocationRef& location, const archive::ArchiveEntryIds& ids,
                                       const archive::ArchiveIndexEntry& row);
// The same into an entry that held another row of the listing (or none): every field the row
// decides is set, so one entry serves a whole listing without a record made per row.
void fill_archive_directory_entry(DirectoryEntry& entry, const core::LocationRef& location,
                                  const archive::ArchiveEntryIds& ids, const archive::ArchiveIndexEntry& row);

}  // namespace tervane::desktop
