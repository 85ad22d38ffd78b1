/*
 * Splits a registered open command into a program and its arguments and puts the file in place of
 * the placeholders. One test covers the splitting and expansion rules, the other the commands that
 * hold no word at all.
 */
#include <gtest/gtest.h>

#include "tervane/platform/open_command.hpp"

namespace tervane::platform {
namespace {

TEST(OpenCommand, ExpandsTheFileIntoEachPlaceholderWord) {
    struct Case {
        std::string_view command, file;
        std::string program;
        std::vector<std::string> arguments;
    };
    // %% gives one percent sign, and a placeholder inside a word is replaced in place, so
    // --x=%L,%u becomes --x=f,f. Quotes switch quoting on and off within a word: "a"b" c" reads as
    // ab c. Empty words vanish, and U+3000 separates words like a blank.
    const Case cases[] = {
        {R"("C:\Program Files\Editor\edit.exe" "%1")",
         R"(C:\a b.txt)",
         R"(C:\Program Files\Editor\edit.exe)",
         {R"(C:\a b.txt)"}},
        {"edit.exe /n %1 %*", "f.txt", "edit.exe", {"/n", "f.txt"}},
        {"tool 50%% --x=%L,%u", "f", "tool", {"50%", "--x=f,f"}},
        {"tool %V % %2 100%", "f", "tool", {}},
        // Text from the file is never scanned again.
        {"tool %1", "100% %1 $(x) & \"q\".txt", "tool", {"100% %1 $(x) & \"q\".txt"}},
        {"tool", "f.txt", "tool", {}},
        {"tool \"\" \t\u3000 %l", "f", "tool", {"f"}},
        {"\"a\"b\" c\" %U", "f", "ab c", {"f"}},
        // Backslashes have no meaning: the quote after one still closes.
        {R"(C:\x\y.exe "a\" %1)", "f", R"(C:\x\y.exe)", {"a\\", "f"}},
    };
    for (const auto& c : cases) {
        const auto expanded = expand_open_command(c.command, c.file);
        ASSERT_TRUE(expanded) << c.command;
        EXPECT_EQ(*expanded, (ProgramLaunch{c.program, c.arguments, std::nullopt})) << c.command;
    }
}

TEST(OpenCommand, ACommandWithoutWordsIsRefusedAtTheFile) {
    // Quoted empty words count as no words. The error is located at the file being opened, not at
    // the command.
    for (std::string_view command : {"", "  \t", "\"\"", "\u2003\"\" \"\""}) {
        const auto expanded = expand_open_command(command, "/tmp/f.txt");
        ASSERT_FALSE(expanded) << command;
        EXPECT_EQ(expanded.error(),
                  core::with_location(
                      core::new_tervane_error(core::ErrorCode::Internal, "The registered Open With command is empty."),
                      "/tmp/f.txt"));
    }
}

}  // namespace
}  // namespace tervane::platform
