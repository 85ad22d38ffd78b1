/*
 * Turns enumerated entries into listing items and holds the path, name, time and error rules that
 * the folder listings share. An item is filled from the entry's own metadata plus values worked
 * out from its name. Nothing here keeps state, so the functions can be called in any order.
 */
#include "browsing/directory_entry.hpp"

#include "tervane/core/json_record_codec.hpp"

#include <cerrno>

#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {

std::int64_t epoch_ms_toward_zero(const std::timespec& time) {
    constexpr long kNsPerMs = 1'000'000;
    // Half a millisecond before 1970 is tv_sec -1 and tv_nsec 999,500,000: -1000 + 999 gives -1,
    // and the step below makes it 0.
    std::int64_t ms = static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / kNsPerMs;
    // tv_nsec counts forward from a whole second below the time: before 1970 a partial
    // millisecond moves the truncation one step toward zero.
    if (time.tv_sec < 0 && time.tv_nsec % kNsPerMs != 0) ++ms;
    return ms;
}

std::optional<std::string> file_extension(std::string_view name) {
    const auto dot = name.rfind('.');
    // Without the npos test, npos + 1 would wrap to 0 and "README" would become its own extension.
    // "a.tar.gz" gives "gz", and "name." gives none.
    if (dot == std::string_view::npos || dot + 1 == name.size()) return std::nullopt;
    return core::ascii_lower(name.substr(dot + 1));
}

std::string child_path(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // The root "/" with "etc" gives "/etc", not "//etc"; an empty folder gives the bare name.
    if (!path.empty() && path.back() != core::path_separator()) path += core::path_separator();
    path += name;
    return path;
}

bool is_hidden_name(std::string_view name) { return name.starts_with('.'); }

DirectoryItem build_directory_item(std::string_view folder, const FsEntry& entry) {
    const FsMetadata& meta = entry.metadata;
    DirectoryItem item;
    item.name = entry.name;
    item.path = child_path(folder, item.name);
    item.modified_ms = epoch_ms_toward_zero(meta.modified);
    if (meta.created) item.created_ms = epoch_ms_toward_zero(*meta.created);
    item.hidden = is_hidden_name(item.name);
    item.read_only = meta.read_only;
    item.is_symlink = meta.type == FsEntryType::symlink;
    if (item.is_symlink)
        item.kind = EntryKind::symlink;
    else if (meta.type == FsEntryType::folder)
        item.kind = EntryKind::folder;
    else
        item.kind = EntryKind::file;
    // Folders and links get neither size nor extension, so a folder called "photos.old" reports
    // none.
    if (item.kind == EntryKind::file) {
        item.size = meta.size;
        item.extension = file_extension(item.name);
    }
    return item;
}

core::TervaneError not_a_folder_error(std::string_view folder) {
    return core::with_location(core::new_tervane_error(core::ErrorCode::NotADirectory, kNotAFolderMessage), folder);
}

core::TervaneError map_folder_read_error(const core::IoError& error, std::string_view folder) {
    core::TervaneError mapped = core::error_from_io(error, folder);
    // The general mapping runs first to fill in the rest of the error; these three fields are then
    // overridden because trying again cannot turn a file into a folder.
    if (error.posix_errno == ENOTDIR) {
        mapped.code = core::ErrorCode::NotADirectory;
        mapped.message = kNotAFolderMessage;
        mapped.retryable = false;
    }
    return mapped;
}

bool compare_names(std::string_view a, std::string_view b) {
    const std::string lower_a = core::to_lower_full(a), lower_b = core::to_lower_full(b);
    // Names that differ only in case fall through to their raw bytes, so "A" comes before "a" and
    // only identical names tie. The order is textual: "file10" sorts before "file2".
    if (lower_a != lower_b) return lower_a < lower_b;
    return a < b;
}

}  // namespace tervane::desktop

// The codecs of the records declared in directory_entry.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::DirectoryItem>;
template struct Codec<desktop::DirectoryEntry>;
}  // namespace tervane::core::json
