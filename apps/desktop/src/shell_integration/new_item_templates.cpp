#include "shell_integration/new_item_templates.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tervane/core/app_directories.hpp"
#include "tervane/core/file_names.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHomeReference = "$HOME";

std::string without_trailing_slash(const fs::path& path) {
    std::string text = path.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

std::optional<fs::path> user_dir_from_config(std::string_view text, std::string_view key, const fs::path& home) {
    const std::string prefix = "XDG_" + std::string(key) + "_DIR=";
    std::optional<fs::path> found;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        const std::string_view entry = core::trim_blanks(line);
        if (!entry.starts_with(prefix)) continue;
        std::string_view value = entry.substr(prefix.size());
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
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

std::optional<fs::path> xdg_user_dir(const core::Environment& environment, std::string_view key) {
    const auto home = environment.get("HOME");
    if (!home || home->empty()) return std::nullopt;
    const auto config_dir = core::xdg_base_directory(core::XdgBaseDirectory::config, environment);
    if (!config_dir) return std::nullopt;
    std::ifstream in(*config_dir / "user-dirs.dirs");
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return user_dir_from_config(text.str(), key, *home);
}

std::vector<NewItemTemplate> list_new_templates(const core::Environment& environment) {
    std::vector<NewItemTemplate> out;
    const auto folder = xdg_user_dir(environment, "TEMPLATES");
    if (!folder) return out;
    std::vector<fs::path> files;
    std::error_code failed;
    for (fs::directory_iterator it(*folder, failed), end; !failed && it != end; it.increment(failed)) {
        std::error_code unreadable;
        if (it->path().filename().string().starts_with('.') || !fs::is_regular_file(it->path(), unreadable)) continue;
        files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    for (const auto& file : files) {
        const std::string name = file.filename().native();
        if (core::equals_ascii_ignore_case(name, "Thumbs.db") || core::equals_ascii_ignore_case(name, "desktop.ini"))
            continue;
        const auto [stem, extension] = core::split_name_extension(name);
        NewItemTemplate entry;
        entry.id = "xdg:" + name;
        entry.label = name;
        if (!extension.empty()) entry.extension = core::ascii_lower(extension.substr(1));
        entry.template_path = file.native();
        out.push_back(std::move(entry));
    }
    return out;
}

}  // namespace tervane::desktop

namespace tervane::core::json {
template struct Codec<desktop::NewItemTemplate>;
}  // namespace tervane::core::json
