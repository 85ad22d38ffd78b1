#pragma once
// The icon, thumbnail and preview caches as the application state creates them: capacities and
// folders only. What an entry holds and how entries are evicted belong to the preview and
// thumbnail subsystem, which fills these in.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tervane::desktop {

inline constexpr std::size_t kIconCacheCapacity = 2048;
inline constexpr std::size_t kThumbnailCacheCapacity = 512;
inline constexpr std::uint64_t kPreviewCacheBudgetBytes = 33'554'432;  // 32 MiB
inline constexpr std::string_view kThumbnailsFolder = "thumbnails";
inline constexpr std::string_view kPreviewsFolder = "previews";
inline constexpr std::string_view kRotateUndoFolder = "rotate-undo";

// Entries kept in insertion order, so the oldest can go first.
template <class Entry>
struct InsertionOrderMap {
    std::deque<std::string> order;
    std::unordered_map<std::string, Entry> entries;
};

// Encoded image bytes of a cached icon, thumbnail or preview document.
using CachedBytes = std::string;

struct IconCache {
    std::size_t capacity = kIconCacheCapacity;
    std::mutex mutex;
    InsertionOrderMap<CachedBytes> memory;
};

struct ThumbnailCache {
    std::filesystem::path folder;
    std::size_t capacity = kThumbnailCacheCapacity;
    std::mutex mutex;
    InsertionOrderMap<CachedBytes> memory;
};

struct PreviewCache {
    std::filesystem::path folder;
    std::filesystem::path rotate_undo_folder;
    std::mutex mutex;
    InsertionOrderMap<CachedBytes> memory;
    std::uint64_t total_bytes = 0;
    std::uint64_t budget_bytes = kPreviewCacheBudgetBytes;
    // The cap the cache reports to the user interface.
    std::uint64_t memory_cap_bytes = kPreviewCacheBudgetBytes;
};

struct Caches {
    std::shared_ptr<IconCache> icons;
    std::shared_ptr<ThumbnailCache> thumbnails;
    std::shared_ptr<PreviewCache> previews;
};

// Creates cache/thumbnails, cache/previews and cache/rotate-undo (failures ignored) and the three
// empty caches.
Caches create_caches(const std::filesystem::path& cache_dir);

}  // namespace tervane::desktop
