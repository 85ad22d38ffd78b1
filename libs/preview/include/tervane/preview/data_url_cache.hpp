#pragma once
// Data URLs of thumbnails and icons in memory, bounded by their number: the least recently used
// key goes first. An entry without a URL remembers that there is no image.

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace tervane::preview {

using CachedDataUrl = std::optional<std::string>;

class DataUrlCache {
public:
    explicit DataUrlCache(std::size_t capacity) : capacity_(capacity) {}

    std::size_t capacity() const { return capacity_; }
    // nullopt when the key is absent; the key becomes the most recently used.
    std::optional<CachedDataUrl> get(const std::string& key);
    // A present key takes the new value and keeps its place.
    void put(const std::string& key, CachedDataUrl value);
    void clear();
    std::size_t size() const;

private:
    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<std::string> queue_;  // front: least recently used
    std::unordered_map<std::string, CachedDataUrl> entries_;
};

}  // namespace tervane::preview
