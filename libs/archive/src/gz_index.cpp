// A single-file GZ: one entry named after the file, sized by the trailer's ISIZE.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "format_readers.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/regular_file.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::archive {
namespace {

// Header (10 bytes) and trailer (8 bytes): a shorter file has no ISIZE to trust.
constexpr off_t kMinGzipSize = 18;
constexpr off_t kIsizeBytes = 4;

std::string entry_name_of(const std::filesystem::path& path) {
    std::string name = path.filename().native();
    if (name.empty()) name = "file";
    if (name.size() > 3 && core::equals_ascii_ignore_case(std::string_view(name).substr(name.size() - 3), ".gz"))
        return name.substr(0, name.size() - 3);
    return name + ".out";
}

std::uint32_t read_isize(int fd, off_t file_size) {
    if (file_size < kMinGzipSize) return 0;
    unsigned char trailer[kIsizeBytes] = {};
    if (::pread(fd, trailer, sizeof trailer, file_size - kIsizeBytes) != kIsizeBytes) return 0;
    return static_cast<std::uint32_t>(trailer[0]) | static_cast<std::uint32_t>(trailer[1]) << 8 |
           static_cast<std::uint32_t>(trailer[2]) << 16 | static_cast<std::uint32_t>(trailer[3]) << 24;
}

bool has_gzip_magic(int fd) {
    unsigned char magic[2] = {};
    return ::pread(fd, magic, sizeof magic, 0) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
}

}  // namespace

core::Result<IndexRows> index_gz_file(const std::filesystem::path& path) {
    TRY(auto file, core::open_regular_file(path, O_RDONLY));
    struct stat info{};
    if (::fstat(file.get(), &info) != 0) return core::fail(core::error_from_errno(errno, path.native()));
    if (!has_gzip_magic(file.get()))
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::ArchiveCorrupt, "The GZip file appears to be damaged."),
            path.native()));
    RawArchiveEntry raw;
    // The file's own name bytes: a name that is not UTF-8 travels through the path escape.
    raw.raw_name = entry_name_of(path);
    raw.size = read_isize(file.get(), info.st_size);
    raw.packed_size = static_cast<std::uint64_t>(info.st_size);
    if (info.st_mtim.tv_sec >= 0)
        raw.modified_ms = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
    raw.mode = 0644;
    IndexRows out;
    push_index_entry(out, std::move(raw));
    return out;
}

}  // namespace tervane::archive
