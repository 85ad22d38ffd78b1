#include "tervane/core/atomic_file.hpp"

#include "tervane/core/file_descriptor.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <system_error>
#include <utility>

#include "tervane/core/io_error.hpp"

namespace tervane::core {
namespace {

constexpr mode_t kNewFileMode = 0666;  // narrowed by the process umask
constexpr mode_t kPermissionBits = 07777;
constexpr std::size_t kReadChunk = 64 * 1024;

TervaneError errno_error(const std::filesystem::path& path) { return error_from_errno(errno, path.string()); }

// O_NONBLOCK keeps a FIFO from blocking the open before it can be refused.
Result<UniqueFd> open_regular_for_reading(const std::filesystem::path& file) {
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return fail(errno_error(file));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return fail(errno_error(file));
    if (!S_ISREG(info.st_mode))
        return fail(error_from_io(io_error_custom(IoCategory::invalid_input, "not a regular file"), file.string()));
    return UniqueFd(std::move(fd));
}

Result<std::string> read_all(int fd, const std::filesystem::path& file) {
    std::string out;
    char buffer[kReadChunk];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(errno_error(file));
        }
        if (got == 0) return out;
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::filesystem::path tmp_sibling_path(const std::filesystem::path& target) {
    std::filesystem::path out = target;
    out += ".tmp";
    return out;
}

Result<void> LocalFileWriter::create_directories(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return fail(error_from_io(io_error_from_std(ec), folder.string()));
    return {};
}

Result<void> LocalFileWriter::write_file(const std::filesystem::path& file, std::string_view content, Flush flush) {
    UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode));
    if (fd.get() < 0) return fail(errno_error(file));
    if (!write_all(fd.get(), content)) return fail(errno_error(file));
    if (flush == Flush::to_disk && ::fsync(fd.get()) != 0) return fail(errno_error(file));
    if (!fd.close()) return fail(errno_error(file));
    return {};
}

Result<void> LocalFileWriter::copy_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    TRY(auto source, open_regular_for_reading(from));
    TRY(auto content, read_all(source.get(), from));
    return write_file(to, content, Flush::none);
}

Result<void> LocalFileWriter::replace_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    struct stat replaced {};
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

Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view content, Flush flush,
                                   FileWriter& writer) {
    const auto tmp = tmp_sibling_path(target);
    if (auto written = writer.write_file(tmp, content, flush); !written) {
        writer.remove_file(tmp);
        return written;
    }
    if (auto replaced = writer.replace_file(tmp, target); !replaced) {
        writer.remove_file(tmp);
        return replaced;
    }
    return {};
}

std::mutex& file_write_mutex(const std::filesystem::path& file) {
    static std::mutex registry_lock;
    static std::map<std::filesystem::path, std::unique_ptr<std::mutex>> registry;
    std::error_code ec;
    auto key = std::filesystem::absolute(file, ec);
    key = (ec ? file : key).lexically_normal();
    std::lock_guard guard(registry_lock);
    auto& slot = registry[key];
    if (!slot) slot = std::make_unique<std::mutex>();
    return *slot;
}

Result<std::string> read_regular_file(const std::filesystem::path& file) {
    TRY(auto fd, open_regular_for_reading(file));
    return read_all(fd.get(), file);
}

}  // namespace tervane::core
