/*
 * Reads a GIF's pixel size by having giflib pull bytes from an in-memory view through a callback,
 * then closes the decoder before the result is checked.
 */
#include <gif_lib.h>

#include <cstring>

#include "raster_headers.hpp"

namespace tervane::metadata {

namespace {

struct MemorySource {
    std::string_view bytes;
    std::size_t at = 0;
};

int read_memory(GifFileType* gif, GifByteType* out, int wanted) {
    auto* source = static_cast<MemorySource*>(gif->UserData);
    // `at` never passes the end, so the subtraction cannot wrap; at the end the count is short or
    // 0, which giflib takes as a failed read.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(wanted),
                                                    source->bytes.size() - source->at);
    std::memcpy(out, source->bytes.data() + source->at, count);
    source->at += count;
    return static_cast<int>(count);
}

}  // namespace

std::optional<PixelSize> gif_header_size(std::string_view bytes) {
    MemorySource source{bytes};
    int error = 0;
    // DGifOpen reads the signature and the logical screen descriptor, nothing further.
    GifFileType* gif = DGifOpen(&source, read_memory, &error);
    if (!gif) return std::nullopt;
    // Copied out first, because DGifCloseFile frees `gif`.
    const int width = gif->SWidth, height = gif->SHeight;
    DGifCloseFile(gif, &error);
    if (width <= 0 || height <= 0) return std::nullopt;
    return PixelSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
}

}  // namespace tervane::metadata
