/*
 * Gives metadata readers access to the host's files through POSIX calls: the head of a file, an
 * open descriptor or a size. The implementation holds no state, so one shared constant instance
 * serves every caller.
 */
#include "tervane/metadata/metadata_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "tervane/core/io_error.hpp"
#include "tervane/core/regular_file.hpp"

namespace tervane::metadata {

namespace {

constexpr std::size_t kReadChunkBytes = 64 * 1024;

class HostMetadataFiles final : public MetadataFiles {
public:
    core::Result<std::string> read_file_head(const std::string& path, std::size_t limit) const override {
        TRY(auto fd, open_file(path));
        // Grown as bytes arrive: a small file never costs the whole limit.
        std::string bytes;
        char chunk[kReadChunkBytes];
        while (bytes.size() < limit) {
            // The smaller bound stops the result from passing `limit`: for 100000, full reads take
            // 65536 and then 34464 bytes.
            const ssize_t got = ::read(fd.get(), chunk, std::min(sizeof chunk, limit - bytes.size()));
            // A signal interrupted the read before any byte arrived, so it is tried again.
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return core::unexpected(core::error_from_errno(errno, path));
            if (got == 0) break;
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    core::Result<core::UniqueFd> open_file(const std::string& path) const override {
        return core::open_regular_file(path, O_RDONLY);
    }

    std::optional<std::uint64_t> file_size_of(const std::string& path) const override {
        struct stat info{};
        // Any stat failure becomes none, so the reason is lost to the caller.
        if (::stat(path.c_str(), &info) != 0) return std::nullopt;
        return static_cast<std::uint64_t>(info.st_size);
    }
};

}  // namespace

std::shared_ptr<const MetadataFiles> host_metadata_files() {
    // Built on the first call; C++ makes this initialisation thread-safe.
    static const auto files = std::make_shared<const HostMetadataFiles>();
    return files;
}

}  // namespace tervane::metadata
