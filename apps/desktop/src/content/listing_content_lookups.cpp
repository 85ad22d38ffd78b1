#include "content/listing_content_lookups.hpp"

#include "content/content_lookups.hpp"
#include "content/metadata_cache.hpp"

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

std::optional<CachedMetadata> StoreContentLookups::read_metadata_cache(const std::string& path,
                                                                       std::optional<std::uint64_t> size,
                                                                       std::optional<std::int64_t> modified_ms) {
    // The cache keeps no time before 1970; the listing's times there are negative.
    if (modified_ms && *modified_ms < 0) modified_ms.reset();
    auto found = desktop::read_metadata_cache(store_, path, FileVersion{modified_ms, size});
    if (!found) return std::nullopt;
    return CachedMetadata{std::move(found->mime),   std::move(found->kind_label), std::move(found->dimensions),
                          found->duration_ms,       std::move(found->title),      std::move(found->author),
                          std::move(found->artist), std::move(found->album)};
}

}  // namespace tervane::desktop
