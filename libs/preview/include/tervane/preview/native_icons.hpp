#pragma once
// The desktop's icons of items as PNG data URLs, remembered in memory (misses included) and
// never written to disk.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/media/rgba_image.hpp"
#include "tervane/preview/data_url_cache.hpp"

namespace tervane::preview {

inline constexpr std::size_t kIconCacheCapacity = 2048;
inline constexpr std::size_t kNativeIconBatch = 600;
inline constexpr std::uint32_t kMinIconSize = 16;
inline constexpr std::uint32_t kMaxIconSize = 256;

// "data:image/png;base64," and the PNG of the image; nullopt for an incomplete image or a
// failed encoding.
std::optional<std::string> encode_png_data_url(const media::RgbaImage& image);
std::string base64_encode(std::string_view bytes);

std::uint32_t clamp_icon_size(std::uint32_t size);
// "48:/usr/share": the clamped size and the path as asked.
std::string native_icon_key(std::uint32_t clamped_size, std::string_view path);

using IconSource = std::function<core::Result<media::RgbaImage>(const std::string& path, std::uint32_t size)>;

// Path → data URL for the first kNativeIconBatch paths; a path without an icon has no entry,
// and the source is not asked again for it while the miss stays cached.
std::map<std::string, std::string> build_native_icons(DataUrlCache& cache, const IconSource& source,
                                                      const std::vector<std::string>& paths, std::uint32_t size);

}  // namespace tervane::preview
