/*
 * Checks the command lines built for opening a Windows terminal in a folder, first the quoting of
 * one argument and then the full command for each kind of terminal.
 */
#include <gtest/gtest.h>

#include "tervane/platform/windows_terminal_commands.hpp"

namespace tervane::platform {
namespace {

TEST(WindowsTerminalCommands, QuotingKeepsTheClosingQuote) {
    // A backslash right before the closing quote would escape it, so trailing ones are doubled:
    // one becomes two, two become four. Those further in stay as they are, and quotes inside the
    // text are removed.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(C:\Users\me)", R"("C:\Users\me")"},
        {R"(C:\)", R"("C:\\")"},
        {R"(\\srv\share\\)", R"("\\srv\share\\\\")"},
        {R"(C:\a"b)", R"("C:\ab")"},
        {"", R"("")"},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(quote_cmd_argument(text), quoted) << text;
}

TEST(WindowsTerminalCommands, EachTerminalStartsInTheFolder) {
    struct Case {
        std::string_view kind, folder;
        WindowsTerminalCommand expected;
    };
    // The last list holds the same arguments unquoted. PowerShell reads the folder inside a
    // single-quoted literal, so the apostrophe in "Bob's" is doubled. For cmd the folder is in a
    // field of its own, which is empty for the other kinds.
    const Case cases[] = {
        {"windows-terminal", R"(D:\)", {"wt.exe", R"(-d "D:\\")", std::nullopt, {"-d", R"(D:\)"}}},
        {"pwsh",
         R"(C:\My Files)",
         {"pwsh.exe",
          R"(-NoExit -WorkingDirectory "C:\My Files")",
          std::nullopt,
          {"-NoExit", "-WorkingDirectory", R"(C:\My Files)"}}},
        {"powershell",
         R"(C:\Bob's)",
         {"powershell.exe",
          R"(-NoExit -Command "Set-Location -LiteralPath 'C:\Bob''s'")",
          std::nullopt,
          {"-NoExit", "-Command", R"(Set-Location -LiteralPath 'C:\Bob''s')"}}},
        // No folder text reaches the command interpreter, so "%" and "&" need nothing.
        {"cmd", R"(C:\100% & more)", {"cmd.exe", "/K", R"(C:\100% & more)", {"/K"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(windows_terminal_command(c.kind, c.folder), c.expected) << c.kind;
    // An unknown kind gives no command, so callers have to handle an empty result.
    EXPECT_EQ(windows_terminal_command("wsl", R"(C:\)"), std::nullopt);
}

}  // namespace
}  // namespace tervane::platform
