/*
 * Builds the entries of one listing batch and sends them as JSON. Store questions that need only
 * paths are asked first for the whole batch, then each item is turned into an entry and, if it may
 * be a link, its target is read. The metadata cache comes last, because only then is it settled
 * which entries are still plain files. Later steps overwrite earlier ones, so a kind label can
 * come from the extension, then from the link or the cache.
 */
#include "browsing/listing_enrichment.hpp"

#include "tervane/core/json_record_codec.hpp"

#include "browsing/kind_labels.hpp"

namespace tervane::desktop {
namespace {

// A cheap test on kind and extension that spares ordinary files a link read. The extension is
// compared in lower case.
bool may_carry_link(const DirectoryEntry& entry) {
    if (entry.kind == EntryKind::symlink) return true;
    const auto& ext = entry.extension;
    return ext && (*ext == "lnk" || *ext == "url" || *ext == "desktop");
}

std::string_view shortcut_label(core::LinkKind kind) {
    switch (kind) {
        case core::LinkKind::desktop: return "Link";
        case core::LinkKind::url: return "Internet Shortcut";
        default: return "Shortcut";
    }
}

// Absent cached values leave the entry as it is: a cached kind label replaces "PDF Document",
// while a missing one keeps it.
void copy_cached(DirectoryEntry& entry, CachedMetadata cached) {
    auto take = [](auto& target, auto& source) {
        if (source) target = std::move(source);
    };
    take(entry.mime, cached.mime);
    take(entry.kind_label, cached.kind_label);
    take(entry.dimensions, cached.dimensions);
    take(entry.duration_ms, cached.duration_ms);
    take(entry.title, cached.title);
    take(entry.author, cached.author);
    take(entry.artist, cached.artist);
    take(entry.album, cached.album);
}

}  // namespace

std::vector<DirectoryEntry> enrich_items(const EnrichmentContext& context, std::vector<DirectoryItem> items) {
    std::vector<std::string> paths, folders;
    paths.reserve(items.size());
    for (const auto& item : items) {
        // Copied, not moved, because the item's path is moved into its entry further down.
        paths.push_back(item.path);
        if (item.kind == EntryKind::folder) folders.push_back(item.path);
    }
    const auto tags = context.content.tags_for_paths(paths, context.portable_sync);
    const auto comments = context.content.comments_for_paths(paths);
    // Skips the store call when the batch holds no folder.
    const auto customizations = folders.empty() ? std::map<std::string, FolderCustomization>{}
                                                : context.content.folder_customizations_for_paths(folders);
    const core::LocationRef location = core::local_location_ref(context.folder);

    std::vector<DirectoryEntry> entries;
    entries.reserve(items.size());
    for (auto& item : items) {
        DirectoryEntry entry;
        // From here on entry.id is the path text as given, which is also the key of the three
        // lookup maps.
        entry.id = std::move(item.path);
        entry.location = location;
        entry.name = std::move(item.name);
        entry.size = item.size;
        entry.modified_ms = item.modified_ms;
        entry.created_ms = item.created_ms;
        entry.hidden = item.hidden;
        entry.read_only = item.read_only;
        entry.is_symlink = item.is_symlink;
        entry.extension = std::move(item.extension);
        auto label = kind_label(item.kind, entry.extension);
        entry.kind = label.kind;
        entry.kind_label = std::move(label.label);

        // An empty tag list is treated like no answer: entry.tags stays unset.
        if (const auto found = tags.find(entry.id); found != tags.end() && !found->second.empty()) {
            std::vector<std::string> names;
            for (const auto& tag : found->second) names.push_back(tag.name);
            entry.tags = std::move(names);
        }
        if (const auto found = comments.find(entry.id); found != comments.end()) entry.comments = found->second;
        if (const auto found = customizations.find(entry.id); found != customizations.end()) {
            entry.folder_color = found->second.color;
            entry.folder_label = found->second.label;
        }
        if (may_carry_link(entry)) {
            if (auto link = context.links.read_link_info(entry.id)) {
                // Shortcut files become aliases: a readable "app.desktop" whose link kind is
                // desktop ends as an alias labelled "Link". A real symbolic link keeps the kind
                // and label set above. An item whose link cannot be read stays what it was, so
                // such a file still asks the metadata cache.
                if (link->kind != core::LinkKind::symlink) {
                    entry.kind = EntryKind::alias;
                    entry.is_symlink = true;
                    entry.kind_label = std::string(shortcut_label(link->kind));
                }
                entry.link = std::move(*link);
            }
        }
        entries.push_back(std::move(entry));
    }

    // The cache is asked once for the batch's files (what a link turned into an alias is none).
    std::vector<CachedFileQuery> files;
    // Runs parallel to files: asking[i] is the entry that files[i] asks about. Both point into
    // entries, the queries through a string view of the id, so entries must not grow or be
    // reordered until the answers are copied.
    std::vector<DirectoryEntry*> asking;
    for (auto& entry : entries) {
        if (entry.kind != EntryKind::file) continue;
        files.push_back({entry.id, entry.size, entry.modified_ms});
        asking.push_back(&entry);
    }
    if (files.empty()) return entries;
    auto cached = context.content.read_metadata_cache(files);
    // The second bound covers an answer list shorter than the question; entries beyond it keep
    // what they have.
    for (std::size_t i = 0; i < asking.size() && i < cached.size(); ++i)
        if (cached[i]) copy_cached(*asking[i], std::move(*cached[i]));
    return entries;
}

// An empty item list is still sent, so a final batch can carry is_final with no entries.
bool enrich_and_send_batch(const EnrichmentContext& context, std::vector<DirectoryItem> items, bool is_final) {
    const DirectoryBatch batch{context.request_id, enrich_items(context, std::move(items)), is_final};
    return context.sink.send(core::json::to_compact(batch));
}

}  // namespace tervane::desktop

// The codecs of the records declared in listing_enrichment.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::DirectoryBatch>;
}  // namespace tervane::core::json
