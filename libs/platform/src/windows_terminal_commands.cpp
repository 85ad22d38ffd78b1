#include "tervane/platform/windows_terminal_commands.hpp"

namespace tervane::platform {

std::string quote_cmd_argument(std::string_view text) {
    std::string inner;
    for (const char c : text)
        if (c != '"') inner.push_back(c);
    std::size_t trailing = 0;
    while (trailing < inner.size() && inner[inner.size() - 1 - trailing] == '\\') ++trailing;
    return "\"" + inner + std::string(trailing, '\\') + "\"";
}

std::optional<WindowsTerminalCommand> windows_terminal_command(std::string_view kind, std::string_view folder) {
    const std::string path(folder);
    if (kind == "windows-terminal")
        return WindowsTerminalCommand{"wt.exe", "-d " + quote_cmd_argument(path), std::nullopt, {"-d", path}};
    if (kind == "pwsh")
        return WindowsTerminalCommand{"pwsh.exe",
                                      "-NoExit -WorkingDirectory " + quote_cmd_argument(path),
                                      std::nullopt,
                                      {"-NoExit", "-WorkingDirectory", path}};
    if (kind == "powershell") {
        std::string escaped;
        for (const char c : path) {
            escaped.push_back(c);
            if (c == '\'') escaped.push_back('\'');
        }
        const std::string command = "Set-Location -LiteralPath '" + escaped + "'";
        return WindowsTerminalCommand{
            "powershell.exe", "-NoExit -Command \"" + command + "\"", std::nullopt, {"-NoExit", "-Command", command}};
    }
    if (kind == "cmd") return WindowsTerminalCommand{"cmd.exe", "/K", path, {"/K"}};
    return std::nullopt;
}

}  // namespace tervane::platform
