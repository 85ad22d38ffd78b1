#include "tervane/core/atomic_file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/regular_file.hpp"

namespace tervane::core {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kNewFileMode = 0666;  // narrowed by the process umask
constexpr mode_t kPermissionBits = 07777;
constexpr std::size_t kReadChunk = 64 * 1024;
// Links followed before a chain counts as a loop, as the kernel counts them.
constexpr int kMaxLinkHops = 40;
// Fresh names tried before creating a temporary file gives up; a clash needs 64 equal random bits.
constexpr int kTemporaryNameAttempts = 8;
// ".<16 hex digits>.tmp" after the target's name.
constexpr std::size_t kTemporarySuffixLength = 21;

TervaneError errno_error(const fs::path& path) { return error_from_errno(errno, path.string()); }

// Random bits from the kernel, which no fork shares; without them the process id and a
// counter still differ between live writers, and O_EXCL refuses any clash that remains.
std::uint64_t temporary_name_bits() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
    return (static_cast<std::uint64_t>(::getpid()) << 32) ^ counter.fetch_add(1);
}

// "<name>.<hex>.tmp" beside the target; a long name is cut so that the whole stays a valid name.
fs::path temporary_name(const fs::path& target) {
    std::string name = target.filename().string();
    if (name.size() + kTemporarySuffixLength > NAME_MAX) name.resize(NAME_MAX - kTemporarySuffixLength);
    return target.parent_path() / fmt::format("{}.{:016x}.tmp", name, temporary_name_bits());
}

Result<fs::path> resolve_link_target(const fs::path& target) {
    fs::path file = target;
    for (int hop = 0;; ++hop) {
        struct stat info{};
        if (::lstat(file.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return file;
        if (hop == kMaxLinkHops) return fail(error_from_errno(ELOOP, target.string()));
        std::error_code ec;
        const fs::path named = fs::read_symlink(file, ec);
        if (ec) return fail(error_from_io(io_error_from_std(ec), target.string()));
        file = named.is_absolute() ? named : file.parent_path() / named;
    }
}

// Makes the rename itself durable. Some file systems refuse to sync a folder; the new content is
// in place either way, so that is no failure of the write.
void sync_folder(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const UniqueFd fd = open_retrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd.valid()) (void)::fsync(fd.get());
}

// Stops once `limit` bytes are read, so a file that grows while it is read costs no more.
Result<std::string> read_all(int fd, const fs::path& file, std::size_t limit = SIZE_MAX) {
    std::string out;
    char buffer[kReadChunk];
    while (out.size() < limit) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit - out.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(errno_error(file));
        }
        if (got == 0) break;
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return out;
}

}  // namespace

Result<void> LocalFileWriter::create_directories(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail(error_from_io(io_error_from_std(ec), folder.string()));
    return {};
}

Result<fs::path> LocalFileWriter::write_temporary(const fs::path& target, std::string_view content, Flush flush) {
    fs::path file;
    UniqueFd fd;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && !fd.valid(); ++attempt) {
        file = temporary_name(target);
        fd = open_retrying(file, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
        if (!fd.valid() && errno != EEXIST) return fail(errno_error(file));
    }
    if (!fd.valid()) return fail(errno_error(file));
    const bool written = write_all(fd.get(), content) && (flush == Flush::none || ::fsync(fd.get()) == 0);
    if (!written || !fd.close()) {
        const TervaneError error = errno_error(file);
        remove_file(file);
        return fail(error);
    }
    return file;
}

Result<void> LocalFileWriter::replace_file(const fs::path& from, const fs::path& to) {
    struct stat replaced{};
    // A failed chmod only costs the old permission bits; the new content still goes in.
    if (::stat(to.c_str(), &replaced) == 0) (void)::chmod(from.c_str(), replaced.st_mode & kPermissionBits);
    if (::rename(from.c_str(), to.c_str()) != 0) return fail(errno_error(to));
    return {};
}

Result<void> LocalFileWriter::rename_without_replacing(const std::filesystem::path& from,
                                                       const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS) return fail(errno_error(to));
    // The file system refuses the flag: a hard link is refused just as well when `to` exists.
    if (::link(from.c_str(), to.c_str()) != 0) return fail(errno_error(to));
    if (::unlink(from.c_str()) != 0) {
        const TervaneError error = errno_error(to);
        (void)::unlink(to.c_str());
        return fail(error);
    }
    return {};
}

void LocalFileWriter::remove_file(const std::filesystem::path& file) noexcept { (void)::unlink(file.c_str()); }

FileWriter& local_file_writer() {
    static LocalFileWriter writer;
    return writer;
}

StagedFile::StagedFile(StagedFile&& other) noexcept
    : writer_(other.writer_),
      temporary_(std::exchange(other.temporary_, {})),
      target_(std::move(other.target_)),
      flush_(other.flush_) {}

StagedFile::~StagedFile() {
    if (!temporary_.empty()) writer_->remove_file(temporary_);
}

Result<void> StagedFile::commit() && {
    const fs::path temporary = std::exchange(temporary_, {});
    if (auto replaced = writer_->replace_file(temporary, target_); !replaced) {
        writer_->remove_file(temporary);
        return replaced;
    }
    if (flush_ == Flush::to_disk) sync_folder(target_);
    return {};
}

Result<StagedFile> stage_file(const fs::path& target, std::string_view content, Flush flush, FileWriter& writer) {
    TRY(fs::path file, resolve_link_target(target));
    TRY(fs::path temporary, writer.write_temporary(file, content, flush));
    return StagedFile(writer, std::move(temporary), std::move(file), flush);
}

Result<void> write_file_atomically(const fs::path& target, std::string_view content, Flush flush, FileWriter& writer) {
    TRY(StagedFile staged, stage_file(target, content, flush, writer));
    return std::move(staged).commit();
}

std::mutex& file_write_mutex(const fs::path& file) {
    static std::mutex registry_lock;
    static std::map<fs::path, std::unique_ptr<std::mutex>> registry;
    std::error_code ec;
    auto key = fs::absolute(file, ec);
    key = (ec ? file : key).lexically_normal();
    std::lock_guard guard(registry_lock);
    auto& slot = registry[key];
    if (!slot) slot = std::make_unique<std::mutex>();
    return *slot;
}

Result<std::string> read_regular_file(const fs::path& file) {
    TRY(auto fd, open_regular_file(file, O_RDONLY));
    return read_all(fd.get(), file);
}

Result<std::optional<std::string>> read_regular_file_within(const fs::path& file, std::size_t max_bytes) {
    TRY(auto fd, open_regular_file(file, O_RDONLY));
    struct stat info{};
    if (::fstat(fd.get(), &info) != 0) return fail(errno_error(file));
    if (static_cast<std::uint64_t>(info.st_size) > max_bytes) return std::optional<std::string>{};
    // One byte past the cap tells a file that grew since the size was read.
    TRY(auto text, read_all(fd.get(), file, max_bytes == SIZE_MAX ? max_bytes : max_bytes + 1));
    if (text.size() > max_bytes) return std::optional<std::string>{};
    return std::optional<std::string>{std::move(text)};
}

}  // namespace tervane::core
