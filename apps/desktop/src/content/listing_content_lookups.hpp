#pragma once
// The content store answering a listing's batch questions: tags, comments and folder
// customisations and cached metadata from content.db.

#include "browsing/listing_lookups.hpp"

namespace tervane::desktop {

class ContentStore;

class StoreContentLookups final : public ContentLookups {
public:
    explicit StoreContentLookups(ContentStore& store) : store_(store) {}

    std::map<std::string, std::vector<TagRecord>> tags_for_paths(std::span<const std::string> paths,
                                                                 bool portable_import) override;
    std::map<std::string, std::string> comments_for_paths(std::span<const std::string> paths) override;
    std::map<std::string, FolderCustomization> folder_customizations_for_paths(
        std::span<const std::string> folders) override;
    std::vector<std::optional<CachedMetadata>> read_metadata_cache(std::span<const CachedFileQuery> files) override;

private:
    ContentStore& store_;
};

}  // namespace tervane::desktop
