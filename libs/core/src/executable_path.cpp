/*
 * Asks Linux for the running program's path through the /proc/self/exe link and gives nothing when
 * the link cannot be read or the path has no parent.
 */
#include "tervane/core/executable_path.hpp"

#include <system_error>

namespace tervane::core {

std::optional<std::filesystem::path> current_executable_path() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) return std::nullopt;
    return path;
}

std::optional<std::filesystem::path> current_executable_folder() {
    auto path = current_executable_path();
    if (!path || !path->has_parent_path()) return std::nullopt;
    return path->parent_path();
}

}  // namespace tervane::core
