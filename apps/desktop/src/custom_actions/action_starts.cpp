/*
 * Turns the planned launches of one action into running processes, strictly one after another. For
 * each launch, run_action_command checks the folder, resolves the program, attaches the variables
 * and hands the record to the launcher. When a terminal is asked for, inside_terminal rewrites
 * that same record first, so the launcher sees one shape either way. No state is kept between
 * calls.
 */
#include "custom_actions/action_starts.hpp"

#include <system_error>

#include <fmt/format.h>

#include "custom_actions/builtin_actions.hpp"
#include "tervane/core/executable_path.hpp"
#include "tervane/platform/executable_search.hpp"
#include "tervane/platform/terminal_catalogue.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// One path per line with no line feed at the end: "/a" and "/b" give "/a\n/b", and an empty list
// gives empty text.
std::string joined(const std::vector<std::string>& paths) {
    std::string out;
    for (const auto& path : paths) {
        if (!out.empty()) out += '\n';
        out += path;
    }
    return out;
}

// The four entries are always built, with an empty value where there is nothing to tell. A launch
// on /d/x and /d/y has /d/x as TERVANE_PATH and both, on two lines, in TERVANE_PATHS.
std::vector<std::string> action_variables(const core::ActionLaunch& launch) {
    const std::string first = launch.paths.empty() ? std::string() : launch.paths.front();
    return {
        "TERVANE_PATH=" + first,
        "TERVANE_PATHS=" + joined(launch.paths),
        "TERVANE_NAME=" + (first.empty() ? std::string() : core::action_item_name(first)),
        "TERVANE_DIR=" + launch.working_directory.value_or(""),
    };
}

// The error_code overload keeps is_directory from throwing, so a folder that cannot be examined is
// answered like a missing one or a plain file: NotFound.
core::Result<void> check_working_directory(const std::string& directory) {
    std::error_code failed;
    if (fs::is_directory(directory, failed)) return {};
    return core::fail(core::with_location(
        core::new_tervane_error(core::ErrorCode::NotFound, "The action working directory does not exist."), directory));
}

core::TervaneError program_missing(const std::string& program) {
    return core::with_code(
        core::new_tervane_error(core::ErrorCode::NotFound, "The action program could not be found: " + program),
        std::make_error_code(std::errc::no_such_file_or_directory).message());
}

// The terminal's own program, its folder option, its execute option, then the program itself.
core::Result<platform::ProgramLaunch> inside_terminal(platform::ProgramLaunch launch,
                                                      const ActionStartOptions& options) {
    // The terminal list must be filled before this point; run_user_action does so only when
    // open_terminal is set.
    const platform::TerminalInfo* terminal = platform::choose_terminal(options.terminals, options.terminal_override);
    if (terminal == nullptr) return core::fail(core::ErrorCode::NotFound, platform::kNoTerminalFound);
    const auto execute = platform::linux_terminal_execute_option(terminal->kind);
    if (!execute)
        return core::fail(core::ErrorCode::ProviderUnsupported,
                          fmt::format("The terminal {} cannot be told which program to run. Choose another terminal "
                                      "in Settings.",
                                      terminal->name));
    // The folder arguments go before the execute option, because what follows that option is taken
    // as the command line. For a program /bin/p with the argument x, the list ends in the execute
    // option, /bin/p, x.
    std::vector<std::string> arguments;
    if (launch.working_directory)
        arguments = platform::linux_terminal_arguments(terminal->kind, launch.working_directory->string());
    arguments.emplace_back(*execute);
    // The program has to be copied into the arguments before launch.program is overwritten with
    // the terminal below. The working folder and the variables stay on the record untouched.
    arguments.push_back(launch.program.string());
    arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
    launch.program = terminal->path.value_or(terminal->id);
    launch.arguments = std::move(arguments);
    return launch;
}

}  // namespace

// Text with a slash is returned without a look at the disk, so a wrong path shows up only when the
// launcher fails.
std::optional<fs::path> find_action_program(const std::string& program, const core::Environment& environment) {
    if (program.find('/') != std::string::npos) return fs::path(program);
    if (auto folder = core::current_executable_folder())
        if (platform::is_executable_file(*folder / program)) return *folder / program;
    return platform::find_executable_in_path(program, environment);
}

core::Result<std::uint64_t> run_action_command(platform::ProgramLauncher& launcher,
                                               const core::Environment& environment,
                                               const std::vector<core::ActionLaunch>& launches,
                                               const ActionStartOptions& options) {
    std::uint64_t started = 0;
    for (const core::ActionLaunch& launch : launches) {
        // Each launch is checked just before its own start, not the whole list beforehand: a
        // missing folder in the third launch is noticed when two are already running.
        if (launch.working_directory) TRY_VOID(check_working_directory(*launch.working_directory));
        const auto program = find_action_program(launch.program, environment);
        if (!program) return core::fail(program_missing(launch.program));
        platform::ProgramLaunch start{*program, launch.args, launch.working_directory, action_variables(launch)};
        if (options.open_terminal) {
            TRY(start, inside_terminal(std::move(start), options));
        }
        if (auto done = launcher.launch(start); !done)
            return core::fail(action_program_not_found(launch.program, std::move(done).error()));
        ++started;
    }
    return started;
}

}  // namespace tervane::desktop
