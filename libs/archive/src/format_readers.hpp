#pragma once
// The per-format readers behind build_archive_index: each collects raw entries through
// push_index_entry and answers the format's own errors.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/gzip_stream.hpp"

namespace tervane::archive {

core::Result<IndexRows> index_zip_archive(const std::filesystem::path& path, std::size_t entry_limit);
// A TAR.GZ notes gzip access points `gzip_spacing` decoded bytes apart.
core::Result<IndexRows> index_tar_archive(const std::filesystem::path& path, bool compressed, std::size_t entry_limit,
                                          std::uint64_t gzip_spacing = kGzipAccessSpacing);
// RAR rows through libarchive (`read_by_libarchive` set).
core::Result<IndexRows> index_rar_by_libarchive(const std::filesystem::path& path, std::size_t entry_limit);
core::Result<IndexRows> index_gz_file(const std::filesystem::path& path);
// The password is present only when not empty.
core::Result<IndexRows> index_seven_z_archive(const std::filesystem::path& path,
                                              const std::optional<std::string>& password, std::size_t entry_limit);

}  // namespace tervane::archive
