// From an action and a selection to its launches: placeholder values in both dialects, expansion,
// the per-item and whole-selection plans, and the shell lines of each dialect.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/core/action_launch.hpp"

namespace tervane::core {
namespace {

using Args = std::vector<std::string>;

// Pins how a path splits into name and folder. One trailing separator is ignored, so
// "/home/ann/photos/" is "photos" in "/home/ann", while a file directly under a root keeps the
// root's separator in its folder. Without a separator the folder is empty. The Windows dialect
// also splits at "/", so "C:/x" lies in "C:\" there but in "C:" on the host.
TEST(ActionLaunch, ItemNameAndFolder) {
    struct Case {
        std::string_view path, name, dir;
        PathDialect dialect;
    };
    constexpr auto win = PathDialect::windows;
    constexpr auto host = PathDialect::posix;
    const Case cases[] = {
        {R"(C:\Users\ann\report.txt)", "report.txt", R"(C:\Users\ann)", win},
        {R"(C:\Users\ann\photos\)", "photos", R"(C:\Users\ann)", win},
        {R"(C:\report.txt)", "report.txt", R"(C:\)", win},
        {"C:/x", "x", R"(C:\)", win},
        {R"(C:\)", "C:", "", win},
        {R"(\\server\share\doc.txt)", "doc.txt", R"(\\server\share)", win},
        {"report.txt", "report.txt", "", win},
        {R"(\)", R"(\)", R"(\)", win},
        {"/home/ann/report.txt", "report.txt", "/home/ann", host},
        {"/home/ann/photos/", "photos", "/home/ann", host},
        {"/report.txt", "report.txt", "/", host},
        {"/", "/", "/", host},
        {"//", "//", "//", host},
        {"report.txt", "report.txt", "", host},
        // Only "/" separates on the host: a backslash is part of the name.
        {R"(/tmp/a\b.txt)", R"(a\b.txt)", "/tmp", host},
        {R"(a\b.txt)", R"(a\b.txt)", "", host},
        {"C:/x", "x", "C:", host},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(action_item_name(c.path, c.dialect), c.name) << c.path;
        EXPECT_EQ(action_item_dir(c.path, c.dialect), c.dir) << c.path;
    }
}

// Tokens are replaced in a fixed order, path, then name, then dir, each step working on the text
// the previous one left. Tokens are case-sensitive, and {paths} is not expanded here.
TEST(ActionLaunch, ExpansionWorksOnEachStepsOutput) {
    struct Case {
        std::string_view text, path, dir, name, expected;
    };
    // In the third row {path} gives "/x/{name}", the name step makes that "/x/{dir}", and the dir
    // step ends at "/x//x". In the fourth, {name} brings in "{path}" after the path step has
    // passed, so it stays.
    const Case cases[] = {
        {R"({dir}\{name}.bak)", R"(C:\data\a.txt)", R"(C:\data)", "a.txt", R"(C:\data\a.txt.bak)"},
        {"{path}|{paths}|{PATH}", "/a", "/", "a", "/a|{paths}|{PATH}"},
        // A path holding a token is expanded further by the later steps.
        {"{path}", "/x/{name}", "/x", "{dir}", "/x//x"},
        {"{name}", "/x/{path}", "/x", "{path}", "{path}"},
        {"", "/a", "/", "a", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(expand_action_template(c.text, c.path, c.dir, c.name), c.expected) << c.text;
}

// Builds an action for the tables below. The blanks around the command are deliberate: the plans
// expect "tool", which shows that it is trimmed. An empty directory makes a plan run in the folder
// of its first item.
CustomActionDefinition action(Args args, std::string directory = "", bool shell = false) {
    CustomActionDefinition a;
    a.id = "a";
    a.name = "A";
    a.command = " tool ";
    a.args = std::move(args);
    a.working_directory = std::move(directory);
    a.shell_mode = shell;
    return a;
}

// A {path} in the arguments or the working directory gives one launch per selected item. Otherwise
// there is a single launch for the whole selection, and {name} and {dir} take their values from
// the first item, here "a.txt" and "/d".
TEST(ActionLaunch, PlansPerItemOrForTheWholeSelection) {
    const Args three = {"/d/a.txt", "/d/b c.txt", "/e/f"};
    struct Case {
        CustomActionDefinition action;
        std::vector<ActionLaunch> expected;
    };
    // Each expected launch lists program, arguments, the selected paths it covers, working
    // directory and shell flag. In the shell rows the word after the script becomes $0, so "$@"
    // starts at the item's path, and "$(id)" arrives as plain text because it is a parameter and
    // not part of the script. The row with blanks around {paths} shows that such an argument still
    // counts as standalone.
    const Case cases[] = {
        {action({"{path}"}),
         {{"tool", {"/d/a.txt"}, {"/d/a.txt"}, "/d", false},
          {"tool", {"/d/b c.txt"}, {"/d/b c.txt"}, "/d", false},
          {"tool", {"/e/f"}, {"/e/f"}, "/e", false}}},
        {action({"-x", "{paths}", "--"}),
         {{"tool", {"-x", "/d/a.txt", "/d/b c.txt", "/e/f", "--"}, three, "/d", false}}},
        {action({" {paths} "}), {{"tool", {"/d/a.txt", "/d/b c.txt", "/e/f"}, three, "/d", false}}},
        {action({"{name}"}, "/w/{dir}"), {{"tool", {"a.txt"}, three, "/w//d", false}}},
        // The working directory alone makes the run per item.
        {action({"{name}"}, "{path}"),
         {{"tool", {"a.txt"}, {"/d/a.txt"}, "/d/a.txt", false},
          {"tool", {"b c.txt"}, {"/d/b c.txt"}, "/d/b c.txt", false},
          {"tool", {"f"}, {"/e/f"}, "/e/f", false}}},
        {action({"{path}", "$(id)"}, "", true),
         {{"/bin/sh", {"-c", "tool \"$@\"", "tervane-action", "/d/a.txt", "$(id)"}, {"/d/a.txt"}, "/d", true},
          {"/bin/sh", {"-c", "tool \"$@\"", "tervane-action", "/d/b c.txt", "$(id)"}, {"/d/b c.txt"}, "/d", true},
          {"/bin/sh", {"-c", "tool \"$@\"", "tervane-action", "/e/f", "$(id)"}, {"/e/f"}, "/e", true}}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto planned = plan_action_launches(cases[i].action, three);
        // Stops the test here on a refusal, since the next line reads the value.
        ASSERT_TRUE(planned) << i << ": " << planned.error();
        EXPECT_EQ(planned.value(), cases[i].expected) << i;
    }
    // The root has no parent folder, so its launch runs in "/" itself.
    const auto root = plan_action_launches(action({}), {"/"});
    ASSERT_TRUE(root);
    EXPECT_EQ(root.value()[0].working_directory, "/");
}

// Planning returns an error and no launches at all. The second row shows that {path} in the
// working directory conflicts with {paths} just as it does among the arguments. The third has
// {paths} inside a longer argument, where it could not expand to one argument per item.
TEST(ActionLaunch, RefusalsStartNothing) {
    struct Case {
        CustomActionDefinition action;
        std::string_view message;
    };
    const Case cases[] = {
        {action({"{path}", "{paths}"}), "Use either {path} (per item) or {paths} (all items), not both."},
        {action({"{paths}"}, "{path}"), "Use either {path} (per item) or {paths} (all items), not both."},
        {action({"--files={paths}"}), "{paths} must be a standalone argument (do not embed it in other text)."},
    };
    for (const auto& c : cases) {
        const auto planned = plan_action_launches(c.action, {"/a", "/b"});
        ASSERT_FALSE(planned) << c.message;
        EXPECT_EQ(planned.error(), c.message);
    }
}

TEST(ActionLaunch, WindowsShellLineAndItsRefusals) {
    constexpr auto win = PathDialect::windows;
    // Covers trimming of the command, an argument with a blank and an empty one, which has to
    // appear as a pair of quotes or it would vanish from the line.
    const auto line = build_action_launch(" type ", {"a b.txt", ""}, R"(C:\w)", {"p"}, true, win);
    ASSERT_TRUE(line);
    EXPECT_EQ(line.value(),
              (ActionLaunch{"cmd.exe", {"/D", "/S", "/C", R"(type "a b.txt" "")"}, {"p"}, R"(C:\w)", true}));
    // The line after /C gets one more pair of quotes around it. With /S, cmd.exe strips the first
    // and the last quote and keeps the rest, which leaves the inner quoting as it was built. The
    // three quotes at the end are the empty argument's pair and the outer closing one.
    EXPECT_EQ(windows_shell_command_line(line.value()), R"(cmd.exe /D /S /C "type "a b.txt" """)");

    const std::string quotes =
        "Shell mode on Windows cannot safely quote arguments containing quotes or percent signs. Use argument-array "
        "mode instead.";
    const std::string newlines = "Shell mode on Windows cannot safely quote arguments containing newlines.";
    struct Case {
        std::string arg;
        std::string message;
    };
    // Carriage return and NUL count as newlines here. The fourth row holds both a quote and a
    // carriage return and expects the newline message, so that check takes precedence. The last
    // row passes its length, since a plain literal would end at the NUL.
    const Case cases[] = {
        {"50%", quotes},
        {"say \"hi\"", quotes},
        {"a\nb", newlines},
        {"a\"\rb", newlines},
        {std::string("a\0b", 3), newlines},
    };
    for (const auto& c : cases) {
        // The harmless "ok" comes first, so the refusal has to come from looking beyond the first
        // argument.
        const auto refused = build_action_launch("type", {"ok", c.arg}, "", {}, true, win);
        ASSERT_FALSE(refused) << c.arg;
        EXPECT_EQ(refused.error(), c.message) << c.arg;
    }
}

TEST(ActionLaunch, DirectModeKeepsEachArgumentWhole) {
    // Only the outer blanks of the command go: "my tool" stays one program name and is not split.
    // The empty directory becomes nullopt, which leaves the launch without a working directory.
    const auto direct = build_action_launch(" my tool ", {"a b", "\"q\" 50% $(x)", ""}, "", {"/p"}, false);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct.value(), (ActionLaunch{"my tool", {"a b", "\"q\" 50% $(x)", ""}, {"/p"}, std::nullopt, false}));
    // The host's shell never sees an argument in its line, whatever it holds.
    const auto shell = build_action_launch("cat", {"it's \"$(touch x)\"\n%1"}, "", {}, true);
    ASSERT_TRUE(shell);
    // The script holds only the command and "$@", which expands to the parameters without
    // splitting or evaluating them again. The quotes, the newline and "$(touch x)" therefore reach
    // the program unchanged.
    EXPECT_EQ(shell.value().args, (Args{"-c", "cat \"$@\"", "tervane-action", "it's \"$(touch x)\"\n%1"}));
}

}  // namespace
}  // namespace tervane::core
