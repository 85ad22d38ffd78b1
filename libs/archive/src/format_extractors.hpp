#pragma once
// The per-format halves of extract_archive_entry: each streams one file row's data through the
// copy loop, held to the row's declared size.

#include <optional>
#include <string>

#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/entry_extraction.hpp"

namespace tervane::archive {

// The password is the effective one: present only when not empty.
core::Result<std::uint64_t> extract_zip_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                              const std::optional<std::string>& password,
                                              const ExtractRequest& request);
core::Result<std::uint64_t> extract_seven_z_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                                  const std::optional<std::string>& password,
                                                  const ExtractRequest& request);
core::Result<std::uint64_t> extract_tar_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                              const ExtractRequest& request);
// A RAR that was listed through libarchive.
core::Result<std::uint64_t> extract_libarchive_rar_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                                         const ExtractRequest& request);
core::Result<std::uint64_t> extract_gz_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                             const ExtractRequest& request);

}  // namespace tervane::archive
