#pragma once
// Archive locations: the archive file, one entry path per nested archive, and the folder inside
// the innermost one; their location string, their LocationRef, and telling archive files apart.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/location.hpp"

namespace tervane::desktop {

// Joins the chain's paths; ends the chain, before the inner folder.
inline constexpr char kArchiveChainSeparator = '\x1E';
inline constexpr char kArchiveInnerSeparator = '\x1F';

struct ArchiveLocation {
    std::vector<std::string> chain;  // the archive file first
    std::string inner;

    bool operator==(const ArchiveLocation&) const = default;
};

enum class ArchiveFormat : std::uint8_t { zip, seven_z, tar, tar_gz, gz, rar, count };

std::string archive_location_string(const ArchiveLocation& location);
core::Result<ArchiveLocation> parse_archive_location(std::string_view text);
// Provider archive; display: the innermost archive's name, then "/" and the inner folder if any.
core::LocationRef archive_location_ref(const ArchiveLocation& location);

// .zip, .7z, .tar, .tar.gz, .tgz, .gz or .rar, in any ASCII case.
bool has_archive_extension(std::string_view name);
// By the extension, else by the first bytes of the file (regular files only are read).
std::optional<ArchiveFormat> detect_archive_format(const std::filesystem::path& path);

}  // namespace tervane::desktop
