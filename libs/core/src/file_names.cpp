/*
 * Finds a path in a folder that is not yet in use, by adding a number before the extension.
 * unique_child_path tries the plain name first, then " (2)", " (3)" and so on, and returns the
 * first path that neither the file system nor also_taken claims. The path is a proposal: nothing
 * is created here.
 */
#include "tervane/core/file_names.hpp"

#include <sys/stat.h>
#include <unistd.h>

namespace tervane::core {
namespace {

constexpr unsigned kFirstSuffix = 2;
constexpr unsigned kLastSuffix = 99999;

bool something_is_there(const std::filesystem::path& path) {
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0;
}

std::string numbered_name(const std::pair<std::string, std::string>& parts, std::uint64_t n) {
    return parts.first + " (" + std::to_string(n) + ")" + parts.second;
}

}  // namespace

// The last dot splits, and the extension keeps it: "a.tar.gz" gives "a.tar" and ".gz". A dot in
// front starts no extension, so ".profile" stays whole.
std::pair<std::string, std::string> split_name_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {std::string(name), std::string()};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

std::filesystem::path unique_child_path(const std::filesystem::path& folder, std::string_view name) {
    return unique_child_path(folder, name, split_name_extension(name));
}

std::filesystem::path unique_child_path(const std::filesystem::path& folder, std::string_view name,
                                        const std::pair<std::string, std::string>& parts,
                                        const ChildTaken& also_taken) {
    const auto taken = [&](const std::filesystem::path& path) {
        // also_taken may be empty; then the file system alone decides.
        return something_is_there(path) || (also_taken && also_taken(path));
    };
    std::filesystem::path candidate = folder / std::string(name);
    if (!taken(candidate)) return candidate;
    for (unsigned n = kFirstSuffix; n <= kLastSuffix; ++n) {
        std::filesystem::path numbered = folder / numbered_name(parts, n);
        if (!taken(numbered)) return numbered;
    }
    return folder / numbered_name(parts, static_cast<std::uint64_t>(::getpid()));
}

}  // namespace tervane::core
