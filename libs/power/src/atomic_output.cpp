/*
 * Puts finished files in place so that a reader sees either the old content or the complete new
 * one: bytes go to a temporary file beside the target, which is then renamed over it.
 * SeamFileWriter supplies the steps that core::write_file_atomically drives for content held in
 * memory; StreamedOutput takes content piece by piece, from begin or adopt through writes and
 * copies to one commit. Until that commit succeeds the stream owns its temporary file, and its
 * destructor removes it. The free functions at the end build copying and moving on these two and
 * on renames that refuse a taken name.
 */
#include "tervane/power/atomic_output.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>
#include <string>
#include <utility>

#include "tervane/core/io_error.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::power {
namespace {

namespace fs = std::filesystem;

// Requested for a file with no predecessor; the process umask narrows it at creation.
constexpr mode_t kNewFileMode = 0666;
// Keeps the read, write and execute bits with set-user-ID, set-group-ID and sticky, and drops file
// type bits.
constexpr mode_t kPermissionBits = 07777;
// 1 MiB, the most one copy call is asked to move.
constexpr std::uint64_t kCopyChunk = 1 << 20;
// Fresh stamps tried when a temporary name is taken (by a writer in the same nanosecond).
constexpr int kTemporaryAttempts = 8;

// A bare name such as "out.txt" has an empty parent, which cannot be opened for syncing; "." names
// the same folder.
fs::path parent_or_dot(const fs::path& target) {
    return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

// Climbs until a folder exists, then creates downwards on the way back: for "a/b/c" with only "a"
// present it makes "a/b", then "a/b/c". The empty path ends the climb for relative paths. Anything
// but a folder on the way gives ENOTDIR.
core::Result<void> create_parents(ops::FileSystem& file_system, const fs::path& folder) {
    if (folder.empty()) return {};
    if (auto info = file_system.resolved_metadata(folder)) {
        if (info->type == ops::ItemType::folder) return {};
        return core::fail(core::error_from_errno(ENOTDIR, folder.string()));
    }
    TRY_VOID(create_parents(file_system, folder.parent_path()));
    auto made = file_system.make_folder(folder, 0777);
    // EEXIST means the name appeared between the lookup and the creation, for instance through
    // another writer, and counts as made.
    if (!made && made.error().number != EEXIST) return core::fail(std::move(made).error().error);
    return {};
}

// Creates the temporary file exclusively under a fresh stamp.
core::Result<std::pair<core::UniqueFd, fs::path>> create_temporary(ops::FileSystem& file_system, const fs::path& target,
                                                                   mode_t mode) {
    for (int attempt = 0;; ++attempt) {
        // The attempt number is added so that a clock that has not advanced still yields another
        // name.
        fs::path temporary = temporary_output_path(target, epoch_nanoseconds() + static_cast<std::uint64_t>(attempt));
        auto created = file_system.create_file(temporary, mode);
        if (created) return std::pair{std::move(created).value(), std::move(temporary)};
        // Only a taken name is worth another try; other errors, and the eighth collision, are
        // answered at once.
        if (created.error().number != EEXIST || attempt + 1 == kTemporaryAttempts)
            return core::fail(std::move(created).error().error);
    }
}

// The bits the replaced file had, so its successor keeps them; new files get the usual bits.
mode_t mode_for(ops::FileSystem& file_system, const fs::path& target) {
    auto info = file_system.resolved_metadata(target);
    return info && info->type == ops::ItemType::file ? (info->mode & kPermissionBits) : kNewFileMode;
}

}  // namespace

std::uint64_t epoch_nanoseconds() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    // A clock set before 1970 gives 0, since the cast would turn a negative count into a huge one.
    return ns < 0 ? 0 : static_cast<std::uint64_t>(ns);
}

// The name stays in the target's own folder, because a rename cannot cross file systems. Target
// "/a/report.txt" with stamp 42 gives "/a/.tervane-report.txt-42.tmp"; "/a/", which has no file
// name, gives "/a/.tervane-file-42.tmp".
fs::path temporary_output_path(const fs::path& target, std::uint64_t nanoseconds) {
    std::string name = target.has_filename() ? core::utf8_lossy(target.filename().native()) : std::string("file");
    return target.parent_path() / (".tervane-" + name + "-" + std::to_string(nanoseconds) + ".tmp");
}

core::Result<void> SeamFileWriter::create_directories(const fs::path& folder) { return create_parents(fs_, folder); }

// Each step runs only if the one before succeeded, and a failure removes the temporary file. On
// success the caller holds the path and must rename or remove it.
core::Result<fs::path> SeamFileWriter::write_temporary(const fs::path& target, std::string_view content,
                                                       core::Flush flush) {
    const mode_t mode = mode_for(fs_, target);
    TRY(auto created, create_temporary(fs_, target, mode));
    auto& [fd, temporary] = created;
    auto written = fs_.write(fd.get(), content, temporary);
    if (written && flush == core::Flush::to_disk) written = fs_.sync_data(fd.get(), temporary);
    // The umask narrowed the bits at creation; the replaced file's go on exactly.
    if (written && mode != kNewFileMode) written = fs_.set_mode(fd.get(), mode, temporary);
    if (!written) {
        (void)fd.close();
        remove_file(temporary);
        return core::fail(std::move(written).error().error);
    }
    return temporary;
}

// A failed lookup, as for a target that does not exist yet, does not stop the rename.
core::Result<void> SeamFileWriter::replace_file(const fs::path& from, const fs::path& to) {
    // A folder standing at the target is never swapped away.
    if (auto info = fs_.metadata(to); info && info->type == ops::ItemType::folder)
        return core::fail(core::error_from_errno(EISDIR, to.string()));
    return ops::plain_result(fs_.rename(from, to, ops::RenameMode::replace));
}

core::Result<void> SeamFileWriter::rename_without_replacing(const fs::path& from, const fs::path& to) {
    return rename_no_replace(fs_, from, to, to);
}

void SeamFileWriter::remove_file(const fs::path& file) noexcept { (void)fs_.remove_file(file); }

core::Result<void> write_file_atomic(ops::FileSystem& file_system, const fs::path& target, std::string_view bytes) {
    SeamFileWriter writer(file_system);
    // Parents come first because the temporary file is created in the same folder.
    TRY_VOID(writer.create_directories(target.parent_path()));
    return core::write_file_atomically(target, bytes, core::Flush::to_disk, writer);
}

core::Result<StreamedOutput> StreamedOutput::begin(ops::FileSystem& file_system, const fs::path& target,
                                                   std::optional<fs::path> temporary) {
    TRY_VOID(create_parents(file_system, target.parent_path()));
    const mode_t mode = mode_for(file_system, target);
    if (temporary) {
        // A name chosen by the caller is tried once, without fresh stamps: if it is taken, the
        // error is answered.
        TRY(auto fd, ops::plain_result(file_system.create_file(*temporary, mode)));
        return StreamedOutput(file_system, std::move(fd), std::move(*temporary), target);
    }
    TRY(auto created, create_temporary(file_system, target, mode));
    return StreamedOutput(file_system, std::move(created.first), std::move(created.second), target);
}

core::Result<StreamedOutput> StreamedOutput::adopt(ops::FileSystem& file_system, fs::path temporary,
                                                   const fs::path& target) {
    auto opened = file_system.open_file(temporary);
    if (!opened) {
        (void)file_system.remove_file(temporary);
        // No StreamedOutput exists yet to clean up, so the file is removed by hand above; later
        // failures leave that to the destructor.
        return core::fail(std::move(opened).error().error);
    }
    StreamedOutput output(file_system, std::move(opened).value(), std::move(temporary), target);
    TRY(const auto info, ops::plain_result(file_system.metadata(output.temporary_)));
    // Copies continue after the content the file already has.
    output.offset_ = info.size;
    if (const mode_t mode = mode_for(file_system, target); mode != kNewFileMode)
        TRY_VOID(ops::plain_result(file_system.set_mode(output.fd_.get(), mode, output.temporary_)));
    return output;
}

// The path is exchanged for an empty one because a plain move may leave text behind, and the
// moved-from object's destructor would then delete the file the new object owns.
StreamedOutput::StreamedOutput(StreamedOutput&& other) noexcept
    : fs_(other.fs_),
      fd_(std::move(other.fd_)),
      temporary_(std::exchange(other.temporary_, {})),
      target_(std::move(other.target_)),
      offset_(other.offset_) {}

StreamedOutput::~StreamedOutput() {
    // An empty path marks an object that was moved from or committed, so nothing is left to
    // remove.
    if (temporary_.empty()) return;
    (void)fd_.close();
    (void)fs_->remove_file(temporary_);
}

core::Result<void> StreamedOutput::write(std::span<const char> bytes) {
    TRY_VOID(ops::plain_result(fs_->write(fd_.get(), bytes, temporary_)));
    offset_ += bytes.size();
    return {};
}

core::Result<void> StreamedOutput::copy_from(int source_fd) {
    // The largest length stands for "to the end": the loop stops when a copy call returns 0.
    return copy_range_from(source_fd, 0, std::numeric_limits<std::uint64_t>::max());
}

// Copies may be short, so both offsets advance by what was really copied. A 2.5 MiB source copied
// in full chunks takes 1, 1 and 0.5 MiB, then a call returning 0. A source that ends before the
// length is reached is no error.
core::Result<void> StreamedOutput::copy_range_from(int source_fd, std::uint64_t offset, std::uint64_t length) {
    for (std::uint64_t left = length; left > 0;) {
        TRY(const std::uint64_t copied, ops::plain_result(fs_->copy_range(source_fd, offset, fd_.get(), offset_,
                                                                          std::min(left, kCopyChunk), temporary_)));
        if (copied == 0) break;
        offset += copied;
        left -= copied;
        offset_ += copied;
    }
    // The copy leaves the file's position where it was: later writes go after the range.
    if (::lseek(fd_.get(), static_cast<off_t>(offset_), SEEK_SET) < 0)
        return core::fail(core::error_from_errno(errno, temporary_.string()));
    return {};
}

core::Result<void> StreamedOutput::commit() && { return finish(true); }

core::Result<void> StreamedOutput::commit_new() && { return finish(false); }

core::Result<void> StreamedOutput::finish(bool replace) {
    // Data is flushed before the rename, so that after a crash the target's name does not lead to
    // unwritten content.
    TRY_VOID(ops::plain_result(fs_->sync_data(fd_.get(), temporary_)));
    (void)fd_.close();
    SeamFileWriter writer(*fs_);
    TRY_VOID(replace ? writer.replace_file(temporary_, target_) : writer.rename_without_replacing(temporary_, target_));
    // Cleared only once the rename has worked: after an earlier error the destructor still finds
    // the path and removes the file. The folder sync that follows cannot fail the commit, as the
    // output is already in place.
    temporary_.clear();
    (void)fs_->sync_folder(parent_or_dot(target_));
    return {};
}

core::Result<void> replace_with_copy(ops::FileSystem& file_system, const fs::path& source, const fs::path& target) {
    // Opened before the output begins, so an unreadable source creates neither folders nor a
    // temporary file.
    TRY(auto input, ops::plain_result(file_system.open_file(source)));
    TRY(auto output, StreamedOutput::begin(file_system, target));
    TRY_VOID(output.copy_from(input.get()));
    return std::move(output).commit();
}

core::Result<void> rename_no_replace(ops::FileSystem& file_system, const fs::path& from, const fs::path& to,
                                     const fs::path& location) {
    auto renamed = ops::rename_without_replacing(file_system, from, to);
    if (!renamed) return core::fail(core::with_location(std::move(renamed).error().error, location.string()));
    return {};
}

// Tries a plain rename and copies only on EXDEV, when the two paths lie on different file systems.
// The copy is committed without replacing, so a target that appeared meanwhile is kept, and the
// source is removed only after the copy is in place. Rename errors name `location` rather than the
// paths used.
core::Result<void> move_file(ops::FileSystem& file_system, const fs::path& from, const fs::path& to,
                             const fs::path& location) {
    auto renamed = ops::rename_without_replacing(file_system, from, to);
    if (renamed) return {};
    if (renamed.error().number != EXDEV)
        return core::fail(core::with_location(std::move(renamed).error().error, location.string()));
    TRY(auto input, ops::plain_result(file_system.open_file(from)));
    TRY(auto output, StreamedOutput::begin(file_system, to));
    TRY_VOID(output.copy_from(input.get()));
    if (auto placed = std::move(output).commit_new(); !placed)
        return core::fail(core::with_location(std::move(placed).error(), location.string()));
    (void)file_system.remove_file(from);
    return {};
}

// False for any failed lookup, not just for an absent item.
bool resolves(ops::FileSystem& file_system, const fs::path& path) {
    return static_cast<bool>(file_system.resolved_metadata(path));
}

}  // namespace tervane::power
