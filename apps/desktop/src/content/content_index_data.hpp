#pragma once
// The tags and comments of every stored key at once, for the search indexer and the walkers of
// the live search and the gallery: two full reads, then one hash lookup per file.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/content_store.hpp"

namespace tervane::desktop {

struct ContentIndexEntry {
    std::vector<std::string> tags;  // names, each once, by name lower-cased
    std::string comment;            // empty when none

    bool operator==(const ContentIndexEntry&) const = default;
};

// By content path key: keys with an assignment of an existing tag or a non-empty comment. A
// snapshot; later changes are not seen.
using ContentIndexMap = std::unordered_map<std::string, ContentIndexEntry>;

// The per-file fields the search walker takes from the store.
struct SearchContentFields {
    std::vector<std::string> tags;
    std::string comment;
    std::string metadata_json = "{}";

    bool operator==(const SearchContentFields&) const = default;
};

using ContentFieldsLookup = std::function<SearchContentFields(const std::filesystem::path&)>;

// Holds the lock for its two reads; what cannot be read is left out.
ContentIndexMap load_content_index_data(ContentStore& store);

SearchContentFields content_fields_for_path(const ContentIndexMap& map, const std::filesystem::path& path);

// The walker's callback; it owns its share of the map, which its threads read without a lock.
ContentFieldsLookup content_fields_lookup(std::shared_ptr<const ContentIndexMap> map);

}  // namespace tervane::desktop
