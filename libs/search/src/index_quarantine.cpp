#include <cerrno>
#include <cstdio>

#include <fcntl.h>

#include "tervane/search/index_store.hpp"

namespace tervane::search {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDefaultStem = "index";

// A rename that never replaces an existing file, so an earlier set-aside copy is not lost.
bool rename_without_replacing(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system refuses the flag: check, then rename.
    std::error_code ec;
    if (fs::exists(to, ec) || ec) return false;
    fs::rename(from, to, ec);
    return !ec;
}

}  // namespace

std::optional<fs::path> quarantine_corrupt_index_db(const fs::path& index_path, const core::Clock& clock) {
    std::error_code ec;
    const auto status = fs::status(index_path, ec);
    if (ec || !fs::exists(status)) return std::nullopt;

    std::string stem = index_path.stem().string();
    if (stem.empty()) stem = kDefaultStem;
    const auto target =
        index_path.parent_path() / (stem + ".corrupt-" + std::to_string(clock.now_epoch_ms()) + ".db");
    if (!rename_without_replacing(index_path, target)) return std::nullopt;

    // A stale log beside a new database would be replayed into it.
    fs::remove(index_path.string() + "-wal", ec);
    fs::remove(index_path.string() + "-shm", ec);
    return target;
}

}  // namespace tervane::search
