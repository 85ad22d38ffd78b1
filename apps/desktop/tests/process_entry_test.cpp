#include <gtest/gtest.h>

#include "entry/process_entry.hpp"

namespace tervane::desktop {
namespace {

using Kind = ProcessRole::Kind;

struct Case {
    std::vector<std::string> arguments;
    Kind kind;
    std::optional<std::string> specification = std::nullopt;
    std::string request = "";
    std::string response = "";
};

TEST(ProcessEntry, ChoosesRoleByPrecedenceAndTakesOperandsByPosition) {
    const Case cases[] = {
        {{}, Kind::normal},
        {{"/home/u"}, Kind::normal},
        {{"--shell-helper", "--elevated-helper", "x"}, Kind::elevated_helper, "x"},
        {{"--elevated-helper"}, Kind::elevated_helper, std::nullopt},
        {{"a", "--elevated-helper", "--hotkey-daemon"}, Kind::elevated_helper, "--hotkey-daemon"},
        {{"--shell-helper", "req.json"}, Kind::shell_helper, std::nullopt, "req.json", ""},
        {{"--shell-helper"}, Kind::shell_helper, std::nullopt, "", ""},
        {{"--shell-helper", "--hotkey-daemon", "out.json"},
         Kind::shell_helper,
         std::nullopt,
         "--hotkey-daemon",
         "out.json"},
        {{"/home/u", "--hotkey-daemon"}, Kind::hotkey_daemon},
        {{"--Hotkey-Daemon"}, Kind::normal},
        {{"--hotkey-daemon=1"}, Kind::normal},
        {{"-elevated-helper", "x"}, Kind::normal},
    };
    for (const auto& c : cases) {
        const ProcessRole role = choose_process_role(c.arguments);
        std::string label;
        for (const auto& a : c.arguments) label += a + " ";
        EXPECT_EQ(role.kind, c.kind) << label;
        EXPECT_EQ(role.specification_path, c.specification) << label;
        EXPECT_EQ(role.request_path, c.request) << label;
        EXPECT_EQ(role.response_path, c.response) << label;
    }
}

TEST(ProcessEntry, HelperRolesAnswerAsForAnUnreadableRequest) {
    EXPECT_EQ(run_process({"--elevated-helper"}), 2);
    EXPECT_EQ(run_process({"--elevated-helper", "/nonexistent/spec.json"}), 2);
    EXPECT_EQ(run_process({"--shell-helper", "/nonexistent/req.json", "/nonexistent/resp.json"}), 1);
}

}  // namespace
}  // namespace tervane::desktop
