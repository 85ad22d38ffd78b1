#include "tervane/power/secure_delete.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/power/atomic_output.hpp"
#include "tervane/power/rename_text.hpp"

namespace tervane::core::json {
template struct Codec<power::SecureDeleteFailure>;
template struct Codec<power::SecureDeleteResult>;
}  // namespace tervane::core::json

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using core::ErrorCode;

constexpr std::size_t kZeroChunk = 1 << 20;

std::string errno_message(int number, const std::string& path) { return core::error_from_errno(number, path).message; }

// Overwrites, flushes, renames aside and unlinks one file of `size` bytes; the user message of
// what failed.
std::optional<std::string> shred(ops::FileSystem& file_system, const std::string& path, std::uint64_t& size) {
    auto info = file_system.metadata(path);
    if (!info) return std::move(info).error().error.message;
    size = info->size;
    if (info->type == ops::ItemType::link) return "Secure delete does not follow symbolic links.";
    if (info->type != ops::ItemType::file) return "Secure delete only supports regular files.";
    // A file its owner may not write is read-only here, whoever runs the program.
    if ((info->mode & S_IWUSR) == 0) return errno_message(EACCES, path);
    auto opened = file_system.open_for_overwrite(path);
    if (!opened) return std::move(opened).error().error.message;
    struct stat held{};
    if (::fstat(opened->get(), &held) != 0) return errno_message(errno, path);
    // The item opened must be the one examined, or another file would be zeroed.
    if (held.st_dev != info->device || held.st_ino != info->inode) return errno_message(ENOENT, path);
    // Zeroing would also wipe what the other names show.
    if (held.st_nlink > 1) return "Secure delete does not overwrite files that have other hard links.";
    const std::vector<char> zeros(std::min<std::uint64_t>(kZeroChunk, std::max<std::uint64_t>(info->size, 1)), '\0');
    for (std::uint64_t left = info->size; left > 0;) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, zeros.size()));
        if (auto written = file_system.write(opened->get(), std::span(zeros.data(), chunk), path); !written)
            return std::move(written).error().error.message;
        left -= chunk;
    }
    if (auto synced = file_system.sync_data(opened->get(), path); !synced)
        return std::move(synced).error().error.message;
    if (!opened->close()) return errno_message(errno, path);
    const auto parent = parent_text(path);
    const fs::path folder = !parent || parent->empty() ? fs::path(".") : fs::path(*parent);
    const fs::path temporary = folder / (".tervane-shred-" + std::to_string(epoch_nanoseconds()) + ".tmp");
    if (auto renamed = rename_no_replace(file_system, path, temporary, path); !renamed)
        return std::move(renamed).error().message;
    if (auto removed = file_system.remove_file(temporary); !removed)
        return core::with_location(std::move(removed).error().error, path).message;
    return std::nullopt;
}

}  // namespace

core::Result<SecureDeleteResult> secure_delete_paths(ops::FileSystem& file_system,
                                                     const std::vector<std::string>& paths) {
    if (paths.empty()) return core::fail(ErrorCode::InvalidInput, "Select at least one file to securely delete.");
    if (paths.size() > kMaxSecureDeletePaths)
        return core::fail(ErrorCode::InvalidInput, "Secure delete supports at most 500 files at a time.");
    SecureDeleteResult result{.disclaimer = std::string(kSecureDeleteDisclaimer)};
    for (const auto& path : paths) {
        std::uint64_t size = 0;
        if (auto failed = shred(file_system, path, size)) {
            result.failures.push_back({path, std::move(*failed)});
            continue;
        }
        result.deleted.push_back(path);
        result.bytes_overwritten += size;
    }
    return result;
}

}  // namespace tervane::power
