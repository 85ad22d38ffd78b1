/*
 * Checks user-defined actions before they are used and lists the built-in ones. Validation goes
 * field by field and returns the first problem as text for the user, or none when the action is
 * acceptable. Arguments and the working directory share one placeholder check, which gets a label
 * to name the place in its message. The JSON codecs of both record types are also instantiated
 * here.
 */
#include "tervane/core/custom_action.hpp"
#include "tervane/core/json_record_codec.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "tervane/core/text_rules.hpp"

namespace tervane::core {
namespace {

// Must stay in step with the tokens the launch planner replaces; a name listed only here would
// pass validation and reach the program unexpanded.
constexpr std::array<std::string_view, 4> kPlaceholders = {"path", "paths", "name", "dir"};

bool all_ascii_letters(std::string_view text) { return std::all_of(text.begin(), text.end(), is_ascii_letter); }

}  // namespace

// Walks from brace to brace. In "out={name}.txt" the braces are at 4 and 9, the token is the four
// characters from 5, and the search goes on at 10. An opening brace without a closing one is plain
// text.
std::optional<std::string> check_action_placeholders(std::string_view text, std::string_view label) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t open = text.find('{', from);
        if (open == std::string_view::npos) return std::nullopt;
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view token = text.substr(open + 1, close - open - 1);
        // Only tokens made of letters are judged, so "{0}" or "{a-b}" stays literal text. The
        // empty "{}" counts as all letters and is refused.
        if (all_ascii_letters(token) &&
            std::find(kPlaceholders.begin(), kPlaceholders.end(), token) == kPlaceholders.end())
            return "Unknown placeholder {" + std::string(token) + "} in " + std::string(label) +
                   ". Use {path}, {paths}, {name} or {dir}.";
        from = close + 1;
    }
}

std::optional<std::string> validate_custom_action(const CustomActionDefinition& action) {
    // Id and name are measured and checked without their outer blanks, but the action isn't
    // changed; storing the trimmed form is left to the caller.
    const std::string_view id = trim_blanks(action.id);
    const std::size_t id_chars = code_point_count(id);
    if (id_chars < 1 || id_chars > kActionIdMaxChars)
        return fmt::format("Action id must be 1..={} characters.", kActionIdMaxChars);
    if (!all_id_chars(id)) return "Action id may only contain letters, digits, '.', '_' and '-'.";

    const std::string_view name = trim_blanks(action.name);
    const std::size_t name_chars = code_point_count(name);
    if (name_chars < 1 || name_chars > kActionNameMaxChars)
        return fmt::format("Action name must be 1..={} characters.", kActionNameMaxChars);
    if (has_control_char(name)) return "Action name may not contain control characters.";

    if (code_point_count(action.icon) > kActionIconMaxChars)
        return fmt::format("Action icon must be at most {} characters.", kActionIconMaxChars);

    // The limits up to here count code points, while those for arguments and the working directory
    // count bytes.
    if (is_blank(action.command) || code_point_count(action.command) > kActionCommandMaxChars)
        return fmt::format("Action command must be 1..={} characters.", kActionCommandMaxChars);
    // Refusing CR and LF here also keeps a shell-mode command to a single line.
    if (has_control_char(action.command)) return "Action command may not contain control characters.";

    if (action.args.size() > kActionMaxArgs)
        return fmt::format("An action may define at most {} argument templates.", kActionMaxArgs);
    for (std::size_t i = 0; i < action.args.size(); ++i) {
        const std::string& arg = action.args[i];
        // Messages number the arguments from 1.
        const std::string n = std::to_string(i + 1);
        if (arg.size() > kActionArgMaxBytes) return "Argument " + n + " is too long.";
        // Program arguments are NUL-terminated strings, so anything after a NUL would be lost.
        if (arg.find('\0') != std::string::npos) return "Argument " + n + " contains a NUL character.";
        if (auto unknown = check_action_placeholders(arg, "argument")) return unknown;
    }

    const std::string& directory = action.working_directory;
    if (directory.size() > kActionWorkingDirectoryMaxBytes || directory.find('\0') != std::string::npos)
        return "Working directory is invalid or too long.";
    // The last check, so its result is the verdict on the whole action. An empty directory passes;
    // the planner then uses the item's own folder.
    return check_action_placeholders(directory, "working directory");
}

// The editor action is listed even when the editor wasn't found, but as unavailable and with the
// reason, so a caller can show it disabled.
std::vector<BuiltinActionInfo> builtin_custom_actions(bool editor_found) {
    return {
        {std::string(kOpenTerminalAction),
         "Open in Terminal",
         "Open the selected folder (or the folder containing the selected file) in your terminal.",
         true,
         {}},
        {std::string(kOpenVscodeAction), "Open in VS Code",
         "Open the selection with Visual Studio Code when the code CLI is detected.", editor_found,
         editor_found ? std::nullopt : std::optional<std::string>(kVscodeNotDetected)},
        {std::string(kSha256Action),
         "Calculate SHA-256",
         "Calculate SHA-256 checksums for the selected files without modifying them.",
         true,
         {}},
    };
}

}  // namespace tervane::core

// The codecs of the records declared in custom_action.hpp, compiled here once.
namespace tervane::core::json {
// Explicit instantiations emit the members of these codecs in this unit; a record added to the
// header needs its own line here if its codec is compiled the same way.
template struct Codec<core::CustomActionDefinition>;
template struct Codec<core::BuiltinActionInfo>;
}  // namespace tervane::core::json
