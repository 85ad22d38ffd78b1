/*
 * Reads the pixel size of a TIFF held in memory by giving libtiff callbacks in place of a file.
 * tiff_header_size keeps a MemorySource on its stack, and the read, seek and size callbacks reach
 * it through the handle and share its position. The remaining callbacks are stubs.
 */
#include <tiffio.h>

#include <cstring>

#include "raster_headers.hpp"

namespace tervane::metadata {

namespace {

// A hostile directory may ask for huge tag arrays; the size needs none of them.
constexpr tmsize_t kTiffMaxAllocation = 16 * 1024 * 1024;

// Borrows the bytes. The position may lie beyond their end after a seek.
struct MemorySource {
    std::string_view bytes;
    toff_t at = 0;
};

MemorySource& source_of(thandle_t handle) { return *static_cast<MemorySource*>(handle); }

tmsize_t read_memory(thandle_t handle, void* out, tmsize_t wanted) {
    auto& source = source_of(handle);
    // Checking the position first also keeps the subtraction below from wrapping after a seek past
    // the end.
    if (wanted <= 0 || source.at >= source.bytes.size()) return 0;
    const auto count = std::min<toff_t>(static_cast<toff_t>(wanted), source.bytes.size() - source.at);
    std::memcpy(out, source.bytes.data() + source.at, count);
    source.at += count;
    return static_cast<tmsize_t>(count);
}

tmsize_t refuse_write(thandle_t, void*, tmsize_t) { return 0; }

toff_t seek_memory(thandle_t handle, toff_t offset, int whence) {
    auto& source = source_of(handle);
    // Stays 0 for SEEK_SET, which makes the offset absolute.
    toff_t base = 0;
    if (whence == SEEK_CUR) base = source.at;
    if (whence == SEEK_END) base = source.bytes.size();
    // Seeking past the end is allowed (reads there find nothing); a wrap is refused.
    if (offset > UINT64_MAX - base) return static_cast<toff_t>(-1);
    source.at = base + offset;
    return source.at;
}

int close_nothing(thandle_t) { return 0; }
toff_t size_of(thandle_t handle) { return source_of(handle).bytes.size(); }
int map_nothing(thandle_t, void**, toff_t*) { return 0; }
void unmap_nothing(thandle_t, void*, toff_t) {}
// Returning 1 tells libtiff that the message is dealt with, so its global handlers do not print
// it.
int swallow(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

std::optional<PixelSize> tiff_header_size(std::string_view bytes) {
    MemorySource source{bytes};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return std::nullopt;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kTiffMaxAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, swallow, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, swallow, nullptr);
    // "m": no memory mapping; the first directory is read, never a strip.
    TIFF* tiff = TIFFClientOpenExt("memory", "rm", &source, read_memory, refuse_write, seek_memory, close_nothing,
                                   size_of, map_nothing, unmap_nothing, options);
    // The open call has taken over the settings, so the options can go whether or not it
    // succeeded.
    TIFFOpenOptionsFree(options);
    if (!tiff) return std::nullopt;
    std::uint32_t width = 0, height = 0;
    const bool known = TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) == 1 &&
                       TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) == 1;
    // Closed before the checks below so that each way out releases the handle.
    TIFFClose(tiff);
    if (!known || width == 0 || height == 0) return std::nullopt;
    return PixelSize{width, height};
}

}  // namespace tervane::metadata
