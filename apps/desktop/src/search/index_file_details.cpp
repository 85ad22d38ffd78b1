#include "search/index_file_details.hpp"

#include <filesystem>
#include <vector>

#include "content/content_keys.hpp"
#include "content/metadata_cache.hpp"
#include "tervane/metadata/extracted_metadata.hpp"
#include "tervane/search/content_extraction.hpp"
#include "tervane/search/index_file_record.hpp"

namespace tervane::desktop {

std::vector<search::IndexFileDetails> index_file_details_of(ContentStore* store, const ContentIndexMap& content,
                                                            std::span<const search::ScanEntry> entries) {
    const ContentFiles& files = store ? store->files() : *host_content_files();
    // The cached metadata of the files among them, read under one lock and with the fresh
    // extractions written in one transaction: a commit per file waits for the disk per file.
    std::vector<std::string> file_paths;
    for (const auto& entry : entries)
        if (!entry.file.is_folder) file_paths.push_back(entry.path);
    std::vector<std::optional<metadata::ExtractedMetadata>> records(file_paths.size());
    if (store && !file_paths.empty())
        records = get_cached_metadata_of(*store, *metadata::host_metadata_files(), file_paths, false);

    std::vector<search::IndexFileDetails> out;
    out.reserve(entries.size());
    std::size_t next_file = 0;
    for (const auto& entry : entries) {
        search::IndexFileDetails details;
        details.identity_key = file_identity_key(files, entry.path).key;
        auto fields = content_fields_for_path(content, std::filesystem::path(entry.path));
        details.tags = std::move(fields.tags);
        details.comment = std::move(fields.comment);
        const auto* record = entry.file.is_folder ? nullptr : &records[next_file++];
        details.metadata_json = metadata::serialize_extracted_metadata(
            record && *record ? **record : metadata::ExtractedMetadata{});
        const std::string name = search::path_file_name(entry.path);
        details.hidden = !name.empty() && name.front() == '.';
        details.flags_known = true;
        out.push_back(std::move(details));
    }
    return out;
}

std::optional<search::ExtractedText> index_file_text(const std::string& path, const core::Clock& clock) {
    if (!search::is_content_indexable(path)) return std::nullopt;
    auto outcome = search::extract_file_text(path, *metadata::host_metadata_files(), clock);
    if (!outcome.text) return std::nullopt;
    return search::ExtractedText{std::move(*outcome.text), outcome.truncated};
}

void set_file_hooks(search::RootScanHooks& hooks, const std::shared_ptr<ContentStore>& store,
                    const core::Clock& clock) {
    auto content = std::make_shared<const ContentIndexMap>(store ? load_content_index_data(*store) : ContentIndexMap{});
    hooks.details = [content, store](std::span<const search::ScanEntry> entries) {
        return index_file_details_of(store.get(), *content, entries);
    };
    hooks.extract_text = [&clock](const std::string& path) { return index_file_text(path, clock); };
}

}  // namespace tervane::desktop
