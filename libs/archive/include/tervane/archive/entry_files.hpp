#pragma once
// Archive entries as files of this run's session folder: a nested archive extracted so that it
// can be read like any archive file, and an entry extracted for the default application or the
// preview. Each is written under a part name (created new, never through a planted link) and
// renamed when whole; an unchanged entry is extracted once per run and then reused.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/archive_service.hpp"
#include "tervane/archive/entry_extraction.hpp"
#include "tervane/core/error.hpp"

namespace tervane::archive {

// The nested archive's file and format. A name without an archive ending takes its format from
// the extracted bytes.
core::Result<NestedArchive> materialize_nested_archive(ArchiveService& service, const ArchiveLocation& parent,
                                                       std::string_view entry_path,
                                                       const std::optional<std::string>& password);

// The file holding the entry's data (no execute bits), in an entry folder of the session folder.
// A `check` that fails stops the extraction with its error and leaves no file behind.
core::Result<std::filesystem::path> open_entry_as_file(ArchiveService& service, const ArchiveLocation& location,
                                                       std::string_view entry_path,
                                                       const std::optional<std::string>& password,
                                                       const ExtractCheck& check = {});

// ".tar.gz" becomes ".tar.part", ".zip" ".part": the last extension replaced.
std::filesystem::path nested_part_path(const std::filesystem::path& target);

}  // namespace tervane::archive
