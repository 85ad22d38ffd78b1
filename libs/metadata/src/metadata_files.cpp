#include "tervane/metadata/metadata_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tervane/core/io_error.hpp"
#include "tervane/core/regular_file.hpp"

namespace tervane::metadata {

namespace {

class HostMetadataFiles final : public MetadataFiles {
public:
    core::Result<std::string> read_file_head(const std::string& path, std::size_t limit) const override {
        TRY(auto fd, core::open_regular_file(path, O_RDONLY));
        std::string bytes(limit, '\0');
        std::size_t filled = 0;
        while (filled < limit) {
            const ssize_t got = ::read(fd.get(), bytes.data() + filled, limit - filled);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return core::unexpected(core::error_from_errno(errno, path));
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
        }
        bytes.resize(filled);
        return bytes;
    }

    std::optional<std::uint64_t> file_size_of(const std::string& path) const override {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return std::nullopt;
        return static_cast<std::uint64_t>(info.st_size);
    }
};

}  // namespace

std::shared_ptr<const MetadataFiles> host_metadata_files() {
    static const auto files = std::make_shared<const HostMetadataFiles>();
    return files;
}

}  // namespace tervane::metadata
