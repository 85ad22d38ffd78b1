/*
 * Finds a user folder through the entries of user-dirs.dirs in the XDG config folder. The file is
 * read as plain text, line by line, and no shell expands it. A missing HOME, config folder, file
 * or entry gives nullopt, and so does a folder that is the home folder itself.
 */
#include "tervane/core/xdg_user_dirs.hpp"

#include <fstream>
#include <sstream>
#include <string>

#include "tervane/core/app_directories.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHomeReference = "$HOME";

std::string without_trailing_slash(const fs::path& path) {
    // Normalizing "/home/u/" keeps its last slash, which would make it differ from "/home/u". The
    // loop below removes it but leaves "/" whole.
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

std::optional<fs::path> user_dir_from_config(std::string_view text, std::string_view key, const fs::path& home) {
    const std::string prefix = "XDG_" + std::string(key) + "_DIR=";
    // The last quoted entry for the key wins. One whose value starts with neither $HOME nor a
    // slash clears an earlier result, while an unquoted one is passed over.
    std::optional<fs::path> found;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        const std::string_view entry = trim_blanks(line);
        if (!entry.starts_with(prefix)) continue;
        std::string_view value = entry.substr(prefix.size());
        // The size check comes first because a lone quote would pass as both the opening and the
        // closing one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        // With home "/home/u", "$HOME/Music" gives "/home/u/Music". The parts are joined as
        // strings because the path operator / would let the absolute "/Music" replace home.
        if (value.starts_with(kHomeReference))
            found = fs::path(home.string() + std::string(value.substr(kHomeReference.size())));
        else if (value.starts_with('/'))
            found = fs::path(value);
        else
            found.reset();
    }
    if (!found) return std::nullopt;
    if (without_trailing_slash(*found) == without_trailing_slash(home)) return std::nullopt;
    return found;
}

std::optional<fs::path> xdg_user_dir(const Environment& environment, std::string_view key) {
    const auto home = environment.get("HOME");
    if (!home || home->empty()) return std::nullopt;
    const auto config_dir = xdg_base_directory(XdgBaseDirectory::config, environment);
    if (!config_dir) return std::nullopt;
    std::ifstream in(*config_dir / "user-dirs.dirs");
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return user_dir_from_config(text.str(), key, *home);
}

}  // namespace tervane::core
