/*
 * Supplies the file data a root scan asks for through its hooks. For a batch of entries it derives
 * the identity keys, fetches the metadata of the files in one call, and then joins both with tags
 * and comments into one result per entry, in the same order. Document text is extracted
 * separately, one path at a time.
 */
#include "search/index_file_details.hpp"

#include <filesystem>
#include <vector>

#include "content/content_keys.hpp"
#include "content/metadata_cache.hpp"
#include "tervane/metadata/extracted_metadata.hpp"
#include "tervane/search/content_extraction.hpp"
#include "tervane/search/index_file_record.hpp"

namespace tervane::desktop {

// The path is not part of the key, so a rename that keeps the inode and the creation time keeps
// the key too.
std::string scanned_identity_key(const search::ScanEntry& entry) {
    return file_identity_of({entry.device, entry.inode, entry.file.created_ms, entry.file.is_folder}).key;
}

std::vector<search::IndexFileDetails> index_file_details_of(ContentStore* store, const ContentIndexMap& content,
                                                            std::span<const search::ScanEntry> entries) {
    // The scan has read each entry's identity and version: the files are looked at again only
    // to extract the metadata the cache does not hold. The cached records are read under one
    // lock and the fresh ones written in one transaction: a commit per file waits per file.
    std::vector<std::string> identities;
    // These three lists run parallel and hold files only, while identities has an element for each
    // entry. For a folder followed by files a and b, identities has 3 elements and each list 2.
    std::vector<std::string> file_paths, file_identities;
    std::vector<FileVersion> file_versions;
    for (const auto& entry : entries) {
        identities.push_back(scanned_identity_key(entry));
        if (entry.file.is_folder) continue;
        file_paths.push_back(entry.path);
        file_versions.push_back({entry.file.modified_ms, entry.file.size});
        file_identities.push_back(identities.back());
    }
    // Sized in advance so that without a store each file still has a record to read, an empty one.
    std::vector<std::optional<metadata::ExtractedMetadata>> records(file_paths.size());
    if (store && !file_paths.empty())
        records = get_cached_metadata_for_versions(*store, *metadata::host_metadata_files(), file_paths, file_versions,
                                                   file_identities);

    std::vector<search::IndexFileDetails> out;
    out.reserve(entries.size());
    // Moves only past files: in the example above, a takes records[0] although it is entry 1.
    std::size_t next_file = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        search::IndexFileDetails details;
        // May be moved from, since the file list received its own copy.
        details.identity_key = std::move(identities[i]);
        auto fields = content_fields_for_path(content, std::filesystem::path(entry.path));
        details.tags = std::move(fields.tags);
        details.comment = std::move(fields.comment);
        const auto* record = entry.file.is_folder ? nullptr : &records[next_file++];
        // Folders and files without a record get empty metadata. The conditional makes a
        // temporary, which the reference keeps alive until the end of the iteration.
        const auto& metadata = record && *record ? **record : metadata::ExtractedMetadata{};
        details.metadata_json = metadata::serialize_extracted_metadata(metadata);
        details.mime = metadata.mime;
        const std::string name = search::path_file_name(entry.path);
        details.hidden = !name.empty() && name.front() == '.';
        details.flags_known = true;
        out.push_back(std::move(details));
    }
    return out;
}

std::optional<search::ExtractedText> index_file_text(const std::string& path, const core::Clock& clock) {
    // The path is checked first, so a file of an unsupported kind is never opened for its text
    // here.
    if (!search::is_content_indexable(path)) return std::nullopt;
    auto outcome = search::extract_file_text(path, *metadata::host_metadata_files(), clock);
    if (!outcome.text) return std::nullopt;
    return search::ExtractedText{std::move(*outcome.text), outcome.truncated};
}

void set_file_hooks(search::RootScanHooks& hooks, const std::shared_ptr<ContentStore>& store,
                    const core::Clock& clock) {
    // The snapshot is shared and constant: tags edited after this point do not reach the scan.
    // Without a store it is empty.
    auto content = std::make_shared<const ContentIndexMap>(store ? load_content_index_data(*store) : ContentIndexMap{});
    // The hook owns its share of the snapshot and the store, so it stays valid after this function
    // returns. The text hook only refers to the clock, which must outlive the hooks.
    hooks.details = [content, store](std::span<const search::ScanEntry> entries) {
        return index_file_details_of(store.get(), *content, entries);
    };
    hooks.identity_key = scanned_identity_key;
    hooks.extract_text = [&clock](const std::string& path) { return index_file_text(path, clock); };
}

}  // namespace tervane::desktop
