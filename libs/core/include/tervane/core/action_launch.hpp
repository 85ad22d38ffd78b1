#pragma once
// From a custom action and the selected items to the processes it starts: the values of the
// placeholders, the expanded templates, the choice between one launch per item and one for the
// whole selection, and each launch's program and arguments, directly or through the shell.
// Every launch of a run is built before any starts, so a refusal starts nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/custom_action.hpp"
#include "tervane/core/expected.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::core {

// The name the first argument of the host's shell line gets ($0), so that the arguments are
// $1 onward.
inline constexpr std::string_view kActionShellName = "tervane-action";
inline constexpr std::string_view kHostShell = "/bin/sh";

struct ActionLaunch {
    std::string program;
    std::vector<std::string> args;
    std::vector<std::string> paths;  // the items the launch covers, in selection order
    std::optional<std::string> working_directory;
    bool shell = false;
    bool operator==(const ActionLaunch&) const = default;
};

// The values of {name} and {dir} for a selected path; pure text, the disk is not consulted.
std::string action_item_name(std::string_view path, PathDialect dialect = kHostPathDialect);
std::string action_item_dir(std::string_view path, PathDialect dialect = kHostPathDialect);

// {path}, then {name}, then {dir} replaced, each step over the output of the one before;
// {paths} is left in place.
std::string expand_action_template(std::string_view text, std::string_view path, std::string_view dir,
                                   std::string_view name);

// One launch from expanded arguments. Direct mode starts the trimmed command with the arguments.
// Shell mode on the host runs `/bin/sh -c '<command> "$@"' tervane-action <arguments>`: the
// arguments are positional parameters, never spliced into the line, so nothing in them runs.
// Shell mode in the Windows dialect is cmd.exe /D /S /C with each argument quoted into the
// line, refused for arguments that cannot be quoted safely there.
Expected<ActionLaunch, std::string> build_action_launch(std::string_view command, std::vector<std::string> args,
                                                        std::string working_directory, std::vector<std::string> paths,
                                                        bool shell_mode, PathDialect dialect = kHostPathDialect);

// The launches of one run over the selection: one per item when a template uses {path},
// otherwise one for the whole selection. The message of the first refusal.
Expected<std::vector<ActionLaunch>, std::string> plan_action_launches(const CustomActionDefinition& action,
                                                                      const std::vector<std::string>& paths,
                                                                      PathDialect dialect = kHostPathDialect);

// The process command line of a Windows shell launch: cmd.exe, its switches, and the line in one
// pair of quotes that /S removes, nothing escaped inside.
std::string windows_shell_command_line(const ActionLaunch& launch);

}  // namespace tervane::core
