#pragma once
// The archive subsystem's service as the application state holds it: this run's session folder
// for opened entries, with its lock, and the listing limit. The index cache and the remembered
// passwords belong to the archive subsystem and start empty.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>

#include "tervane/archive/archive_session.hpp"

namespace tervane::archive {

// A listing stops at this many entries.
inline constexpr std::size_t kMaxArchiveListingEntries = 200'000;

class ArchiveService {
public:
    ArchiveService(std::filesystem::path temp_root, std::optional<SessionLock> lock)
        : temp_root_(std::move(temp_root)), lock_(std::move(lock)) {}

    const std::filesystem::path& temp_root() const { return temp_root_; }
    std::size_t entry_limit() const { return kMaxArchiveListingEntries; }

private:
    std::filesystem::path temp_root_;
    std::optional<SessionLock> lock_;
};

// Creates the session folder with its missing parents and locks it (failures ignored).
std::shared_ptr<ArchiveService> new_archive_service(const std::filesystem::path& session_folder);

}  // namespace tervane::archive
