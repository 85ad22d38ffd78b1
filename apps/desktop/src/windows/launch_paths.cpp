#include "windows/launch_paths.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

namespace tervane::desktop {
namespace {

// "name:" at the start, as URI schemes and shell aliases begin.
bool has_scheme(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    if (std::isalpha(static_cast<unsigned char>(text[0])) == 0) return false;
    return std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return std::isalnum(byte) != 0 || c == '+' || c == '-' || c == '.';
    });
}

bool is_relative_file_path(std::string_view text) {
    return !text.empty() && !text.starts_with('/') && !text.starts_with('~') && !has_scheme(text);
}

void resolve(std::optional<std::string>& text, const std::filesystem::path& folder) {
    if (!text || !is_relative_file_path(*text)) return;
    *text = core::normalize_path_text((folder / *text).lexically_normal().string());
}

}  // namespace

LaunchRequest resolve_launch_paths(LaunchRequest request, std::string_view working_directory) {
    const std::filesystem::path folder(working_directory);
    if (!folder.is_absolute()) return request;
    resolve(request.path, folder);
    resolve(request.select, folder);
    // As the parser does: a select without a path opens its folder, and a path wins over settings.
    if (!request.path && request.select) request.path = core::parent_path_text(*request.select);
    if (request.path && request.action == LaunchAction::settings) request.action.reset();
    return request;
}

}  // namespace tervane::desktop
