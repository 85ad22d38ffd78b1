/*
 * Runs argument lists through parse_launch_request and compares each result with an expected
 * LaunchRequest, under Windows path rules and then under POSIX ones. Both tables go through check,
 * which compares the two values as compact JSON, so a mismatch prints whole requests as text.
 * Because the tables lean on that JSON form, the last test pins its exact text and reads a full
 * request back.
 */
#include <gtest/gtest.h>

#include "entry/launch_request.hpp"
#include "tervane/core/guarded.hpp"
#include "tervane/core/json_tree_writer.hpp"

namespace tervane::desktop {
namespace {

using Args = std::vector<std::string>;
using core::PathDialect;

// The expected values stand in the order path, mode, select, action.
struct Case {
    Args arguments;
    LaunchRequest expected;
};

// The brackets keep empty arguments visible in a failure: {"", "a"} is shown as [][a].
std::string label(const Args& arguments) {
    std::string text;
    for (const auto& a : arguments) text += "[" + a + "]";
    return text;
}

void check(const std::vector<Case>& cases, PathDialect dialect) {
    for (const auto& c : cases)
        EXPECT_EQ(core::json::to_compact(parse_launch_request(c.arguments, dialect)),
                  core::json::to_compact(c.expected))
            << label(c.arguments);
}

constexpr auto tab = LaunchMode::tab;
constexpr auto window = LaunchMode::window;

TEST(LaunchRequest, WindowsDialect) {
    check(
        {
            {{}, {std::nullopt, tab, std::nullopt, std::nullopt}},
            {{R"(C:\Data)", "--new-window"}, {R"(C:\Data)", window, std::nullopt, LaunchAction::new_window}},
            {{"--select", R"(C:\Data\report.pdf)"}, {R"(C:\Data)", tab, R"(C:\Data\report.pdf)", std::nullopt}},
            {{"--select", "--new-tab"}, {std::nullopt, tab, std::nullopt, LaunchAction::new_tab}},
            {{"--select"}, {std::nullopt, tab, std::nullopt, std::nullopt}},
            {{"--settings"}, {std::nullopt, tab, std::nullopt, LaunchAction::settings}},
            {{"--settings", R"(C:\Data)"}, {R"(C:\Data)", tab, std::nullopt, std::nullopt}},
            {{R"(C:\One)", R"(C:\Two)"}, {R"(C:\One)", tab, std::nullopt, std::nullopt}},
            {{"-x"}, {"-x", tab, std::nullopt, std::nullopt}},
            {{"-"}, {"-", tab, std::nullopt, std::nullopt}},
            {{"--NEW-TAB"}, {std::nullopt, tab, std::nullopt, std::nullopt}},
            {{"--new-window", "--new-tab"}, {std::nullopt, tab, std::nullopt, LaunchAction::new_tab}},
            {{"--new-window", "--settings"}, {std::nullopt, window, std::nullopt, LaunchAction::settings}},
            {{"", "--portable", R"(D:\x)"}, {R"(D:\x)", tab, std::nullopt, std::nullopt}},
            {{"--select", "a", "--select", R"(C:\b\c)"}, {R"(C:\b)", tab, R"(C:\b\c)", std::nullopt}},
            {{"--select", R"(C:\)"}, {std::nullopt, tab, R"(C:\)", std::nullopt}},
            {{"--select", "report.pdf"}, {std::nullopt, tab, "report.pdf", std::nullopt}},
            {{"--select", "c:/a/b/", "--settings"}, {R"(C:\a)", tab, "c:/a/b/", std::nullopt}},
            {{"--select", "x", "y"}, {"y", tab, "x", std::nullopt}},
        },
        PathDialect::windows);
}

// The parent is tidied but select is not: "//srv//x//" gives /srv. The parent of /home is the
// root, whereas the root itself and a bare name give no folder.
TEST(LaunchRequest, PosixDialect) {
    check(
        {
            {{"--select", "/home/u/a.txt"}, {"/home/u", tab, "/home/u/a.txt", std::nullopt}},
            {{"--select", "/home"}, {"/", tab, "/home", std::nullopt}},
            {{"--select", "/"}, {std::nullopt, tab, "/", std::nullopt}},
            {{"--select", "//srv//x//"}, {"/srv", tab, "//srv//x//", std::nullopt}},
            {{"--select", "a.txt"}, {std::nullopt, tab, "a.txt", std::nullopt}},
            {{"--select", "docs/a.txt"}, {"docs", tab, "docs/a.txt", std::nullopt}},
            {{"~/x", "--new-window"}, {"~/x", window, std::nullopt, LaunchAction::new_window}},
            {{"/home/u/", "--settings"}, {"/home/u/", tab, std::nullopt, std::nullopt}},
        },
        PathDialect::posix);
}

// Unset fields are written as null rather than left out.
TEST(LaunchRequest, JsonFormWritesAllFourKeys) {
    EXPECT_EQ(core::json::to_compact(LaunchRequest{}), R"({"path":null,"mode":"tab","select":null,"action":null})");
    const LaunchRequest full{"/home/u", LaunchMode::window, "/home/u/a", LaunchAction::new_window};
    EXPECT_EQ(core::json::to_compact(full),
              R"({"path":"/home/u","mode":"window","select":"/home/u/a","action":"new-window"})");
    EXPECT_EQ(core::json::read<LaunchRequest>(core::json::to_value(full)).value(), full);
}

}  // namespace
}  // namespace tervane::desktop
