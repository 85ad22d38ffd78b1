#pragma once
// The command lines that start each Windows terminal in a folder. Portable text rules, tested
// with Windows folders here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::platform {

// One argument for a Windows command line: the text with every double quote removed, between
// double quotes. A run of backslashes before the closing quote is doubled, so a drive root
// ("C:\") does not escape the quote and swallow what follows.
std::string quote_cmd_argument(std::string_view text);

struct WindowsTerminalCommand {
    std::string program;
    std::string parameters;  // the one command line after the program
    std::optional<std::string> working_directory;
    std::vector<std::string> arguments;  // the same, one item per argument, for display

    bool operator==(const WindowsTerminalCommand&) const = default;
};

// "windows-terminal", "pwsh", "powershell" or "cmd" started in `folder`; none for another
// kind. Command Prompt is started in the folder rather than told to change to it, so no text
// of the folder reaches its command interpreter.
std::optional<WindowsTerminalCommand> windows_terminal_command(std::string_view kind, std::string_view folder);

}  // namespace tervane::platform
