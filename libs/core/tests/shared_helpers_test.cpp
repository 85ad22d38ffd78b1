/*
 * Checks how a command argument is quoted and which executable path a desktop launcher gets. Both
 * are plain functions of their input, apart from the fallback to the running executable.
 */
#include <gtest/gtest.h>

#include "tervane/core/executable_path.hpp"
#include "tervane/core/shared_helpers.hpp"

namespace tervane::core {
namespace {

using Vars = std::map<std::string, std::string, std::less<>>;

TEST(SharedHelpers, QuoteCommandArg) {
    struct Case {
        std::string_view text, quoted;
    };
    // Empty text, white space or a double quote brings on the quoting, and the no-break space
    // counts as white space. Inner quotes are escaped, but backslashes are not doubled.
    const Case cases[] = {
        {R"(C:\Users\me\a.txt)", R"(C:\Users\me\a.txt)"},
        {R"(C:\My Files\a.txt)", R"("C:\My Files\a.txt")"},
        {"", R"("")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(a"b)", R"("a\"b")"},
        {"a\u00a0b", "\"a\u00a0b\""},
        {"a\tb", "\"a\tb\""},
        {"/home/u/a\\b", "/home/u/a\\b"},
        {"--select", "--select"},
    };
    for (const auto& c : cases) EXPECT_EQ(quote_command_arg(c.text), c.quoted) << c.text;
}

TEST(SharedHelpers, DesktopLauncherPath) {
    const MapEnvironment app_image(Vars{{"APPIMAGE", "/home/u/Tervane.AppImage"}});
    EXPECT_EQ(desktop_launcher_exe_path(app_image), "/home/u/Tervane.AppImage");
    // An empty APPIMAGE counts as unset, so it falls back like the missing variable below.
    const MapEnvironment empty(Vars{{"APPIMAGE", ""}});
    EXPECT_EQ(desktop_launcher_exe_path(empty), current_executable_path());
    EXPECT_EQ(desktop_launcher_exe_path(MapEnvironment{}), current_executable_path());
}

}  // namespace
}  // namespace tervane::core
