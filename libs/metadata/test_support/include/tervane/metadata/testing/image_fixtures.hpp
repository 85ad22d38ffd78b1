#pragma once
// Image and EXIF bytes the tests build: TIFF directories in either byte order, and small files
// of the six raster formats written by their own libraries (BMP and GIF by hand).

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tervane/metadata/extracted_metadata.hpp"
#include "tervane/metadata/metadata_files.hpp"

namespace tervane::metadata::testing {

struct TiffEntry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::string value;  // encoded in the directory's byte order; at most 4 bytes inline
};

// A TIFF structure laid out as header, then directories one after another, then their values.
class TiffBuilder {
public:
    explicit TiffBuilder(bool little_endian) : le_(little_endian) {}

    std::string u16(std::uint16_t v) const;
    std::string u32(std::uint32_t v) const;
    TiffEntry ascii(std::uint16_t tag, const std::string& text) const;
    TiffEntry shorts(std::uint16_t tag, const std::vector<std::uint16_t>& values) const;
    TiffEntry longs(std::uint16_t tag, const std::vector<std::uint32_t>& values) const;
    TiffEntry rationals(std::uint16_t tag, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& values) const;

    // Directory `index`; pointer entries are written as LONG offsets of other directories with
    // pointer_to(), filled in by build().
    std::size_t add_directory(std::vector<TiffEntry> entries);
    TiffEntry pointer_to(std::uint16_t tag, std::size_t directory) const;
    std::string build() const;

private:
    bool le_;
    std::vector<std::vector<TiffEntry>> directories_;
};

// The EXIF block of a camera picture: Make, Model, Orientation, DateTime in IFD0, an Exif IFD
// with DateTimeOriginal and a GPS IFD at 48.858367 N, 2.294481 E.
std::string camera_exif(bool little_endian);

std::string jpeg_file(std::uint32_t width, std::uint32_t height, const std::string& exif_tiff = {});
std::string png_file(std::uint32_t width, std::uint32_t height);
std::string gif_file(std::uint16_t width, std::uint16_t height);
std::string bmp_file(std::int32_t width, std::int32_t height);
std::string tiff_file(std::uint32_t width, std::uint32_t height, bool little_endian);
std::string webp_file(int width, int height);

// Files kept in memory; counts its reads.
class MemoryFiles final : public MetadataFiles {
public:
    std::map<std::string, std::string> files;
    mutable int reads = 0;

    core::Result<std::string> read_file_head(const std::string& path, std::size_t limit) const override;
    std::optional<std::uint64_t> file_size_of(const std::string& path) const override;
    // The bytes in an anonymous memory file.
    core::Result<core::UniqueFd> open_file(const std::string& path) const override;
};

}  // namespace tervane::metadata::testing
