/*
 * Moves an item into the Trash directory chosen for its device and returns the new entry. The
 * metadata file is created first under "info", which reserves the name, and the data is then
 * renamed into "files" under the matching name. A name lost to someone else at either step starts
 * another attempt, and a failed rename takes the metadata file back out. For a folder, the size
 * cache is updated once the move is done.
 */
#include "tervane/ops/trash_recycle.hpp"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>

#include <fmt/format.h>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/ops/epoch_time.hpp"
#include "tervane/ops/name_rules.hpp"
#include "tervane/ops/trash_info.hpp"
#include "tervane/ops/trash_listing.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kInfoSuffix = ".trashinfo";
constexpr std::string_view kDirectorySizes = "directorysizes";
// A free name is searched again when another program takes it first; more misses than this
// mean something keeps taking every name.
constexpr int kReserveAttempts = 64;
// Room in a 255-byte file name for " (n)" and the ".trashinfo" of the metadata file.
constexpr std::size_t kMaxTrashNameBytes = 255 - kInfoSuffix.size() - 16;
constexpr std::size_t kMaxKeptExtensionBytes = 32;

bool exists_unfollowed(FileSystem& file_system, const fs::path& path) { return file_system.metadata(path).has_value(); }

// Cut back to a whole UTF-8 character.
std::string cut_utf8(std::string_view text, std::size_t bytes) {
    // The byte at the cut is the first one dropped, so while it is a continuation byte the cut
    // moves left: "aé" cut at 2 would split the two-byte é and becomes "a".
    bytes = std::min(bytes, text.size());
    while (bytes > 0 && bytes < text.size() && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
    return std::string(text.substr(0, bytes));
}

// The item's own name, shortened when the metadata file's name would be too long.
std::string trash_base_name(const std::string& name, bool is_folder) {
    if (name.size() <= kMaxTrashNameBytes) return name;
    auto [stem, extension] = split_stem_extension(name, is_folder);
    // The limit is 255 - 10 - 16 = 229 bytes, so a 240-byte name ending in ".pdf" keeps up to 225
    // bytes of stem plus the extension. An extension over 32 bytes is dropped.
    std::string tail = extension && extension->size() <= kMaxKeptExtensionBytes ? *extension : "";
    return cut_utf8(stem, kMaxTrashNameBytes - tail.size()) + tail;
}

fs::path info_file_of(const fs::path& trash, const fs::path& data) {
    return trash / "info" / (data.filename().string() + std::string(kInfoSuffix));
}

// The size cache other programs read instead of walking a trashed folder: "SIZE MTIME NAME" with
// the metadata file's modification time, so a stale line is recognised.
void record_directory_size(FileSystem& file_system, const fs::path& trash, const fs::path& data,
                           const fs::path& info_file) {
    const auto info = file_system.metadata(info_file);
    if (!info) return;
    const fs::path file = trash / kDirectorySizes;
    const std::string encoded = encode_trash_path(data.filename().string());
    // Held from the read to the write, so two threads taking this mutex cannot both rewrite the
    // file from the same old text and lose a line.
    std::lock_guard lock(core::file_write_mutex(file));
    auto old = core::read_regular_file(file);
    // A missing cache starts out empty. Any other read error stops here, since writing would
    // discard lines that could not be read.
    if (!old && old.error().code != core::ErrorCode::NotFound) return;
    std::string text;
    for (std::string_view rest = old ? std::string_view(*old) : std::string_view{}; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // The name is the last field: recording "a" drops an old line "10 5 a" and keeps "20 6 b",
        // so the append below leaves one line for this name.
        if (!line.empty() && line.substr(line.rfind(' ') + 1) != encoded) (text += line) += '\n';
    }
    text += fmt::format("{} {} {}\n", trashed_folder_size(file_system, data),
                        static_cast<long long>(info->modified.tv_sec), encoded);
    (void)core::write_file_atomically(file, text);
}

FsResult<void> write_reserved(FileSystem& file_system, const fs::path& info_file, std::string_view body) {
    TRY(core::UniqueFd fd, file_system.create_file(info_file, 0600));
    if (!core::write_all(fd.get(), body) || !fd.close()) {
        // Saved before the removal below, which may change errno. A partly written metadata file
        // must not stay, as it would keep the name reserved.
        const int error = errno;
        (void)file_system.remove_file(info_file);
        return fs_fail(error, info_file);
    }
    return {};
}

}  // namespace

core::Result<TrashItem> recycle_path(const TrashContext& context, FileSystem& file_system, const fs::path& path) {
    std::error_code failed;
    const fs::path absolute = fs::absolute(path, failed);
    if (failed) return core::fail(core::error_from_io(core::io_error_from_std(failed), path.string()));
    const fs::path item = core::normalize_path_text(absolute.string(), core::PathDialect::posix);
    const auto info = file_system.metadata(item);
    if (!info) {
        auto error = core::new_tervane_error(core::ErrorCode::NotFound, "The item could not be found.");
        error.location = path.string();
        return core::fail(std::move(error));
    }
    if (!item.has_filename()) return core::fail(trash_refusal("The root folder cannot be moved."));
    // Only the parent is resolved, so a link is moved itself and not the item it points to.
    const fs::path resolved = fs::canonical(item.parent_path(), failed) / item.filename();
    if (failed) return core::fail(core::error_from_io(core::io_error_from_std(failed), path.string()));

    TRY(const TrashDirectory trash, trash_directory_for(context, resolved, info->device));
    // A Trash with a topdir stores the path relative to it: topdir /mnt/usb and item
    // /mnt/usb/a/b.txt give a/b.txt.
    const std::string original = trash.topdir ? resolved.lexically_relative(*trash.topdir).string() : resolved.string();
    const std::int64_t now = now_epoch_ms(*context.clock);
    const std::string body = trash_info_text(encode_trash_path(original), format_deletion_date(now, *context.clock));

    const bool is_folder = info->type == ItemType::folder;
    const fs::path first = trash.path / "files" / trash_base_name(resolved.filename().string(), is_folder);
    const auto taken = [&](const fs::path& data) {
        return exists_unfollowed(file_system, data) || exists_unfollowed(file_system, info_file_of(trash.path, data));
    };
    for (int attempt = 0; attempt < kReserveAttempts; ++attempt) {
        // A name is free when neither its data nor its metadata file exists. After a miss a
        // sibling name is searched without trying the first name again.
        const fs::path data = attempt == 0 && !taken(first) ? first : unique_sibling_path(first, is_folder, taken);
        const fs::path info_file = info_file_of(trash.path, data);
        if (auto reserved = write_reserved(file_system, info_file, body); !reserved) {
            if (reserved.error().number == EEXIST) continue;
            return core::fail(std::move(reserved).error().error);
        }
        // The earlier check cannot rule out that the data name is taken by now, so the rename must
        // refuse to replace. The reservation is withdrawn before the next name is tried.
        if (auto moved = rename_without_replacing(file_system, resolved, data); !moved) {
            (void)file_system.remove_file(info_file);
            if (moved.error().number == EEXIST) continue;
            return core::fail(core::with_location(std::move(moved).error().error, path.string()));
        }
        // Runs after the move because it measures the folder at its new place and needs the
        // metadata file's modification time.
        if (is_folder) record_directory_size(file_system, trash.path, data, info_file);
        return read_trash_entry(file_system, trash, info_file.filename().string(), *context.clock);
    }
    return core::fail(core::ErrorCode::Internal, "No free name could be reserved in the Trash.");
}

}  // namespace tervane::ops
