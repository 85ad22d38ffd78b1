#pragma once
// What the index needs of one file that its scan cannot read itself: the identity key, tags and
// comment from the content store's snapshot, the cached metadata record, the hidden rule; and
// the text of a document when content indexing is on.

#include <memory>
#include <optional>
#include <string>

#include "content/content_index_data.hpp"
#include "content/content_store.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/search/root_scan.hpp"

namespace tervane::desktop {

// Identity, tags and comment, the metadata JSON ("{}" for a folder), hidden by the dot rule (the
// host has no hidden attribute) and never system.
search::IndexFileDetails index_file_details(ContentStore* store, const ContentIndexMap& content,
                                            const std::string& path, bool is_folder);

// The extraction's text and cut flag; none for a file without an extractor or without text.
std::optional<search::ExtractedText> index_file_text(const std::string& path, const core::Clock& clock);

// Both as the scan's hooks, over one snapshot of the store's tags and comments.
void set_file_hooks(search::RootScanHooks& hooks, const std::shared_ptr<ContentStore>& store, const core::Clock& clock);

}  // namespace tervane::desktop
