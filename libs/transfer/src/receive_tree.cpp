/*
 * Writes one transfer's content below a destination in a way that can be undone. Paths are walked
 * folder by folder from the root descriptor; a file starts under a temporary name, is digested as
 * it is appended to, and moves to its final name once the digest matches. start_file(), append()
 * and finish_file() share the one open file and must come in that order. What gets made is
 * recorded, and clean_up() works from those records unless keep() came first.
 */
#include "receive_tree.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tervane/core/io_error.hpp"
#include "tervane/transfer/offer.hpp"

namespace tervane::transfer {
namespace {

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;
constexpr int kMaxPartNames = 100;
constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kNsPerMs = 1'000'000;

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Builds a path for error texts only; the file calls below the root go through descriptors. "/dl"
// with {"a", "b"} gives "/dl/a/b".
std::string joined(const std::string& root, std::span<const std::string> components) {
    std::string out = root;
    for (const auto& c : components) out += "/" + c;
    return out;
}

bool write_all_bytes(int fd, std::span<const std::uint8_t> bytes) {
    return core::write_all(fd, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

core::Result<ReceiveTree> ReceiveTree::open(const std::string& destination) {
    std::error_code error;
    std::filesystem::create_directories(destination, error);
    if (error) return core::fail(core::error_from_io(core::io_error_from_std(error), destination));
    core::UniqueFd root(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid()) return core::fail(core::error_from_errno(errno, destination));
    return ReceiveTree(destination, std::move(root));
}

core::TervaneError ReceiveTree::io_failure(int errno_value, std::span<const std::string> at) const {
    return core::error_from_errno(errno_value, joined(destination_, at));
}

core::Result<core::UniqueFd> ReceiveTree::open_folder(std::span<const std::string> folder, bool create) {
    // The walk starts from a duplicate because `at` is replaced at each step, while root_ must
    // stay open for later walks. An empty folder list returns the root itself.
    core::UniqueFd at(::dup(root_.get()));
    if (!at.valid()) return core::fail(io_failure(errno, {}));
    for (std::size_t i = 0; i < folder.size(); ++i) {
        core::UniqueFd next(::openat(at.get(), folder[i].c_str(), kFolderFlags));
        if (!next.valid() && errno == ENOENT && create) {
            // Only a folder that this call made is recorded. For a/b with a already there, i is 1
            // and {"a", "b"} is added. EEXIST means that someone else made it in between; it is
            // then opened but not recorded.
            if (::mkdirat(at.get(), folder[i].c_str(), kFolderMode) == 0)
                made_folders_.emplace_back(folder.begin(), folder.begin() + static_cast<std::ptrdiff_t>(i + 1));
            else if (errno != EEXIST)
                return core::fail(io_failure(errno, folder.first(i + 1)));
            next = core::UniqueFd(::openat(at.get(), folder[i].c_str(), kFolderFlags));
        }
        // ELOOP or ENOTDIR: a link or a file stands where a folder should be.
        if (!next.valid()) return core::fail(io_failure(errno, folder.first(i + 1)));
        at = std::move(next);
    }
    return at;
}

core::Result<void> ReceiveTree::make_folders(const Components& folder) {
    TRY_VOID(open_folder(folder, true));
    return {};
}

core::Result<void> ReceiveTree::start_file(const Components& file) {
    const std::span<const std::string> all(file);
    // Needs at least one component, the file name; a file directly below the root leaves an empty
    // folder list.
    const auto folder = all.first(all.size() - 1);
    TRY(auto parent, open_folder(folder, true));
    Open next{Components(folder.begin(), folder.end()), file.back(), {}, core::UniqueFd(), std::move(parent),
              std::make_unique<Sha256Stream>()};
    // A ".part" file of that name that this run did not make is left alone: another name is taken.
    for (int attempt = 0; attempt < kMaxPartNames && !next.file.valid(); ++attempt) {
        // For "a.txt" the names are "a.txt.part", "a.txt.2.part" and so on up to "a.txt.100.part".
        next.part_name = attempt == 0 ? file.back() + ".part"
                                      : file.back() + "." + std::to_string(attempt + 1) + ".part";
        // O_EXCL makes the check and the creation one step, so an existing file is never opened
        // and written into.
        next.file = core::UniqueFd(::openat(next.parent.get(), next.part_name.c_str(),
                                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode));
        if (!next.file.valid() && errno != EEXIST) {
            Components at = next.folder;
            at.push_back(next.part_name);
            return core::fail(io_failure(errno, at));
        }
    }
    if (!next.file.valid()) {
        Components at = next.folder;
        at.push_back(file.back() + ".part");
        return core::fail(io_failure(EEXIST, at));
    }
    Components made = next.folder;
    made.push_back(next.part_name);
    // Recorded under the temporary name at once, so a transfer that breaks off in mid-file still
    // has it removed.
    made_files_.push_back(std::move(made));
    open_ = std::move(next);
    return {};
}

core::Result<void> ReceiveTree::append(std::span<const std::uint8_t> bytes) {
    if (!open_) return core::fail(core::ErrorCode::Internal, "No incoming file is open.");
    if (!write_all_bytes(open_->file.get(), bytes)) {
        Components at = open_->folder;
        at.push_back(open_->part_name);
        return core::fail(io_failure(errno, at));
    }
    // Digested after the write succeeded, so the digest covers the bytes handed to the file.
    open_->digest->update(bytes);
    return {};
}

core::Result<bool> ReceiveTree::finish_file(const std::optional<std::string>& sha256,
                                            std::optional<std::int64_t> modified_ms) {
    if (!open_) return core::fail(core::ErrorCode::Internal, "No incoming file is open.");
    // Moved out first, so each return below closes the descriptors and leaves no file open; the
    // record of the ".part" file stays for the clean-up.
    Open file = std::move(*open_);
    open_.reset();
    Components part_at = file.folder;
    part_at.push_back(file.part_name);
    if (::fsync(file.file.get()) != 0) return core::fail(io_failure(errno, part_at));
    if (!sha256 || file.digest->finish_hex() != *sha256) return false;
    if (modified_ms) {
        // A time before 1970 becomes 0. 1500 ms gives 1 s and 500000000 ns. A failure to set the
        // time is ignored, as the content is unaffected.
        const std::int64_t ms = std::max<std::int64_t>(*modified_ms, 0);
        const timespec when{static_cast<time_t>(ms / kMsPerSecond), static_cast<long>((ms % kMsPerSecond) * kNsPerMs)};
        const timespec times[2] = {when, when};
        (void)::futimens(file.file.get(), times);
    }
    // Closed and checked before the rename, so a late write error keeps the file from getting its
    // final name.
    if (!file.file.close()) return core::fail(io_failure(errno, part_at));
    // A name taken meanwhile, by anyone, gets the next free one: nothing is replaced.
    std::string final_name = file.final_name;
    // The plain name is tried first, then numbers from 2 up to kMaxFreeNameNumber.
    // RENAME_NOREPLACE lets the kernel refuse a taken name, which leaves no gap between check and
    // move.
    for (unsigned n = 2; ::renameat2(file.parent.get(), file.part_name.c_str(), file.parent.get(), final_name.c_str(),
                                     RENAME_NOREPLACE) != 0;
         ++n) {
        if (errno != EEXIST || n > kMaxFreeNameNumber) {
            Components at = file.folder;
            at.push_back(final_name);
            return core::fail(io_failure(errno, at));
        }
        final_name = numbered_name(file.final_name, n);
    }
    // The record changes from the temporary to the final name, so a later failure also removes
    // files that were already finished.
    std::erase(made_files_, part_at);
    Components final_at = file.folder;
    final_at.push_back(final_name);
    made_files_.push_back(std::move(final_at));
    return true;
}

void ReceiveTree::clean_up() {
    open_.reset();
    if (!armed_) return;
    for (const auto& file : made_files_) {
        const std::span<const std::string> all(file);
        if (auto parent = open_folder(all.first(all.size() - 1), false))
            (void)::unlinkat(parent->get(), file.back().c_str(), 0);
    }
    // Backwards, because a parent is recorded before its children. AT_REMOVEDIR removes empty
    // folders only, so one that holds someone else's file stays.
    for (auto folder = made_folders_.rbegin(); folder != made_folders_.rend(); ++folder) {
        const std::span<const std::string> all(*folder);
        if (auto parent = open_folder(all.first(all.size() - 1), false))
            (void)::unlinkat(parent->get(), folder->back().c_str(), AT_REMOVEDIR);
    }
    made_files_.clear();
    made_folders_.clear();
}

}  // namespace tervane::transfer
