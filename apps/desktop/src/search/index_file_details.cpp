#include "search/index_file_details.hpp"

#include <filesystem>

#include "content/content_keys.hpp"
#include "content/metadata_cache.hpp"
#include "tervane/metadata/extracted_metadata.hpp"
#include "tervane/search/content_extraction.hpp"
#include "tervane/search/index_file_record.hpp"

namespace tervane::desktop {

search::IndexFileDetails index_file_details(ContentStore* store, const ContentIndexMap& content,
                                            const std::string& path, bool is_folder) {
    search::IndexFileDetails details;
    details.identity_key = file_identity_key(store ? store->files() : *host_content_files(), path).key;
    auto fields = content_fields_for_path(content, std::filesystem::path(path));
    details.tags = std::move(fields.tags);
    details.comment = std::move(fields.comment);
    std::optional<metadata::ExtractedMetadata> record;
    if (!is_folder && store) record = get_cached_metadata(*store, *metadata::host_metadata_files(), path, false);
    details.metadata_json = metadata::serialize_extracted_metadata(record.value_or(metadata::ExtractedMetadata{}));
    const std::string name = search::path_file_name(path);
    details.hidden = !name.empty() && name.front() == '.';
    details.flags_known = true;
    return details;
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
    hooks.details = [content, store](const std::string& path, const search::LiveFileInfo&, bool is_folder) {
        return index_file_details(store.get(), *content, path, is_folder);
    };
    hooks.extract_text = [&clock](const std::string& path) { return index_file_text(path, clock); };
}

}  // namespace tervane::desktop
