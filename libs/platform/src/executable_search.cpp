/*
 * Turns a bare program name into a path by trying the folders of PATH from left to right and
 * returning the first regular file this process may execute. PATH is read from the passed
 * Environment, not directly from the process.
 */
#include "tervane/platform/executable_search.hpp"

#include <unistd.h>

namespace tervane::platform {

bool is_executable_file(const std::filesystem::path& path) {
    std::error_code failed;
    return std::filesystem::is_regular_file(path, failed) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::filesystem::path> find_executable_in_path(std::string_view name,
                                                             const core::Environment& environment) {
    // A name with a slash is already a path, so PATH does not apply to it.
    if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
    const auto path = environment.get("PATH");
    if (!path) return std::nullopt;
    const std::string_view folders = *path;
    for (std::size_t start = 0;;) {
        const std::size_t colon = folders.find(':', start);
        // For "/usr/bin:/bin" the first colon is at 8, which gives "/usr/bin" and a next start of
        // 9; the last folder has no colon, and npos takes the rest.
        const std::string_view folder = folders.substr(start, colon == std::string_view::npos ? colon : colon - start);
        // An empty entry, as in "/bin::/usr/bin", is skipped and not read as the current folder.
        if (!folder.empty()) {
            std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (is_executable_file(candidate)) return candidate;
        }
        if (colon == std::string_view::npos) break;
        start = colon + 1;
    }
    return std::nullopt;
}

}  // namespace tervane::platform
