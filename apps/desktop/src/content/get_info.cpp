/*
 * Builds the Get Info record of each requested path. The coroutine reads the portable sync setting
 * and obtains its file helpers, then sends the work to the blocking pool. There each path is taken
 * in turn: statx tells folders from other items, the fields of that kind follow, and set_content
 * adds what the content store and the portable streams hold. A failing statx is the one error that
 * building a record returns.
 */
#include "content/get_info.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "content/content_keys.hpp"
#include "content/content_lookups.hpp"
#include "content/metadata_cache.hpp"
#include "content/portable_streams.hpp"
#include "content/folder_totals.hpp"
#include "settings/settings_store.hpp"
#include "shell_integration/link_files.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core::json {
// These match the extern template declarations in get_info.hpp; without them, code that uses the
// two codecs would not link.
template struct Codec<desktop::FileIdentityText>;
template struct Codec<desktop::FileInfo>;
}  // namespace tervane::core::json

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// Times before 1970 come back as absent. 5 s and 7,999,999 ns give 5007, as the division drops the
// remainder.
std::optional<std::int64_t> epoch_ms(const struct statx_timestamp& time) {
    if (time.tv_sec < 0) return std::nullopt;
    return time.tv_sec * 1000 + time.tv_nsec / 1'000'000;
}

// The path without its trailing separators ("/" stays), so that "/a/b/" names "b" in "/a".
fs::path trimmed(const std::string& path) {
    std::string text = path;
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

void set_names(FileInfo& info, const std::string& path) {
    const fs::path item = trimmed(path);
    const fs::path name = item.filename();
    // "/a/b" gives the name "b" and the location "/a". For "/" filename() is empty, so the path
    // itself is the name, and the location stays empty because parent_path() would only give "/"
    // again.
    info.name = name.empty() ? path : core::utf8_lossy(name.native());
    info.location = item.has_relative_path() ? core::utf8_lossy(item.parent_path().native()) : std::string{};
}

// The number of names the folder holds, also those whose entry cannot be read.
std::optional<std::uint64_t> item_count(ops::FileSystem& file_system, const fs::path& folder) {
    auto names = file_system.list(folder);
    if (!names) return std::nullopt;
    return names->size();
}

// Needs info.kind to be set already, since the folder customisation is looked up only for a
// folder.
void set_content(FileInfo& info, const FileInfoSources& sources, const std::string& path, bool portable_sync) {
    const std::vector<std::string> one{path};
    auto tags = tags_for_paths(sources.store, one, portable_sync);
    // The lookup results are searched by the path exactly as the caller gave it; when nothing is
    // found the field keeps its default.
    if (auto found = tags.find(path); found != tags.end()) info.tags = std::move(found->second);
    // Whatever count the lookup filled in is cleared, so it does not reach the record.
    for (auto& tag : info.tags) tag.count = 0;
    auto comments = comments_for_paths(sources.store, one);
    if (auto found = comments.find(path); found != comments.end()) info.comments = std::move(found->second);

    info.portable_sync_enabled = portable_sync;
    if (portable_sync) {
        info.portable_metadata_present = read_portable_stream(sources.content_files, path, kTagsStream).has_value();
        // The store's own comment wins; the stream is read only when the store has none.
        if (!info.comments)
            info.comments = non_blank_string(read_portable_stream(sources.content_files, path, kCommentsStream));
    }
    if (info.kind == "folder") {
        auto customizations = folder_customizations_for_paths(sources.store, one);
        if (auto found = customizations.find(path); found != customizations.end())
            info.folder_customization = std::move(found->second);
    }
}

core::Result<FileInfo> file_info_for(const FileInfoSources& sources, const std::string& path, bool portable_sync) {
    struct statx status{};
    // AT_SYMLINK_NOFOLLOW makes a link describe itself and not its target, which is also what lets
    // S_ISLNK hold below. The birth time is not among the basic stats, so it is requested
    // separately.
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return core::fail(core::error_from_errno(errno, path));

    FileInfo info;
    info.path = path;
    set_names(info, path);
    if (S_ISDIR(status.stx_mode)) {
        info.kind = "folder";
        info.kind_label = "File folder";
        const FolderTotals totals = folder_totals(sources.file_system, path);
        info.size = totals.size;
        info.size_on_disk = totals.size_on_disk;
        // Counts direct children only, while the totals above cover the whole tree: a folder
        // holding one subfolder with ten files shows 1 item but the size of all ten.
        info.item_count = item_count(sources.file_system, path);
    } else {
        // Whatever is neither a directory nor a link, such as a socket or a device, is reported as
        // "file".
        info.kind = S_ISLNK(status.stx_mode) ? "symlink" : "file";
        // Metadata is optional: without it the MIME type stays absent and the label falls back to
        // "File".
        info.metadata = get_cached_metadata(sources.store, sources.metadata_files, path, false);
        if (info.metadata) info.mime = info.metadata->mime;
        info.kind_label = info.metadata && info.metadata->kind_label ? *info.metadata->kind_label : "File";
        info.size = status.stx_size;
        // Uses the same rounding as the folder totals and not the block count from statx, so a
        // file and a folder holding just that file show equal sizes.
        info.size_on_disk = size_on_disk_of(status.stx_size);
    }
    info.attributes = read_file_attributes(path);
    const FileIdentity identity = file_identity_key(sources.content_files, path);
    info.identity = {identity.key, identity.volume_id, identity.file_id};
    set_content(info, sources, path, portable_sync);
    // A file system that keeps no birth time leaves this bit unset; without the test the zeroed
    // field would show as a creation time in 1970.
    if (status.stx_mask & STATX_BTIME) info.created_ms = epoch_ms(status.stx_btime);
    info.modified_ms = epoch_ms(status.stx_mtime);
    info.accessed_ms = epoch_ms(status.stx_atime);
    info.link = read_link_info(path);
    return info;
}

}  // namespace

core::Result<std::vector<FileInfo>> file_info_for_paths(const FileInfoSources& sources,
                                                        const std::vector<std::string>& paths, bool portable_sync) {
    std::vector<FileInfo> records;
    // Paths past the limit are dropped without an error, so 250 paths give at most 200 records.
    const std::size_t taken = std::min(paths.size(), kFileInfoMaxPaths);
    records.reserve(taken);
    for (std::size_t i = 0; i < taken; ++i) {
        TRY(auto info, file_info_for(sources, paths[i], portable_sync));
        records.push_back(std::move(info));
    }
    return records;
}

CommandTask<core::Result<std::vector<FileInfo>>> get_file_info(CommandContext& context, ContentStore& store,
                                                               const SettingsStore& settings,
                                                               ops::FileSystem& file_system,
                                                               std::vector<std::string> paths) {
    const bool portable_sync = settings_snapshot(settings).tags.portable_sync;
    const auto content_files = host_content_files();
    const auto metadata_files = metadata::host_metadata_files();
    // Holds references into the two shared pointers above, which must stay in scope until the work
    // is done.
    const FileInfoSources sources{store, file_system, *content_files, *metadata_files};
    // The lambda refers to locals and to paths, which was taken by value and so lives in the
    // coroutine frame. They last while the coroutine is suspended, so the work has to be awaited
    // here and not handed off.
    co_return co_await context.blocking(kGetInfoLabel,
                                        [&] { return file_info_for_paths(sources, paths, portable_sync); });
}

}  // namespace tervane::desktop
