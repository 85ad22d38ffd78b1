// The context-menu commands through tervane-invoke, which serves its own shell helper: listings
// cached and forced, a command run and the selection's menu read again after it, and the
// setting that turns listings off.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/platform/shell_verbs.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

// Gives the tool a data folder with one service menu, whose single action runs a script that
// writes its arguments to record(). A test can then see both that a command ran and exactly which
// paths it was given.
class ShellMenuInvoke : public testing::StoreTest {
protected:
    ShellMenuInvoke() {
        fs::create_directories(root() / "data/kio/servicemenus");
        fs::create_directories(root() / "runtime");
        fs::create_directories(root() / "work");
        std::ofstream(item()) << "x";
        const fs::path recorder = root() / "recorder";
        // The arguments go to a ".part" file that is then renamed, so record() exists only once it
        // is complete. The test waits for the file to appear and would otherwise risk reading half
        // of it. `mv` is given by its full path and so does not depend on PATH.
        std::ofstream(recorder) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << record().string() << ".part\"\n"
                                << "/bin/mv \"" << record().string() << ".part\" \"" << record().string() << "\"\n";
        fs::permissions(recorder, fs::perms::owner_all);
        std::ofstream(root() / "data/kio/servicemenus/record.desktop")
            << "[Desktop Entry]\nType=Service\nMimeType=all/all;\nActions=record;\n\n"
               "[Desktop Action record]\nName=Record\nExec=\""
            << recorder.string() << "\" %F\n";
    }
    // The quote, the space and the `$(a)` would break the name apart or change it if it passed
    // through a shell unquoted.
    fs::path item() const { return root() / "work" / "it's $(a).txt"; }
    fs::path record() const { return root() / "record"; }
    // The system data folders point at a folder that is never made, so service menus installed on
    // the computer cannot add verbs and the listing holds just the one.
    std::vector<std::string> environment() const {
        return {"XDG_DATA_HOME=" + (root() / "data").string(), "XDG_DATA_DIRS=" + (root() / "none").string(),
                "XDG_RUNTIME_DIR=" + (root() / "runtime").string()};
    }
    // Sends one command as a line of JSON and waits for the line that is_answer accepts. When none
    // comes the failure is recorded and a null value returned, since ASSERT cannot be used in a
    // function that returns a value.
    json::Value call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        tool.send(json::to_compact(json::Value{{"command", command}, {"args", args}}));
        const auto line = tool.line_where(is_answer);
        EXPECT_TRUE(line) << joined(tool.seen);
        return line ? json::parse(*line).value() : json::Value();
    }
    // Leaves `forceRefresh` out unless the caller gives it, so the plain call also covers the
    // default. Returns only the "resolve" part of the answer.
    json::Value listing(RunningInvoke& tool, std::optional<bool> force = std::nullopt) {
        json::Value args{{"paths", {item().string()}}, {"backgroundDir", nullptr}};
        if (force) args["forceRefresh"] = *force;
        return call(tool, "get_shell_context_menu", args)["resolve"];
    }
};

TEST_F(ShellMenuInvoke, ListingsAreCachedUntilACommandRuns) {
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());
    const json::Value first = listing(tool);
    EXPECT_EQ(first["isolation"], "process-helper") << first;
    EXPECT_EQ(first["cached"], false);
    platform::ShellVerb record_verb;
    record_verb.id = 1;
    record_verb.label = "Record";
    EXPECT_EQ(json::read<std::vector<platform::ShellVerb>>(first["verbs"]),
              std::vector<platform::ShellVerb>{record_verb});
    const json::Value second = listing(tool);
    EXPECT_EQ(second["isolation"], "cache");
    EXPECT_EQ(second["cached"], true);
    EXPECT_EQ(second["elapsedMs"], 0);
    EXPECT_EQ(second["verbs"], first["verbs"]);
    // The cached menu is still there, but a forced listing goes to the helper all the same.
    EXPECT_EQ(listing(tool, true)["isolation"], "process-helper");

    // The command is named by the id that the listing gave for "Record".
    const json::Value invoked = call(tool, "invoke_shell_context_menu",
                                     {{"paths", {item().string()}}, {"backgroundDir", nullptr}, {"commandId", 1}});
    EXPECT_EQ(invoked, (json::Value{{"resolve", nullptr}})) << invoked;
    // The answer is not taken as proof that the script has finished, so the file is polled for. If
    // the deadline passes, the loop just ends and the comparison below fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(record()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(testing::read_file(record()), item().string() + "\n");
    EXPECT_EQ(listing(tool)["isolation"], "process-helper") << "the command dropped the cached menu";

    const json::Value gone = call(tool, "get_shell_context_menu",
                                  {{"paths", {(root() / "work/gone").string()}}, {"backgroundDir", nullptr}});
    EXPECT_EQ(gone["reject"]["code"], "NOT_FOUND") << gone;
    EXPECT_EQ(gone["reject"]["message"], "The selected item no longer exists.");
    EXPECT_FALSE(gone["reject"].contains("location"));
    // The menu has no command 9: the id is checked against the item's verbs and refused, not
    // passed on.
    const json::Value unknown = call(tool, "invoke_shell_context_menu",
                                     {{"paths", {item().string()}}, {"backgroundDir", nullptr}, {"commandId", 9}});
    EXPECT_EQ(unknown["reject"]["message"], "The shell menu command is no longer available.") << unknown;
    // The helper's folder stays after use, but nothing from the earlier calls is left inside it.
    EXPECT_TRUE(fs::is_empty(root() / "runtime" / "tervane-shell-helper"));

    // The listing after the command had filled the cache again, so the next one reaches the helper
    // only because of this call.
    EXPECT_EQ(call(tool, "invalidate_shell_menu_cache", json::Value::object()), (json::Value{{"resolve", nullptr}}));
    EXPECT_EQ(listing(tool)["isolation"], "process-helper");
}

TEST_F(ShellMenuInvoke, TheSettingTurnsListingsOffButNotCommands) {
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());
    // The settings are read whole, changed in one place and sent back whole.
    json::Value settings = call(tool, "get_settings", json::Value::object())["resolve"];
    settings["integrations"]["shellVerbsEnabled"] = false;
    ASSERT_TRUE(call(tool, "update_settings", {{"settings", settings}}).contains("resolve"));
    // A listing that is turned off still resolves: it has no verbs and carries a warning, and is
    // not a rejection.
    EXPECT_EQ(listing(tool),
              (json::Value{{"verbs", json::Value::array()},
                           {"cached", false},
                           {"elapsedMs", 0},
                           {"warning", "Shell context-menu verbs are disabled in Settings \u2192 Integrations."},
                           {"isolation", "disabled"}}));
    // Checked before the command below, which is still carried out and may leave a helper folder
    // here.
    EXPECT_TRUE(fs::is_empty(root() / "runtime")) << "no helper was started";
    EXPECT_EQ(call(tool, "invoke_shell_context_menu",
                   {{"paths", {item().string()}}, {"backgroundDir", nullptr}, {"commandId", 1}}),
              (json::Value{{"resolve", nullptr}}));
}

}  // namespace
}  // namespace tervane::desktop
