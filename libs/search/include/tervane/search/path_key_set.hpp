#pragma once
// The set of path keys a scan has seen: a million keys of a large tree are held in one block of
// text and one table of slots, so that filling the set costs an append and a probe per key and
// dropping it three frees, not two allocations and two frees per key.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::search {

class PathKeySet {
public:
    // Answers whether the key was new.
    bool insert(std::string_view key);
    bool contains(std::string_view key) const;
    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    // The same keys, whatever order they came in.
    bool operator==(const PathKeySet& other) const;

private:
    struct Key {
        std::uint64_t offset = 0;
        std::uint64_t hash = 0;
        std::uint32_t length = 0;
    };

    std::string_view text_of(const Key& key) const { return std::string_view(bytes_).substr(key.offset, key.length); }
    // The slot that holds the key, or the empty slot where it would go.
    std::size_t slot_for(std::string_view key, std::uint64_t hash) const;
    void grow();

    std::string bytes_;
    std::vector<Key> keys_;
    // 0 for an empty slot, else the key's position in keys_ plus one; a power of two long, kept
    // at most half full.
    std::vector<std::uint32_t> slots_;
};

}  // namespace tervane::search
