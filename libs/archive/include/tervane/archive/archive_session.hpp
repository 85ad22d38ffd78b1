#pragma once
// Each run extracts opened archive entries into a session folder of its own under
// cache/archive-temp. The run holds a lock inside its folder for the folder's whole life, so a
// later start tidying stale folders never removes one that a running instance still uses.

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::archive {

inline constexpr std::string_view kArchiveTempFolder = "archive-temp";
inline constexpr std::string_view kSessionLockName = ".tervane-session.lock";
// Entries last modified at least this long ago are stale.
inline constexpr std::int64_t kArchiveTempMaxAgeMs = 86'400'000;

// An exclusive lock on a session folder's lock file, held until destroyed.
class SessionLock {
public:
    static core::Result<SessionLock> acquire(const std::filesystem::path& session_folder);

private:
    explicit SessionLock(core::UniqueFd fd) : fd_(std::move(fd)) {}
    core::UniqueFd fd_;
};

// cache/archive-temp/session-{pid}-{ms}.
std::filesystem::path archive_session_folder(const std::filesystem::path& cache_dir, std::int64_t pid,
                                             std::int64_t now_ms);

// Removes the entries of cache/archive-temp last modified 24 hours or more before now: files and
// links as single files, folders with everything in them unless a running instance holds their
// session lock. Every failure is ignored.
void clean_archive_temp(const std::filesystem::path& cache_dir, const core::Clock& clock);

}  // namespace tervane::archive
