/*
 * Turns a custom action and the selected paths into the processes to start. Planning expands the
 * placeholders in the arguments and the working directory, then passes each result to the launch
 * builder, which either keeps the arguments as an array or wraps the command for the host's shell.
 * An action that uses {path} gets one launch per selected item; without it, one launch covers the
 * whole selection. Errors come back as text for the user, and one refused launch discards the
 * whole plan.
 */
#include "tervane/core/action_launch.hpp"

#include <algorithm>

#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

constexpr std::string_view kPathToken = "{path}";
constexpr std::string_view kPathsToken = "{paths}";
constexpr std::string_view kNameToken = "{name}";
constexpr std::string_view kDirToken = "{dir}";

// Leaves an empty view for a path made only of separators, such as "/"; callers test for that and
// keep the original path.
std::string_view without_trailing_separators(std::string_view path, PathDialect dialect) {
    while (!path.empty() && is_path_separator(path.back(), dialect)) path.remove_suffix(1);
    return path;
}

// Counts i down from the size and looks at i - 1, so the unsigned index never wraps below zero and
// empty text gives npos.
std::size_t last_separator(std::string_view text, PathDialect dialect) {
    for (std::size_t i = text.size(); i > 0; --i)
        if (is_path_separator(text[i - 1], dialect)) return i - 1;
    return std::string_view::npos;
}

// The search resumes after the token in the source text, not in the output, so a value that
// contains its own token can't make the loop run forever.
std::string replace_all(std::string_view text, std::string_view token, std::string_view value) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(token); at != std::string_view::npos; at = text.find(token, from)) {
        out.append(text.substr(from, at - from)).append(value);
        from = at + token.size();
    }
    return out.append(text.substr(from));
}

bool contains(std::string_view text, std::string_view token) { return text.find(token) != std::string_view::npos; }

// Wraps each argument in double quotes: command tool with arguments "a b" and "c" gives tool "a b"
// "c". The command itself is copied unquoted, so the shell still parses it.
Expected<std::string, std::string> windows_shell_line(std::string_view command, const std::vector<std::string>& args) {
    std::string line(command);
    for (const std::string& arg : args) {
        line += ' ';
        // The length of 3 is needed because the set includes a NUL, where a plain literal would
        // end.
        if (arg.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return unexpected(std::string("Shell mode on Windows cannot safely quote arguments containing newlines."));
        // A quote would end the quoted span early, and cmd.exe expands %NAME% even inside quotes,
        // so both are refused rather than escaped.
        if (arg.find_first_of("\"%") != std::string::npos)
            return unexpected(
                std::string("Shell mode on Windows cannot safely quote arguments containing quotes or percent signs. "
                            "Use argument-array mode instead."));
        line.append("\"").append(arg).append("\"");
    }
    return line;
}

Expected<ActionLaunch, std::string> launch_for(const CustomActionDefinition& action, std::vector<std::string> args,
                                               std::string directory, std::vector<std::string> paths,
                                               PathDialect dialect) {
    return build_action_launch(action.command, std::move(args), std::move(directory), std::move(paths),
                               action.shell_mode, dialect);
}

}  // namespace

// Gives the last component without trailing separators: "/a/b/" gives "b", while "/" has no
// component and comes back unchanged.
std::string action_item_name(std::string_view path, PathDialect dialect) {
    const std::string_view rest = without_trailing_separators(path, dialect);
    if (rest.empty()) return std::string(path);
    const std::size_t cut = last_separator(rest, dialect);
    return std::string(cut == std::string_view::npos ? rest : rest.substr(cut + 1));
}

// Gives the parent folder as text: "/a/b/" gives "/a", and a bare "b" gives an empty string, which
// later leaves the working directory of the launch unset.
std::string action_item_dir(std::string_view path, PathDialect dialect) {
    const std::string_view rest = without_trailing_separators(path, dialect);
    if (rest.empty()) return std::string(path);
    const std::size_t cut = last_separator(rest, dialect);
    if (cut == std::string_view::npos) return {};
    // The only separator is the leading one, so "/a" must give "/"; cutting at 0 would give an
    // empty string.
    if (cut == 0) return std::string(1, rest[0]);
    // For "C:\x" the cut is at 2. The backslash is put back because "C:" alone means the current
    // folder of that drive, not its root.
    if (dialect == PathDialect::windows && cut == 2 && rest[1] == ':') return std::string(rest.substr(0, 2)) + "\\";
    return std::string(rest.substr(0, cut));
}

// Leaves {paths} as it stands, since that token becomes several arguments and is handled by the
// planner.
std::string expand_action_template(std::string_view text, std::string_view path, std::string_view dir,
                                   std::string_view name) {
    return replace_all(replace_all(replace_all(text, kPathToken, path), kNameToken, name), kDirToken, dir);
}

Expected<ActionLaunch, std::string> build_action_launch(std::string_view command, std::vector<std::string> args,
                                                        std::string working_directory, std::vector<std::string> paths,
                                                        bool shell_mode, PathDialect dialect) {
    ActionLaunch launch;
    launch.paths = std::move(paths);
    if (!working_directory.empty()) launch.working_directory = std::move(working_directory);
    const std::string_view program = trim_blanks(command);
    if (!shell_mode) {
        // The trimmed command is the program name as a whole. It isn't split at blanks, so options
        // belong in the arguments.
        launch.program = std::string(program);
        launch.args = std::move(args);
        return launch;
    }
    launch.shell = true;
    if (dialect == PathDialect::windows) {
        auto line = windows_shell_line(program, args);
        if (!line) return unexpected(std::move(line).error());
        launch.program = "cmd.exe";
        // /D skips AutoRun commands. /S makes cmd.exe strip just the outer pair of quotes after
        // /C, the pair windows_shell_command_line adds, so the inner quotes around the arguments
        // survive.
        launch.args = {"/D", "/S", "/C", std::move(line).value()};
        return launch;
    }
    launch.program = std::string(kHostShell);
    // The shell takes the first word after the script as $0, so the name must come before the
    // arguments. With command "wc -l" and argument "a b", the script is wc -l "$@" and the file
    // name reaches wc as one word, never parsed as shell text.
    launch.args = {"-c", std::string(program) + " \"$@\"", std::string(kActionShellName)};
    launch.args.insert(launch.args.end(), std::make_move_iterator(args.begin()), std::make_move_iterator(args.end()));
    return launch;
}

Expected<std::vector<ActionLaunch>, std::string> plan_action_launches(const CustomActionDefinition& action,
                                                                      const std::vector<std::string>& paths,
                                                                      PathDialect dialect) {
    const auto uses = [&](std::string_view token) {
        return std::any_of(action.args.begin(), action.args.end(),
                           [&](const std::string& arg) { return contains(arg, token); });
    };
    std::vector<ActionLaunch> launches;
    // "{path}" doesn't match inside "{paths}", because the closing brace differs, so the two
    // tokens can be told apart by a plain search. An empty selection gives no launches on this
    // branch.
    if (uses(kPathToken) || contains(action.working_directory, kPathToken)) {
        if (uses(kPathsToken))
            return unexpected(std::string("Use either {path} (per item) or {paths} (all items), not both."));
        for (const std::string& path : paths) {
            const std::string name = action_item_name(path, dialect);
            const std::string dir = action_item_dir(path, dialect);
            std::vector<std::string> args;
            args.reserve(action.args.size());
            for (const std::string& arg : action.args) args.push_back(expand_action_template(arg, path, dir, name));
            std::string directory = action.working_directory.empty()
                                        ? dir
                                        : expand_action_template(action.working_directory, path, dir, name);
            auto launch = launch_for(action, std::move(args), std::move(directory), {path}, dialect);
            if (!launch) return unexpected(std::move(launch).error());
            launches.push_back(std::move(launch).value());
        }
        return launches;
    }

    // With one launch for all items, {name}, {dir} and the default folder come from the first
    // path. An empty selection still gives one launch, with these values empty.
    const std::string first = paths.empty() ? std::string() : paths.front();
    const std::string name = action_item_name(first, dialect);
    const std::string dir = action_item_dir(first, dialect);
    std::vector<std::string> args;
    for (const std::string& arg : action.args) {
        if (!contains(arg, kPathsToken)) {
            args.push_back(expand_action_template(arg, first, dir, name));
            continue;
        }
        // Blanks around the token are tolerated. Arguments "-f" and "{paths}" with /a and /b
        // become -f /a /b, while "--in={paths}" is refused because one argument can't hold a list.
        if (trim_blanks(arg) != kPathsToken)
            return unexpected(std::string("{paths} must be a standalone argument (do not embed it in other text)."));
        args.insert(args.end(), paths.begin(), paths.end());
    }
    std::string directory = action.working_directory.empty()
                                ? dir
                                : expand_action_template(action.working_directory, first, dir, name);
    auto launch = launch_for(action, std::move(args), std::move(directory), paths, dialect);
    if (!launch) return unexpected(std::move(launch).error());
    launches.push_back(std::move(launch).value());
    return launches;
}

// Only the last argument, the shell line, gets the outer quotes: cmd.exe /D /S /C "tool "a b"".
// Writing i + 1 < size keeps an empty argument list from wrapping the unsigned bound.
std::string windows_shell_command_line(const ActionLaunch& launch) {
    std::string line = launch.program;
    for (std::size_t i = 0; i + 1 < launch.args.size(); ++i) line.append(" ").append(launch.args[i]);
    if (!launch.args.empty()) line.append(" \"").append(launch.args.back()).append("\"");
    return line;
}

}  // namespace tervane::core
