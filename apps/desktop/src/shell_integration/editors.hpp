#pragma once
// Code editors and IDEs: the supported table, where each one's program is found, and opening
// items in one with each path as its own argument.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/platform/program_launcher.hpp"

namespace tervane::desktop {

struct EditorDefinition {
    std::string_view id;
    std::string_view name;
    std::string_view command;
    // Searched on PATH after the command itself and before "<command>.sh".
    std::string_view other_program;
    // After PATH: this script of JetBrains Toolbox under XDG_DATA_HOME (none while that is unset).
    std::string_view toolbox_script;
};

struct EditorInfo {
    std::string id;
    std::string name;
    std::string command;
    bool available = false;
    std::optional<std::string> path;

    bool operator==(const EditorInfo&) const = default;
};

struct EditorLaunch {
    std::string editor_id;
    std::string editor_name;
    std::vector<std::string> paths;
    std::string command;

    bool operator==(const EditorLaunch&) const = default;
};

std::span<const EditorDefinition> builtin_editors();

// On PATH the command, the row's other program, "<command>.sh", in that order; then the
// Toolbox script when it is an executable file.
std::optional<std::filesystem::path> find_editor_program(const EditorDefinition& editor,
                                                         const core::Environment& environment);

// Every row in table order, found or not.
std::vector<EditorInfo> list_editors(const core::Environment& environment);

// Checks in order: an editor id, a path that is not blank, a row whose id or command (or
// name) is the id ignoring ASCII case, its program, every path still there. Then the program
// starts with the trimmed paths as its arguments.
core::Result<EditorLaunch> open_in_editor(platform::ProgramLauncher& launcher, const core::Environment& environment,
                                          const std::vector<std::string>& paths, const std::string& editor_id);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::EditorInfo> {
    using T = desktop::EditorInfo;
    static constexpr std::string_view name = "EditorInfo";
    static constexpr auto list = std::tuple{
        field("id", &T::id),
        field("name", &T::name),
        field("command", &T::command),
        field("available", &T::available),
        field("path", &T::path, omit_empty),
    };
};

template <>
struct Fields<desktop::EditorLaunch> {
    using T = desktop::EditorLaunch;
    static constexpr std::string_view name = "EditorLaunch";
    static constexpr auto list = std::tuple{
        field("editorId", &T::editor_id),
        field("editorName", &T::editor_name),
        field("paths", &T::paths),
        field("command", &T::command),
    };
};

extern template struct Codec<desktop::EditorInfo>;
extern template struct Codec<desktop::EditorLaunch>;

}  // namespace tervane::core::json
