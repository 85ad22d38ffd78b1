/*
 * Answers a listing's batch questions by passing them to the content store's free lookup functions
 * and reshaping the results into the listing's types. Tags and metadata are moved over record by
 * record, while comments and folder customisations go through as they come. The object holds only
 * a reference to the store, so the store must outlive it.
 */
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
    // The `desktop::` is needed: inside the class the bare name finds this member, which takes no
    // store.
    for (auto& [path, tags] : desktop::tags_for_paths(store_, as_vector(paths), portable_import)) {
        // Makes the entry even when the tag list is empty.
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

std::vector<std::optional<CachedMetadata>> StoreContentLookups::read_metadata_cache(
    std::span<const CachedFileQuery> files) {
    // Two lists side by side: `versions[i]` belongs to `paths[i]`, so both grow in the same step.
    std::vector<std::string> paths;
    std::vector<FileVersion> versions;
    paths.reserve(files.size());
    versions.reserve(files.size());
    for (const auto& file : files) {
        paths.emplace_back(file.path);
        // The cache keeps no time before 1970; the listing's times there are negative.
        auto modified_ms = file.modified_ms;
        if (modified_ms && *modified_ms < 0) modified_ms.reset();
        versions.push_back({modified_ms, file.size});
    }
    std::vector<std::optional<CachedMetadata>> answers;
    answers.reserve(files.size());
    for (auto& found : read_metadata_cache_rows(store_, paths, versions)) {
        if (!found) {
            // A miss still takes its slot, which keeps `answers[i]` the answer for `files[i]`.
            answers.emplace_back();
            continue;
        }
        answers.push_back(CachedMetadata{std::move(found->mime), std::move(found->kind_label),
                                         std::move(found->dimensions), found->duration_ms, std::move(found->title),
                                         std::move(found->author), std::move(found->artist), std::move(found->album)});
    }
    return answers;
}

}  // namespace tervane::desktop
