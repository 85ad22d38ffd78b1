/*
 * Looks the folder up with links followed, walks its entries once, and keeps real folders and
 * links that lead to one. Sorting and cutting wait until the walk is over. A failure on the folder
 * itself ends the call with an error, while a failure on one entry just leaves that entry out.
 */
#include "browsing/child_folders.hpp"

#include "tervane/core/json_record_codec.hpp"

#include <algorithm>

#include "browsing/directory_entry.hpp"

namespace tervane::desktop {

core::Result<std::vector<ChildFolder>> list_child_folders(FolderSource& source, const std::string& folder,
                                                          bool show_hidden) {
    auto metadata = source.metadata(folder, true);
    if (!metadata) return core::fail(core::error_from_io(metadata.error(), folder));
    if (metadata->type != FsEntryType::folder) return core::fail(not_a_folder_error(folder));
    auto enumeration = source.open(folder);
    if (!enumeration) return core::fail(core::error_from_io(enumeration.error(), folder));

    std::vector<ChildFolder> children;
    while (auto next = (*enumeration)->next()) {
        if (!*next) continue;
        const FsEntry& entry = **next;
        const std::string& name = entry.name;
        std::string path = child_path(folder, name);
        // The enumerated type describes the link itself, so a second look-up follows it; a
        // dangling link fails there and is dropped.
        if (entry.metadata.type == FsEntryType::symlink) {
            const auto target = source.metadata(child_path(folder, entry.name), true);
            if (!target || target->type != FsEntryType::folder) continue;
        } else if (entry.metadata.type != FsEntryType::folder) {
            continue;
        }
        if (!show_hidden && is_hidden_name(name)) continue;
        children.push_back({name, std::move(path)});
    }
    std::ranges::stable_sort(children, compare_names, &ChildFolder::name);
    // Cut after the sort, so of 501 folders the last in name order goes, not the last one
    // enumerated.
    if (children.size() > kMaxChildFolders) children.resize(kMaxChildFolders);
    return children;
}

}  // namespace tervane::desktop

// The codecs of the records declared in child_folders.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::ChildFolder>;
}  // namespace tervane::core::json
