/*
 * Finds installed code editors and starts one of them with the chosen paths. Everything rests on
 * one constant table: listing probes each row, and opening picks a row by the caller's text and
 * then probes it the same way. Nothing is cached, so an editor installed or removed between two
 * calls is noticed by the next one.
 */
#include "shell_integration/editors.hpp"

#include <fmt/format.h>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/executable_search.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kToolboxScripts = "JetBrains/Toolbox/scripts";

// Columns are id, name, command, other program and Toolbox script. Order matters twice: it is the
// order of the listing, and the first matching row wins when an editor is opened.
constexpr EditorDefinition kEditors[] = {
    {"vscode", "Visual Studio Code", "code", "", ""},
    {"vscode-insiders", "VS Code Insiders", "code-insiders", "", ""},
    {"cursor", "Cursor", "cursor", "", ""},
    {"windsurf", "Windsurf", "windsurf", "", ""},
    {"vscodium", "VSCodium", "codium", "", ""},
    {"sublime", "Sublime Text", "subl", "sublime_text", ""},
    {"zed", "Zed", "zed", "zeditor", ""},
    {"idea", "IntelliJ IDEA", "idea", "", "idea"},
    {"pycharm", "PyCharm", "pycharm", "", "pycharm"},
    {"webstorm", "WebStorm", "webstorm", "", "webstorm"},
    {"goland", "GoLand", "goland", "", "goland"},
    {"clion", "CLion", "clion", "", "clion"},
};

// A row without a script must stop here, since joining an empty name would leave the scripts
// folder itself as the candidate.
std::optional<std::filesystem::path> toolbox_script(std::string_view script, const core::Environment& environment) {
    if (script.empty()) return std::nullopt;
    const auto data_home = environment.get("XDG_DATA_HOME");
    if (!data_home) return std::nullopt;
    std::filesystem::path candidate = std::filesystem::path(*data_home) / kToolboxScripts / script;
    if (!platform::is_executable_file(candidate)) return std::nullopt;
    return candidate;
}

core::Unexpected<core::TervaneError> not_found(const std::string& message) {
    return core::fail(core::ErrorCode::NotFound, message);
}

}  // namespace

std::span<const EditorDefinition> builtin_editors() { return kEditors; }

std::optional<std::filesystem::path> find_editor_program(const EditorDefinition& editor,
                                                         const core::Environment& environment) {
    // Held in a local because the loop below only views it. For the "idea" row the search tries
    // idea, the empty other program and idea.sh on PATH, then the Toolbox script.
    const std::string shell_script = std::string(editor.command) + ".sh";
    for (std::string_view name : {editor.command, editor.other_program, std::string_view(shell_script)})
        if (auto found = platform::find_executable_in_path(name, environment)) return found;
    return toolbox_script(editor.toolbox_script, environment);
}

std::vector<EditorInfo> list_editors(const core::Environment& environment) {
    std::vector<EditorInfo> out;
    for (const auto& editor : kEditors) {
        const auto program = find_editor_program(editor, environment);
        out.push_back({std::string(editor.id), std::string(editor.name), std::string(editor.command),
                       program.has_value(), program ? std::optional(program->string()) : std::nullopt});
    }
    return out;
}

core::Result<EditorLaunch> open_in_editor(platform::ProgramLauncher& launcher, const core::Environment& environment,
                                          const std::vector<std::string>& paths, const std::string& editor_id) {
    const std::string_view wanted = core::trim_blanks(editor_id);
    if (wanted.empty()) return core::fail(core::ErrorCode::InvalidInput, "Choose an editor first.");
    std::vector<std::string> items;
    // Blank paths are dropped instead of refused, so {" ", "/data/a.txt "} opens just
    // "/data/a.txt".
    for (const auto& path : paths)
        if (const auto trimmed = core::trim_blanks(path); !trimmed.empty()) items.emplace_back(trimmed);
    if (items.empty()) return core::fail(core::ErrorCode::InvalidInput, "Select at least one file or folder to open.");

    const EditorDefinition* editor = nullptr;
    for (const auto& row : kEditors)
        if (core::equals_ascii_ignore_case(row.id, wanted) || core::equals_ascii_ignore_case(row.command, wanted) ||
            core::equals_ascii_ignore_case(row.name, wanted)) {
            editor = &row;
            break;
        }
    if (editor == nullptr) return not_found("That editor is not in the supported list.");
    const auto program = find_editor_program(*editor, environment);
    if (!program) return not_found(fmt::format("{} was not detected on this computer.", editor->name));
    for (const auto& item : items) {
        std::error_code failed;
        // A status that cannot be read is treated like a missing item, which is why the error code
        // is tested as well.
        if (!std::filesystem::exists(std::filesystem::status(item, failed)) || failed)
            return core::fail(core::with_location(
                core::new_tervane_error(core::ErrorCode::NotFound, "The selected item no longer exists."), item));
    }

    // The items are passed without a move because the answer below still needs them.
    if (auto started = launcher.launch({*program, items, std::nullopt}); !started) {
        core::TervaneError error = std::move(started).error();
        // Only NotFound is reworded, so that the message names the program that failed to start.
        // Other launch errors go back unchanged.
        if (error.code != core::ErrorCode::NotFound) return core::fail(std::move(error));
        auto missing = core::new_tervane_error(
            core::ErrorCode::NotFound, fmt::format("The editor program could not be found: {}", program->string()));
        // The launcher's detail, when it has one, is carried over as the new error's code.
        return core::fail(error.detail ? core::with_code(std::move(missing), *error.detail) : missing);
    }
    return EditorLaunch{std::string(editor->id), std::string(editor->name), std::move(items), program->string()};
}

}  // namespace tervane::desktop

namespace tervane::core::json {
// These instantiations match the extern templates in the header, so the codecs are generated once,
// here.
template struct Codec<desktop::EditorInfo>;
template struct Codec<desktop::EditorLaunch>;
}  // namespace tervane::core::json
