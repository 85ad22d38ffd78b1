#pragma once
// The archive formats this program reads, their names and labels, and telling an archive file
// apart: by its name's ending first, then by its first bytes.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "tervane/core/error.hpp"

namespace tervane::archive {

enum class ArchiveFormat : std::uint8_t { zip, seven_z, tar, tar_gz, gz, rar, unknown };

// "zip", "7z", "tar", "tar.gz", "gz", "rar"; "unknown".
std::string_view archive_format_name(ArchiveFormat format);
// "ZIP archive", …, "RAR archive"; "Archive" for unknown.
std::string_view archive_format_label(ArchiveFormat format);

// ".zip", ".7z", ".tar", ".tar.gz", ".gz", ".rar"; empty for unknown.
std::string_view archive_format_extension(ArchiveFormat format);
// The text ends with .zip, .7z, .tar, .tar.gz, .tgz, .gz or .rar, in any ASCII case.
bool has_archive_extension(std::string_view text);
// The format a file name's ending names; unknown when it names none.
ArchiveFormat archive_format_by_name(std::string_view name);
// By the file name's ending, which wins whatever the content; else by the first bytes (regular
// files only are read). A file that cannot be read is unknown.
ArchiveFormat detect_archive_format(const std::filesystem::path& path);

// The answer for a format no reader of this build reads: RAR asks for 7-Zip (detail
// "install-7zip"); anything else is not a supported archive.
core::TervaneError unsupported_format_error(ArchiveFormat format);

}  // namespace tervane::archive
