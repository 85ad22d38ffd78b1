/*
 * Keeps a set of strings in one byte buffer, with a record of start, hash and length for each and
 * an open-addressed slot table over the records. A slot holds a record's index plus one, and zero
 * means free. insert grows the table before it probes, so at least half the slots stay free.
 */
#include "tervane/search/path_key_set.hpp"

#include <functional>

namespace tervane::search {
namespace {

// A power of two, as `hash & mask` requires; doubling keeps it one.
constexpr std::size_t kFirstSlots = 64;

}  // namespace

// Ends at the key or at a free slot. The slot table must not be empty here.
std::size_t PathKeySet::slot_for(std::string_view key, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const std::uint32_t held = slots_[at];
        if (held == 0) return at;
        const Key& other = keys_[held - 1];
        if (other.hash == hash && text_of(other) == key) return at;
    }
}

void PathKeySet::grow() {
    std::vector<std::uint32_t> slots(slots_.empty() ? kFirstSlots : slots_.size() * 2, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::uint32_t i = 0; i < keys_.size(); ++i) {
        std::size_t at = keys_[i].hash & mask;
        while (slots[at] != 0) at = (at + 1) & mask;
        slots[at] = i + 1;
    }
    slots_ = std::move(slots);
}

bool PathKeySet::insert(std::string_view key) {
    // With 64 slots, the 33rd key gives 66 > 64 and doubles the table.
    if ((keys_.size() + 1) * 2 > slots_.size()) grow();
    const std::uint64_t hash = std::hash<std::string_view>{}(key);
    const std::size_t at = slot_for(key, hash);
    if (slots_[at] != 0) return false;
    keys_.push_back({bytes_.size(), hash, static_cast<std::uint32_t>(key.size())});
    bytes_.append(key);
    slots_[at] = static_cast<std::uint32_t>(keys_.size());
    return true;
}

bool PathKeySet::contains(std::string_view key) const {
    if (keys_.empty()) return false;
    return slots_[slot_for(key, std::hash<std::string_view>{}(key))] != 0;
}

// Keys are distinct, so equal sizes make one direction enough.
bool PathKeySet::operator==(const PathKeySet& other) const {
    if (size() != other.size()) return false;
    for (const Key& key : keys_)
        if (!other.contains(text_of(key))) return false;
    return true;
}

}  // namespace tervane::search
