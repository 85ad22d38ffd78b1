#pragma once
// The thumbnails of the folder views: answered from memory, then from the desktop's shared
// thumbnail cache, and otherwise built — from the desktop's thumbnailers, a folder's 2 × 2
// composite of the images inside, an MP3's or FLAC's cover art, or the image file itself — and
// written back to the shared cache.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/media/rgba_image.hpp"
#include "tervane/preview/data_url_cache.hpp"
#include "tervane/preview/thumbnail_store.hpp"

namespace tervane::preview {

inline constexpr std::size_t kThumbnailBatch = 300;
inline constexpr std::uint32_t kMinThumbnailSize = 32;
inline constexpr std::uint32_t kMaxThumbnailSize = 512;
inline constexpr std::size_t kCompositeEntriesExamined = 96;
inline constexpr std::uint32_t kMinCompositeCell = 16;

struct ThumbnailRequest {
    std::string request_id;
    std::string path;
    std::uint32_t size = 0;
};

// A picture from the desktop, with where it came from ("…icon" for a mere icon).
struct ShellImage {
    media::RgbaImage image;
    std::string source;
};

// Both are required.
struct ThumbnailSources {
    std::function<core::Result<ShellImage>(const std::string& path, std::uint32_t size)> shell_thumbnail;
    std::function<core::Result<media::RgbaImage>(const std::string& path, std::uint32_t size)> shell_icon;
};

std::uint32_t clamp_thumbnail_size(std::uint32_t size);
// 16 hex digits of the FNV-1a hash of "path|size|modified ms|length".
std::string thumbnail_key(std::string_view path, std::uint32_t clamped_size, std::int64_t modified_ms,
                          std::uint64_t length);
bool is_thumbnail_image_path(std::string_view path);

// Request id → data URL for the first kThumbnailBatch requests; a request without a thumbnail
// has no entry. `limit_bytes` caps the shared cache after each write (0: no cap).
std::map<std::string, std::string> build_thumbnails(DataUrlCache& memory, const ThumbnailStore& store,
                                                    const ThumbnailSources& sources,
                                                    const std::vector<ThumbnailRequest>& requests,
                                                    std::uint64_t limit_bytes);

}  // namespace tervane::preview

namespace tervane::core::json {

// An object with the three keys (others ignored), or the array [requestId, path, size].
template <>
struct Fields<preview::ThumbnailRequest> {
    using T = preview::ThumbnailRequest;
    static constexpr std::string_view name = "ThumbnailRequest";
    static constexpr auto list = std::tuple{
        field("requestId", &T::request_id, required),
        field("path", &T::path, required),
        field("size", &T::size, required),
    };
};
extern template struct Codec<preview::ThumbnailRequest>;

}  // namespace tervane::core::json
