#pragma once
// The icon, thumbnail and preview caches as the application state creates them. The preview
// cache is the preview library's own; the thumbnails' disk half is the desktop's shared cache.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "tervane/preview/preview_cache.hpp"

namespace tervane::desktop {

inline constexpr std::size_t kIconCacheCapacity = 2048;
inline constexpr std::size_t kThumbnailCacheCapacity = 512;
inline constexpr std::string_view kPreviewsFolder = "previews";
inline constexpr std::string_view kRotateUndoFolder = "rotate-undo";

// Entries kept in insertion order, so the oldest can go first.
template <class Entry>
struct InsertionOrderMap {
    std::deque<std::string> order;
    std::unordered_map<std::string, Entry> entries;
};

// Encoded image bytes of a cached icon or thumbnail.
using CachedBytes = std::string;

struct IconCache {
    std::size_t capacity = kIconCacheCapacity;
    std::mutex mutex;
    InsertionOrderMap<CachedBytes> memory;
};

struct ThumbnailCache {
    // $XDG_CACHE_HOME/thumbnails, shared with the desktop's other programs; empty when unknown.
    std::filesystem::path folder;
    std::size_t capacity = kThumbnailCacheCapacity;
    std::mutex mutex;
    InsertionOrderMap<CachedBytes> memory;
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
