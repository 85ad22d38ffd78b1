/*
 * Provides stand-alone lookups that find nothing, so a listing can run the same enrichment path
 * without a content store or link reader.
 */
#include "browsing/listing_lookups.hpp"

namespace tervane::desktop {
namespace {

class NoContentLookups final : public ContentLookups {
public:
    std::map<std::string, std::vector<TagRecord>> tags_for_paths(std::span<const std::string>, bool) override {
        return {};
    }
    std::map<std::string, std::string> comments_for_paths(std::span<const std::string>) override { return {}; }
    std::map<std::string, FolderCustomization> folder_customizations_for_paths(std::span<const std::string>) override {
        return {};
    }
    std::vector<std::optional<CachedMetadata>> read_metadata_cache(std::span<const CachedFileQuery> files) override {
        // Keeps the promise of one answer per file, in order: three files give three empty
        // answers, not an empty list.
        return std::vector<std::optional<CachedMetadata>>(files.size());
    }
};

class NoLinkInfo final : public LinkInfoReader {
public:
    std::optional<core::LinkInfo> read_link_info(const std::string&) override { return std::nullopt; }
};

}  // namespace

ContentLookups& no_content_lookups() {
    // Created on the first call and shared by later callers; it holds no state, so sharing needs
    // no locking.
    static NoContentLookups lookups;
    return lookups;
}

LinkInfoReader& no_link_info() {
    static NoLinkInfo reader;
    return reader;
}

}  // namespace tervane::desktop
