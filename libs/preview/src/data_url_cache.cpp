/*
 * Keeps data URLs in memory up to a capacity, under one mutex. The map holds the values and the
 * queue orders the keys from the next to be dropped to the most recently fetched or added.
 */
#include "tervane/preview/data_url_cache.hpp"

#include <algorithm>

namespace tervane::preview {

std::optional<CachedDataUrl> DataUrlCache::get(const std::string& key) {
    const std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    const auto queued = std::find(queue_.begin(), queue_.end(), key);
    if (queued != queue_.end()) queue_.erase(queued);
    queue_.push_back(key);
    return found->second;
}

void DataUrlCache::put(const std::string& key, CachedDataUrl value) {
    const std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(key); found != entries_.end()) {
        // Replacing a value leaves the key's place in the queue alone; only get renews it.
        found->second = std::move(value);
        return;
    }
    queue_.push_back(key);
    // The new key is already queued and counts: with capacity 2 and a, b queued, adding c drops a.
    while (queue_.size() > capacity_) {
        entries_.erase(queue_.front());
        queue_.pop_front();
    }
    entries_.emplace(key, std::move(value));
}

void DataUrlCache::clear() {
    const std::lock_guard lock(mutex_);
    queue_.clear();
    entries_.clear();
}

std::size_t DataUrlCache::size() const {
    const std::lock_guard lock(mutex_);
    return entries_.size();
}

}  // namespace tervane::preview
