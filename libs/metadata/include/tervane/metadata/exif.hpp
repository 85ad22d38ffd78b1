#pragma once
// The EXIF block of a JPEG file: found in its APP1 segment and read as a small TIFF directory
// reader. Both parse untrusted bytes and never read outside them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tervane/metadata/extracted_metadata.hpp"

namespace tervane::metadata {

inline constexpr std::size_t kJpegSearchBytes = 1048576;
inline constexpr std::size_t kIfdMaxEntries = 512;

struct IfdValue {
    std::optional<std::string> text;
    std::vector<std::uint32_t> numbers;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rationals;
};

using IfdEntries = std::map<std::uint16_t, IfdValue>;

// The directory at `offset`: at most kIfdMaxEntries entries, an entry whose value does not lie
// wholly inside the bytes skipped; empty when the offset is outside.
IfdEntries parse_tiff_ifd(std::string_view tiff, std::uint64_t offset, bool little_endian);

std::optional<std::string> ifd_text(const IfdEntries& entries, std::uint16_t tag);
std::optional<std::uint32_t> ifd_first_number(const IfdEntries& entries, std::uint16_t tag);

// Degrees from degrees, minutes and seconds; negative for the reference "S" or "W".
std::optional<double> gps_coordinate(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& rationals,
                                     const std::optional<std::string>& reference);

// dateTaken, camera, orientation and gps of a TIFF structure.
ExtractedMetadata read_exif_metadata(std::string_view tiff);

// The TIFF bytes of the first "Exif" APP1 segment met before the scan data, within the bytes
// given (the caller passes at most the first kJpegSearchBytes of the file).
std::optional<std::string_view> find_exif_segment(std::string_view jpeg);

}  // namespace tervane::metadata
