#pragma once
// What the index needs of one file that its scan cannot read itself: the identity key, tags and
// comment from the content store's snapshot, the cached metadata record, the hidden rule; and
// the text of a document when content indexing is on.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "content/content_index_data.hpp"
#include "content/content_store.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/search/root_scan.hpp"

namespace tervane::desktop {

// The identity key of an entry from what the scan read of it (as file_identity_key would give).
std::string scanned_identity_key(const search::ScanEntry& entry);

// For each entry in its order: identity, tags and comment, the metadata JSON ("{}" for a
// folder), hidden by the dot rule (the host has no hidden attribute) and never system. The
// files' cached metadata is read in one lookup and the fresh records written in one transaction.
std::vector<search::IndexFileDetails> index_file_details_of(ContentStore* store, const ContentIndexMap& content,
                                                            std::span<const search::ScanEntry> entries);

// The extraction's text and cut flag; none for a file without an extractor or without text.
std::optional<search::ExtractedText> index_file_text(const std::string& path, const core::Clock& clock);

// Both as the scan's hooks, over one snapshot of the store's tags and comments.
void set_file_hooks(search::RootScanHooks& hooks, const std::shared_ptr<ContentStore>& store, const core::Clock& clock);

}  // namespace tervane::desktop
