#include "tervane/archive/archive_service.hpp"

#include <memory>
#include <system_error>

namespace tervane::archive {

std::shared_ptr<ArchiveService> new_archive_service(const std::filesystem::path& session_folder) {
    std::error_code ignored;
    std::filesystem::create_directories(session_folder, ignored);
    auto lock = SessionLock::acquire(session_folder);
    return std::make_shared<ArchiveService>(session_folder,
                                            lock ? std::optional<SessionLock>(std::move(lock).value()) : std::nullopt);
}

}  // namespace tervane::archive
