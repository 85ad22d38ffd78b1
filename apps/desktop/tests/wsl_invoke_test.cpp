// The WSL commands through tervane-invoke on a platform without WSL: the fixed answers, the name
// checks that come first, the path parser, and a wsl.exe planted on PATH that is never started.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_writer.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

class WslInvoke : public testing::StoreTest {
protected:
    // The planted script leaves the file wsl-ran behind when it runs, so that file's absence
    // proves it was not started. It needs the execute permission: without it the script could not
    // run anyway and the last check would prove nothing.
    WslInvoke() {
        fs::create_directories(bin());
        std::ofstream(bin() / "wsl.exe") << "#!/bin/sh\ntouch " << ran().string() << "\n";
        fs::permissions(bin() / "wsl.exe", fs::perms::owner_all);
    }
    fs::path bin() const { return root() / "bin"; }
    fs::path ran() const { return root() / "wsl-ran"; }
    // Sends one request and takes the next line that is an answer, passing over other output such
    // as events. Calls are made one at a time, so that answer belongs to this request. With no
    // answer the check fails and an empty object is returned.
    json::Value call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        tool.send(json::to_compact(json::Value{{"command", command}, {"args", args}}));
        const auto answer = tool.line_where(is_answer);
        EXPECT_TRUE(answer) << joined(tool.seen);
        return json::parse(answer.value_or("{}")).value();
    }
};

TEST_F(WslInvoke, AnswersWithoutWslAndStartsNothing) {
    // The planted directory comes first on PATH, ahead of the system ones.
    RunningInvoke tool(root(), {"PATH=" + bin().string() + ":/usr/bin:/bin"});
    ASSERT_TRUE(tool.started());
    EXPECT_EQ(call(tool, "get_wsl_distros", json::Value::object())["resolve"],
              json::parse(R"({"available":false,"distros":[],"message":"WSL is not installed or no WSL )"
                          R"(distributions are registered.","source":"unavailable"})")
                  .value());
    // This query answers null for a good name and for a blank one alike, unlike the commands
    // below, which reject a bad name.
    EXPECT_EQ(call(tool, "get_wsl_path", {{"distro", "Ubuntu"}})["resolve"], nullptr);
    EXPECT_EQ(call(tool, "get_wsl_path", {{"distro", "  "}})["resolve"], nullptr);
    EXPECT_EQ(call(tool, "resolve_wsl_path", {{"path", R"(\\wsl.localhost\Ubuntu\home\me\)"}})["resolve"],
              (json::Value{{"distro", "Ubuntu"},
                           {"linuxPath", "/home/me"},
                           {"windowsPath", R"(\\wsl.localhost\Ubuntu\home\me\)"},
                           {"host", "wsl.localhost"}}));
    EXPECT_EQ(call(tool, "resolve_wsl_path", {{"path", "/home/me"}})["resolve"], nullptr);

    struct Case {
        std::string command;
        json::Value args;
        std::string code, message;
    };
    const std::string bad_name = "Invalid WSL distribution name.";
    // Each command appears with a bad name and with a good one: the bad name gets the name error,
    // so that check comes before the one for WSL itself. The name of 65 letters has no forbidden
    // character, so its length is what is refused.
    const Case cases[] = {
        {"set_wsl_default_distro", {{"distro", "Ubuntu 22"}}, "INVALID_INPUT", bad_name},
        {"set_wsl_default_distro", {{"distro", ""}}, "INVALID_INPUT", bad_name},
        {"set_wsl_default_distro", {{"distro", std::string(65, 'a')}}, "INVALID_INPUT", bad_name},
        {"set_wsl_default_distro",
         {{"distro", "Ubuntu-22.04"}},
         "INVALID_INPUT",
         "Windows Subsystem for Linux is not available."},
        {"terminate_wsl_distro", {{"distro", " Debian"}}, "INVALID_INPUT", bad_name},
        {"terminate_wsl_distro",
         {{"distro", "Debian"}},
         "INVALID_INPUT",
         "Windows Subsystem for Linux is not available."},
        {"launch_wsl_distro", {{"distro", "a;b"}}, "INVALID_INPUT", bad_name},
        {"launch_wsl_distro", {{"distro", "Debian"}}, "INTERNAL", "Could not launch a WSL terminal."},
        {"open_wsl_terminal", {{"distro", "Ubuntu 22"}, {"linuxPath", "/"}}, "INVALID_INPUT", bad_name},
        {"open_wsl_terminal",
         {{"distro", "Ubuntu"}, {"linuxPath", ""}},
         "PROVIDER_UNSUPPORTED",
         "WSL is not supported on this platform."},
    };
    for (const Case& c : cases) {
        const json::Value answer = call(tool, c.command, c.args);
        // Stops the test on a wrong kind of answer, because the checks below read inside the
        // reject object.
        ASSERT_TRUE(answer.contains("reject")) << c.command << " " << json::to_compact(answer);
        EXPECT_EQ(answer["reject"]["code"], c.code) << c.command << " " << json::to_compact(c.args);
        EXPECT_EQ(answer["reject"]["message"], c.message) << c.command << " " << json::to_compact(c.args);
    }
    // Checked after the last call, so it covers all the commands above.
    EXPECT_FALSE(fs::exists(ran()));
}

}  // namespace
}  // namespace tervane::desktop
