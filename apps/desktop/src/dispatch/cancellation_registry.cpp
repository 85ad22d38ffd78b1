/*
 * Keeps one shared atomic flag per request id, with the map guarded by a mutex. Cancelling only
 * sets flags; entries stay until finish removes them.
 */
#include "dispatch/cancellation_registry.hpp"

namespace tervane::desktop {

CancelFlag CancellationRegistry::begin(std::string id) {
    auto flag = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    // On a reused id the earlier request still holds its own flag, but cancel no longer reaches
    // it.
    flags_.insert_or_assign(std::move(id), flag);
    return flag;
}

bool CancellationRegistry::cancel(std::string_view id) {
    std::lock_guard lock(mutex_);
    const auto it = flags_.find(id);
    if (it == flags_.end()) return false;
    it->second->store(true);
    return true;
}

void CancellationRegistry::cancel_all() {
    std::lock_guard lock(mutex_);
    for (const auto& [id, flag] : flags_) flag->store(true);
}

// Compares flag pointers, not their values.
void CancellationRegistry::finish(std::string_view id, const CancelFlag& flag) {
    std::lock_guard lock(mutex_);
    // A newer request that reused the id keeps its entry.
    if (const auto it = flags_.find(id); it != flags_.end() && it->second == flag) flags_.erase(it);
}

std::size_t CancellationRegistry::size() const {
    std::lock_guard lock(mutex_);
    return flags_.size();
}

}  // namespace tervane::desktop
