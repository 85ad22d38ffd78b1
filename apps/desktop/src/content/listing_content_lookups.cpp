#include "content/listing_content_lookups.hpp"

#include "content/content_lookups.hpp"

namespace tervane::desktop {

namespace {

std::vector<std::string> as_vector(std::span<const std::string> paths) { return {paths.begin(), paths.end()}; }

}  // namespace

std::map<std::string, std::vector<TagRecord>> StoreContentLookups::tags_for_paths(std::span<const std::string> paths,
                                                                                  bool portable_import) {
    std::map<std::string, std::vector<TagRecord>> out;
    for (auto& [path, tags] : desktop::tags_for_paths(store_, as_vector(paths), portable_import)) {
        auto& records = out[path];
        for (auto& tag : tags) records.push_back({std::move(tag.id), std::move(tag.name), std::move(tag.color)});
    }
    return out;
}

std::map<std::string, std::string> StoreContentLookups::comments_for_paths(std::span<const std::string> paths) {
    return desktop::comments_for_paths(store_, as_vector(paths));
}

std::map<std::string, FolderCustomization> StoreContentLookups::folder_customizations_for_paths(
    std::span<const std::string> folders) {
    return desktop::folder_customizations_for_paths(store_, as_vector(folders));
}

std::optional<CachedMetadata> StoreContentLookups::read_metadata_cache(const std::string&, std::uint64_t,
                                                                       std::int64_t) {
    return std::nullopt;
}

}  // namespace tervane::desktop
