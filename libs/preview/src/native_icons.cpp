/*
 * Encodes bytes as base64 and builds batches of native icons as PNG data URLs. A batch looks up
 * each path in the cache under a key of clamped size and path, and asks the icon source only on a
 * miss. Failures are cached as well, so a path without an icon is not looked up again while its
 * entry lasts.
 */
#include "tervane/preview/native_icons.hpp"

#include <openssl/evp.h>

#include <algorithm>

#include "tervane/media/png_encode.hpp"

namespace tervane::preview {

std::string base64_encode(std::string_view bytes) {
    // Four characters per started group of three bytes: 4 bytes need 4 * (6 / 3) = 8.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    // EVP_EncodeBlock takes an int length; feed it in whole groups of three bytes.
    constexpr std::size_t kChunk = std::size_t{3} << 20;
    std::size_t written = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kChunk) {
        const std::size_t length = std::min(kChunk, bytes.size() - at);
        // The count returned leaves out the NUL that EVP_EncodeBlock appends. The next block
        // overwrites that NUL, and the last one falls on the string's own terminator.
        written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                                            reinterpret_cast<const unsigned char*>(bytes.data() + at),
                                                            static_cast<int>(length)));
    }
    out.resize(written);
    return out;
}

std::optional<std::string> encode_png_data_url(const media::RgbaImage& image) {
    auto png = media::encode_rgba_png(image);
    if (!png) return std::nullopt;
    return "data:image/png;base64," + base64_encode(*png);
}

std::uint32_t clamp_icon_size(std::uint32_t size) { return std::clamp(size, kMinIconSize, kMaxIconSize); }

// Expects a clamped size, so that requests that clamp to the same size share an entry.
std::string native_icon_key(std::uint32_t clamped_size, std::string_view path) {
    return std::to_string(clamped_size) + ":" + std::string(path);
}

std::map<std::string, std::string> build_native_icons(DataUrlCache& cache, const IconSource& source,
                                                      const std::vector<std::string>& paths, std::uint32_t size) {
    const std::uint32_t clamped = clamp_icon_size(size);
    std::map<std::string, std::string> icons;
    // Paths beyond the batch limit are left out of the result; empty ones still count towards it.
    const std::size_t count = std::min(paths.size(), kNativeIconBatch);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& path = paths[i];
        if (path.empty()) continue;
        const std::string key = native_icon_key(clamped, path);
        if (auto cached = cache.get(key)) {
            // The outer optional says whether there is an entry, the inner one whether it holds an
            // icon.
            if (*cached) icons[path] = **cached;
            continue;
        }
        CachedDataUrl url;
        if (auto icon = source(path, clamped)) url = encode_png_data_url(*icon);
        if (url) icons[path] = *url;
        cache.put(key, std::move(url));
    }
    return icons;
}

}  // namespace tervane::preview
