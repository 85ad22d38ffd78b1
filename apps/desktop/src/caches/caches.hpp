#pragma once
// The icon, thumbnail and preview caches as the application state creates them. The preview
// cache is the preview library's own; the thumbnails' disk half is the desktop's shared cache.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "tervane/preview/data_url_cache.hpp"
#include "tervane/preview/preview_cache.hpp"

namespace tervane::desktop {

inline constexpr std::size_t kIconCacheCapacity = 2048;
inline constexpr std::size_t kThumbnailCacheCapacity = 512;
inline constexpr std::string_view kPreviewsFolder = "previews";
inline constexpr std::string_view kRotateUndoFolder = "rotate-undo";

struct IconCache {
    preview::DataUrlCache memory{kIconCacheCapacity};
};

struct ThumbnailCache {
    // $XDG_CACHE_HOME/thumbnails, shared with the desktop's other programs; empty when unknown.
    std::filesystem::path folder;
    preview::DataUrlCache memory{kThumbnailCacheCapacity};
};

struct Caches {
    std::shared_ptr<IconCache> icons;
    std::shared_ptr<ThumbnailCache> thumbnails;
    std::shared_ptr<preview::PreviewCache> previews;
};

// Creates cache/previews and cache/rotate-undo (failures ignored) and the three empty caches;
// the shared thumbnail folder lies under the XDG cache home, which its writers create.
Caches create_caches(const std::filesystem::path& cache_dir,
                     const std::optional<std::filesystem::path>& xdg_cache_home);

}  // namespace tervane::desktop
