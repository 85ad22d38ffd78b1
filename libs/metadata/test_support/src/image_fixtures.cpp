/*
 * Builds small image files and EXIF blocks in memory for tests. TiffBuilder collects directories
 * and lays them out in build(), and both camera_exif and tiff_file are made with it. JPEG, PNG and
 * WebP come from their own libraries, while GIF and BMP are put together byte by byte. MemoryFiles
 * then serves such strings through the file interface that the readers use.
 */
#include "tervane/metadata/testing/image_fixtures.hpp"

#include <jpeglib.h>
#include <png.h>
#include <sys/mman.h>
#include <unistd.h>
#include <webp/encode.h>
#include <cstdio>

#include <stdexcept>

#include "tervane/core/error.hpp"

namespace tervane::metadata::testing {

std::string TiffBuilder::u16(std::uint16_t v) const {
    return le_ ? std::string{char(v & 0xff), char(v >> 8)} : std::string{char(v >> 8), char(v & 0xff)};
}

// The byte order applies to the two halves as well as inside each: 0x01020304 becomes 04 03 02 01
// in little endian and 01 02 03 04 in big endian.
std::string TiffBuilder::u32(std::uint32_t v) const {
    return le_ ? u16(std::uint16_t(v & 0xffff)) + u16(std::uint16_t(v >> 16))
               : u16(std::uint16_t(v >> 16)) + u16(std::uint16_t(v & 0xffff));
}

TiffEntry TiffBuilder::ascii(std::uint16_t tag, const std::string& text) const {
    return {tag, 2, static_cast<std::uint32_t>(text.size()), text};
}

TiffEntry TiffBuilder::shorts(std::uint16_t tag, const std::vector<std::uint16_t>& values) const {
    std::string bytes;
    for (auto v : values) bytes += u16(v);
    return {tag, 3, static_cast<std::uint32_t>(values.size()), bytes};
}

TiffEntry TiffBuilder::longs(std::uint16_t tag, const std::vector<std::uint32_t>& values) const {
    std::string bytes;
    for (auto v : values) bytes += u32(v);
    return {tag, 4, static_cast<std::uint32_t>(values.size()), bytes};
}

TiffEntry TiffBuilder::rationals(std::uint16_t tag,
                                 const std::vector<std::pair<std::uint32_t, std::uint32_t>>& values) const {
    // The count is in pairs, not in numbers: three rationals have count 3 and take 24 bytes.
    std::string bytes;
    for (auto [n, d] : values) bytes += u32(n) + u32(d);
    return {tag, 5, static_cast<std::uint32_t>(values.size()), bytes};
}

// The returned index is what pointer_to takes. Directory 0 is the one the header points to.
std::size_t TiffBuilder::add_directory(std::vector<TiffEntry> entries) {
    directories_.push_back(std::move(entries));
    return directories_.size() - 1;
}

// The directory index rides in the value until build() replaces it with the offset.
TiffEntry TiffBuilder::pointer_to(std::uint16_t tag, std::size_t directory) const {
    // 0xFFFF is a private mark that build() looks for and does not write out. The directory may be
    // added later, but it must exist by the time build() runs.
    return {tag, 0xFFFF, 1, std::to_string(directory)};
}

// Works in two passes, because a pointer may name a directory that comes later. The first pass
// computes each directory's offset from its entry count, and the second writes the entries. After
// the first pass "at" is the end of the directories, where the long values begin. For camera_exif,
// with 6, 1 and 4 entries, the directories start at 8, 86 and 104 and the values at 158.
std::string TiffBuilder::build() const {
    std::vector<std::uint32_t> offsets;
    std::uint32_t at = 8;
    for (const auto& dir : directories_) {
        offsets.push_back(at);
        at += static_cast<std::uint32_t>(2 + 12 * dir.size() + 4);
    }
    std::string out = (le_ ? std::string("II") : std::string("MM")) + u16(42) + u32(offsets.empty() ? 0 : offsets[0]);
    std::string values;
    for (std::size_t d = 0; d < directories_.size(); ++d) {
        out += u16(static_cast<std::uint16_t>(directories_[d].size()));
        for (const auto& e : directories_[d]) {
            if (e.type == 0xFFFF) {
                out += u16(e.tag) + u16(4) + u32(1) + u32(offsets[std::stoul(e.value)]);
                continue;
            }
            out += u16(e.tag) + u16(e.type) + u32(e.count);
            if (e.value.size() <= 4) {
                // Short values sit at the front of the 4-byte field with the padding behind them,
                // in both byte orders: the SHORT 6 is 06 00 00 00 or 00 06 00 00.
                out += e.value + std::string(4 - e.value.size(), '\0');
            } else {
                out += u32(at + static_cast<std::uint32_t>(values.size()));
                values += e.value;
            }
        }
        // A next-directory offset of 0 ends the chain, so directories after the first are reached
        // through pointer entries.
        out += u32(0);
    }
    return out + values;
}

std::string camera_exif(bool little_endian) {
    // The pointers use indexes 1 and 2, so the order of the three add_directory calls must stay.
    // The latitude is 48 + 51/60 + 30.12/3600 = 48.858367, with the seconds stored as 3012/100.
    TiffBuilder b(little_endian);
    b.add_directory({b.ascii(271, "Acme"), b.ascii(272, "acme X100"), b.shorts(274, {6}),
                     b.ascii(306, "2020:01:01 00:00:00"), b.pointer_to(34665, 1), b.pointer_to(34853, 2)});
    b.add_directory({b.ascii(36867, "2024:05:06 07:08:09")});
    b.add_directory({b.ascii(1, "N"), b.rationals(2, {{48, 1}, {51, 1}, {3012, 100}}), b.ascii(3, "E"),
                     b.rationals(4, {{2, 1}, {17, 1}, {4013, 100}})});
    return b.build();
}

std::string jpeg_file(std::uint32_t width, std::uint32_t height, const std::string& exif_tiff) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Without the JFIF header the EXIF segment comes right after the start of the image.
    info.write_JFIF_header = FALSE;
    jpeg_start_compress(&info, TRUE);
    if (!exif_tiff.empty()) {
        const std::string app1 = std::string("Exif\0\0", 6) + exif_tiff;
        // libjpeg takes extra markers only after jpeg_start_compress and before the first
        // scanline.
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.data()),
                          static_cast<unsigned>(app1.size()));
    }
    std::vector<unsigned char> row(std::size_t{width} * 3, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress. The bytes are copied out first,
    // because the memory destination leaves the buffer for the caller to free.
    std::string out(reinterpret_cast<char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

namespace {
// libpng calls this for each piece of output; the io pointer is the string that png_file
// registered.
void append_png(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
}  // namespace

std::string png_file(std::uint32_t width, std::uint32_t height) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, append_png, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One byte per pixel, to match the 8-bit grey format set above.
    std::vector<png_byte> row(width, 200);
    for (std::uint32_t y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string gif_file(std::uint16_t width, std::uint16_t height) {
    auto le16 = [](std::uint16_t v) { return std::string{char(v & 0xff), char(v >> 8)}; };
    std::string out = "GIF89a" + le16(width) + le16(height) + std::string("\x80\x00\x00", 3);
    out += std::string("\x00\x00\x00\xff\xff\xff", 6);  // two-colour table
    // The size appears a second time here, so that the single frame covers the whole screen.
    out += "," + le16(0) + le16(0) + le16(width) + le16(height) + std::string("\x00", 1);
    out += std::string("\x02\x02\x44\x01\x00", 5);  // one pixel's worth of LZW data, then the block end
    return out + ";";
}

std::string bmp_file(std::int32_t width, std::int32_t height) {
    auto le32 = [](std::uint32_t v) {
        return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char(v >> 24)};
    };
    auto le16 = [](std::uint16_t v) { return std::string{char(v & 0xff), char(v >> 8)}; };
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
    const std::uint32_t row = ((static_cast<std::uint32_t>(width) * 3 + 3) / 4) * 4;
    // A negative height marks rows stored from the top down. The header keeps the sign, while the
    // pixel size needs the absolute value.
    const std::uint32_t rows = static_cast<std::uint32_t>(height < 0 ? -height : height);
    const std::uint32_t pixels = row * rows;
    // 54 is the 14-byte file header plus the 40-byte info header, so the pixels follow them
    // directly.
    std::string out = "BM" + le32(54 + pixels) + le32(0) + le32(54);
    out += le32(40) + le32(static_cast<std::uint32_t>(width)) + le32(static_cast<std::uint32_t>(height)) + le16(1) +
           le16(24) + le32(0) + le32(pixels) + le32(2835) + le32(2835) + le32(0) + le32(0);
    return out + std::string(pixels, '\x7f');
}

std::string tiff_file(std::uint32_t width, std::uint32_t height, bool little_endian) {
    TiffBuilder b(little_endian);
    const std::uint32_t pixels = width * height;
    // Header, one directory of 9 entries, then the values: the strip sits right after it.
    const std::uint32_t strip_at = 8 + 2 + 12 * 9 + 4;
    b.add_directory({b.longs(256, {width}), b.longs(257, {height}), b.shorts(258, {8}), b.shorts(259, {1}),
                     b.shorts(262, {1}), b.longs(273, {strip_at}), b.shorts(277, {1}), b.longs(278, {height}),
                     b.longs(279, {pixels})});
    return b.build() + std::string(pixels, '\x40');
}

std::string webp_file(int width, int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width * height * 3), 90);
    std::uint8_t* output = nullptr;
    const std::size_t size = WebPEncodeLosslessRGB(rgb.data(), width, height, width * 3, &output);
    std::string out(reinterpret_cast<char*>(output), size);
    // The encoder allocated the output, so it goes back through WebPFree once it has been copied.
    WebPFree(output);
    return out;
}

core::Result<std::string> MemoryFiles::read_file_head(const std::string& path, std::size_t limit) const {
    // Counted before the lookup, so a request for a missing path is a read too; file_size_of is
    // not counted.
    ++reads;
    const auto found = files.find(path);
    if (found == files.end()) return core::unexpected(core::new_tervane_error(core::ErrorCode::NotFound, "missing"));
    return found->second.substr(0, limit);
}

core::Result<core::UniqueFd> MemoryFiles::open_file(const std::string& path) const {
    ++reads;
    const auto found = files.find(path);
    if (found == files.end()) return core::unexpected(core::new_tervane_error(core::ErrorCode::NotFound, "missing"));
    core::UniqueFd fd(::memfd_create("tervane-memory-file", MFD_CLOEXEC));
    // Writing leaves the position at the end, so it is set back to 0 for the reader. Each call
    // makes its own memory file, so two descriptors for one path do not share a position.
    if (!fd.valid() || !core::write_all(fd.get(), found->second) || ::lseek(fd.get(), 0, SEEK_SET) != 0)
        return core::unexpected(core::new_tervane_error(core::ErrorCode::Internal, "memory file"));
    return fd;
}

std::optional<std::uint64_t> MemoryFiles::file_size_of(const std::string& path) const {
    const auto found = files.find(path);
    if (found == files.end()) return std::nullopt;
    return found->second.size();
}

}  // namespace tervane::metadata::testing
