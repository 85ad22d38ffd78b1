/*
 * Quotes a text as one argument of a command line, and finds the path by which a desktop launcher
 * starts the program.
 */
#include "tervane/core/shared_helpers.hpp"

#include "tervane/core/executable_path.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

constexpr std::string_view kAppImageVariable = "APPIMAGE";
constexpr std::string_view kProgramName = "tervane";

}  // namespace

std::string quote_command_arg(std::string_view text) {
    // An empty text still needs its quotes, or the argument would vanish from the command line.
    if (!text.empty() && text.find('"') == std::string_view::npos && !contains_unicode_white_space(text))
        return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted.push_back('\\');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::filesystem::path desktop_launcher_exe_path(const Environment& environment) {
    // Inside an AppImage the running executable lies in a temporary mount, so the path of the
    // image itself comes first.
    if (auto app_image = environment.get(kAppImageVariable); app_image && !app_image->empty()) return *app_image;
    if (auto executable = current_executable_path()) return *executable;
    return std::string(kProgramName);
}

}  // namespace tervane::core
