/*
 * Extracts single archive entries into the service's temp folder, so that an entry can be used as
 * an ordinary file on disk. One path serves archives nested in other archives, whose copies are
 * also remembered by the service; the other serves plain entries, each in a folder of its own.
 * Both name the copy by a hash over the entry's place, size and time and the outer file's state,
 * so an unchanged entry finds its earlier copy and a changed one gets a new name. Both write
 * through a part file that is renamed once complete, so a file standing under its final name
 * counts as whole and is reused.
 */
#include "tervane/archive/entry_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/entry_extraction.hpp"
#include "tervane/archive/siphash.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/io_error.hpp"

namespace tervane::archive {
namespace {

namespace fs = std::filesystem;

// The folder is closed to other users, although the mode of the file inside would let them read
// it.
constexpr mode_t kEntryFolderMode = 0700;
// Read and write for the user: an opened entry is data, never a program to run.
constexpr mode_t kEntryFileMode = 0644;
constexpr std::string_view kEntryFileFallbackName = "entry";

// Looks at the name itself: a link counts as existing even when its target is gone. A failed lstat
// of whatever cause reads as absent.
bool exists_unfollowed(const fs::path& path) {
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0;
}

// The archive file as it is now: its size and time join the signatures, so a replaced archive
// never hands out a copy made from the one before.
struct FileState {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    // Tells apart two writes within the same second that leave the same size.
    std::int64_t nanoseconds = 0;
};

// A failed stat gives all zeros rather than an error, so the caller goes on with a signature that
// carries no state of the file.
FileState file_state(const std::string& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) return {};
    return {static_cast<std::uint64_t>(info.st_size), info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
}

// The leading 1 or 0 keeps a missing value apart from a real zero: none feeds just 0, while a
// value of 0 feeds 1 and then 0.
void feed_optional(std::string& fed, const std::optional<std::int64_t>& value) {
    feed_u64(fed, value ? 1 : 0);
    if (value) feed_u64(fed, static_cast<std::uint64_t>(*value));
}

// Writes the entry into `part` (made new, never through a planted link: a stale part of a failed
// run is removed first) and renames it to `target`; on any failure the part is gone.
core::Result<void> extract_through_part(const ArchiveIndex& index, const std::string& entry,
                                        const std::optional<std::string>& password, const fs::path& part,
                                        const fs::path& target, mode_t mode, const ExtractCheck& check = {}) {
    ::unlink(part.c_str());
    // O_EXCL makes the open fail with EEXIST if something takes the name after the unlink, so two
    // writers never share one part.
    core::UniqueFd fd = core::open_retrying(part, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (!fd.valid()) return core::fail(core::error_from_errno(errno, part.native()));
    FdSink sink(fd.get());
    auto extracted = extract_archive_entry(index, ExtractRequest{entry, password, sink, {}, check});
    // Closed before the rename because close can still report a failed write. Its errno is saved
    // at once, since the unlink below may overwrite it.
    const bool closed = fd.close();
    const int close_errno = errno;
    if (!extracted || !closed) {
        ::unlink(part.c_str());
        if (!extracted) return core::fail(std::move(extracted).error());
        return core::fail(core::error_from_errno(close_errno, part.native()));
    }
    // The rename replaces an existing target in one step, so a reader sees the old file or the
    // whole new one.
    if (::rename(part.c_str(), target.c_str()) != 0) {
        const int failed = errno;
        ::unlink(part.c_str());
        return core::fail(core::error_from_errno(failed, target.native()));
    }
    return {};
}

// Keeps what follows the last slash: "docs/a.txt" gives "a.txt". A path with nothing there gives
// the fallback, since the target needs a file name.
std::string entry_file_name(const ArchiveIndexEntry& row) {
    const std::string path = normalize_entry_path(row.name).path;
    const auto slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? std::string(kEntryFileFallbackName) : name;
}

// The error can be dropped: without the folder, the later open or mkdir fails and reports it.
void create_temp_root(const ArchiveService& service) {
    std::error_code ignored;
    fs::create_directories(service.temp_root(), ignored);
}

}  // namespace

// Swaps only the last extension: "x.zip" becomes "x.part", and "x.tar.gz" becomes "x.tar.part".
fs::path nested_part_path(const fs::path& target) {
    fs::path part = target;
    return part.replace_extension("part");
}

// The key says which entry is meant, the signature which state of it. The service looks up by key,
// and the record is used only if its signature still matches.
core::Result<NestedArchive> materialize_nested_archive(ArchiveService& service, const ArchiveLocation& parent,
                                                       std::string_view entry_path,
                                                       const std::optional<std::string>& password) {
    const std::string entry = normalized_inner_path(entry_path);
    const std::string key = format_archive_location(parent) + "|" + entry;
    TRY(auto opened, open_archive_index(service, parent, password));
    const ArchiveIndex& index = *opened.index;
    const ArchiveIndexEntry* row = find_archive_entry(index, entry);
    if (!row)
        return core::fail(core::ErrorCode::NotFound,
                          "The nested archive could not be found inside its parent archive.");
    if (row->is_dir) return core::fail(core::ErrorCode::InvalidInput, "This file is not a supported archive.");
    const FileState outer = file_state(opened.archive_path);
    // A missing time is written as "-", so it differs from a time of 0.
    std::string signature = key + "|" + index.archive_path.native() + "|" + std::to_string(row->size) + "|" +
                            row->path + "|" +
                            (row->modified_ms ? std::to_string(*row->modified_ms) : std::string("-")) + "|" +
                            std::to_string(outer.size) + "|" + std::to_string(outer.seconds) + "." +
                            std::to_string(outer.nanoseconds);
    // The copy may have been removed from the temp folder since it was remembered, so the disk is
    // asked too.
    if (auto known = service.nested_archive(key);
        known && known->signature == signature && exists_unfollowed(known->path))
        return *known;
    create_temp_root(service);
    std::string fed;
    feed_text(fed, signature);
    const std::string stem = "nested-" + hash_hex(siphash13(fed));
    const ArchiveFormat named = archive_format_by_name(row->name);
    const auto effective = service.lookup_password(opened.archive_path, password);
    // The path stays empty until the format, and with it the extension, is known.
    NestedArchive record{signature, {}, named};
    if (named != ArchiveFormat::unknown) {
        record.path = service.temp_root() / (stem + std::string(archive_format_extension(named)));
        const auto claim = service.claim_target(record.path);
        // The stem hashes the whole signature, so a file already here came from the same state of
        // the entry and needs no second extraction, even when the service has no record of it.
        if (!exists_unfollowed(record.path))
            TRY_VOID(extract_through_part(index, entry, effective, nested_part_path(record.path), record.path, 0600));
    } else {
        // No archive ending: the format is read from the extracted bytes, then the file named by it.
        const fs::path part = service.temp_root() / (stem + ".part");
        // The bytes must be complete before the format can be read, and the final name needs the
        // format's extension, so the file rests under this name in between.
        const fs::path sniffed = service.temp_root() / (stem + ".sniffed");
        const auto claim = service.claim_target(part);
        TRY_VOID(extract_through_part(index, entry, effective, part, sniffed, 0600));
        record.format = detect_archive_format(sniffed);
        if (record.format == ArchiveFormat::unknown) {
            ::unlink(sniffed.c_str());
            return core::fail(core::ErrorCode::InvalidInput, "This file is not a supported archive.");
        }
        record.path = service.temp_root() / (stem + std::string(archive_format_extension(record.format)));
        if (::rename(sniffed.c_str(), record.path.c_str()) != 0) {
            const int failed = errno;
            ::unlink(sniffed.c_str());
            return core::fail(core::error_from_errno(failed, record.path.native()));
        }
    }
    // Reached only when the file stands at its final path; each failure above returns without
    // leaving a record.
    service.remember_nested_archive(key, record);
    return record;
}

core::Result<fs::path> open_entry_as_file(ArchiveService& service, const ArchiveLocation& location,
                                          std::string_view entry_path, const std::optional<std::string>& password,
                                          const ExtractCheck& check) {
    TRY(auto opened, open_archive_index(service, location, password));
    const ArchiveIndex& index = *opened.index;
    const std::string entry = normalized_inner_path(entry_path);
    const ArchiveIndexEntry* row = find_archive_entry(index, entry);
    if (!row) return core::fail(core::ErrorCode::NotFound, "The archive entry could not be found.");
    if (row->is_dir)
        return core::fail(core::ErrorCode::InvalidInput, "Folders inside archives cannot be opened directly.");
    const auto effective = service.lookup_password(opened.archive_path, password);
    create_temp_root(service);
    const FileState outer = file_state(opened.archive_path);
    std::string fed;
    feed_text(fed, format_archive_location(location));
    feed_text(fed, entry);
    feed_u64(fed, row->size);
    feed_optional(fed, row->modified_ms);
    feed_u64(fed, outer.size);
    feed_u64(fed, static_cast<std::uint64_t>(outer.seconds));
    feed_u64(fed, static_cast<std::uint64_t>(outer.nanoseconds));
    const fs::path folder = service.temp_root() / ("entry-" + hash_hex(siphash13(fed)));
    // EEXIST is expected: an earlier call for the same unchanged entry made this folder.
    if (::mkdir(folder.c_str(), kEntryFolderMode) != 0 && errno != EEXIST)
        return core::fail(core::error_from_errno(errno, folder.native()));
    const std::string name = entry_file_name(*row);
    fs::path target = folder / name;
    const auto claim = service.claim_target(target);
    // An existing copy is returned as it is, without extracting and without using the check.
    if (exists_unfollowed(target)) return target;
    // The part lies beside its target, so the rename stays in one folder: "a.txt" is written as
    // ".a.txt.part".
    auto extracted = extract_through_part(index, entry, effective, folder / ("." + name + ".part"), target,
                                          kEntryFileMode, check);
    // The rmdir works only on an empty folder, so one that holds another file stays.
    if (!extracted) {
        // The part is gone already; an entry folder this call made is left empty, and goes too.
        ::rmdir(folder.c_str());
        return core::fail(std::move(extracted).error());
    }
    return target;
}

}  // namespace tervane::archive
