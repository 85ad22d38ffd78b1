// The launcher entry and the recent documents through tervane-invoke with a temporary data
// folder: installed for the tool's own executable, answered again, and removed.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "invoke_tool.hpp"
#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

class DesktopEntryInvoke : public testing::StoreTest {
protected:
    // Sends one request and waits for the line `is_answer` accepts, so requests and answers stay
    // paired one to one. A missing answer is recorded with the lines seen so far and yields a
    // default value. EXPECT is used because ASSERT cannot return from a function that has a
    // result.
    json::Value call(RunningInvoke& tool, const std::string& command, json::Value args = json::Value::object()) {
        tool.send(json::to_compact(json::Value{{"command", command}, {"args", std::move(args)}}));
        const auto line = tool.line_where(is_answer);
        EXPECT_TRUE(line) << joined(tool.seen);
        return line ? json::parse(*line).value() : json::Value();
    }
};

TEST_F(DesktopEntryInvoke, TheLauncherIsInstalledForTheRunningExecutableAndRemoved) {
    fs::create_directories(root() / "data");
    RunningInvoke tool(root(), {"XDG_DATA_HOME=" + (root() / "data").string(), "APPIMAGE="});
    ASSERT_TRUE(tool.started());
    // Whole answers are compared, so an entry that is not installed must carry no path, name or
    // icon beside the flag.
    EXPECT_EQ(call(tool, "get_desktop_entry_status"), (json::Value{{"resolve", {{"installed", false}}}}));
    EXPECT_EQ(call(tool, "list_recent_documents"), (json::Value{{"resolve", json::Value::array()}}));

    const fs::path entry = root() / "data/applications/tervane.desktop";
    // Kept whole because the later status call has to repeat this answer exactly.
    const json::Value installed = call(tool, "install_desktop_entry");
    EXPECT_EQ(installed,
              (json::Value{{"resolve",
                            {{"installed", true},
                             {"path", entry.string()},
                             {"name", "Tervane"},
                             {"iconPath", (root() / "data/icons/hicolor/scalable/apps/tervane.svg").string()}}}}))
        << installed;
    const std::string text = testing::read_file(entry);
    // The expected path is canonical, with symbolic links resolved. Including ` %U` and the line
    // break pins the end of the Exec line, so extra arguments would fail the match.
    EXPECT_NE(text.find("Exec=" + fs::canonical(testing::invoke_tool_path()).string() + " %U\n"), std::string::npos)
        << text;
    EXPECT_EQ(call(tool, "get_desktop_entry_status"), installed);
    EXPECT_EQ(call(tool, "uninstall_desktop_entry"), (json::Value{{"resolve", {{"installed", false}}}}));
    EXPECT_FALSE(fs::exists(entry));
}

TEST_F(DesktopEntryInvoke, TheDefaultFileManagerSettingFollowsWhatTheDesktopDoes) {
    for (const char* dir : {"data", "xdg-config", "none"}) fs::create_directories(root() / dir);
    // `none` stays empty and serves as the system-wide data and config folders, so the machine's
    // own file associations cannot stand in for those of the test.
    RunningInvoke tool(
        root(), {"XDG_DATA_HOME=" + (root() / "data").string(), "XDG_CONFIG_HOME=" + (root() / "xdg-config").string(),
                 "XDG_DATA_DIRS=" + (root() / "none").string(), "XDG_CONFIG_DIRS=" + (root() / "none").string(),
                 "APPIMAGE=", "XDG_CURRENT_DESKTOP="});
    ASSERT_TRUE(tool.started());
    // Asks the running tool anew at each use, so a check sees the setting as it is after the calls
    // before it.
    const auto setting = [&] { return call(tool, "get_settings")["resolve"]["integrations"]["defaultFileManager"]; };
    EXPECT_EQ(setting(), false);
    const json::Value on = call(tool, "set_default_file_manager", {{"enabled", true}});
    EXPECT_EQ(on["resolve"]["active"], true) << on;
    EXPECT_EQ(on["resolve"]["currentHandler"], "tervane.desktop");
    EXPECT_EQ(on["resolve"]["method"], "xdg-mime");
    EXPECT_EQ(setting(), true);
    // This test never calls `install_desktop_entry`, so switching the default on has to write the
    // entry itself.
    EXPECT_TRUE(fs::exists(root() / "data/applications/tervane.desktop")) << "the entry the default names";
    EXPECT_EQ(call(tool, "get_default_file_manager_status")["resolve"], on["resolve"]);
    EXPECT_EQ(call(tool, "get_shell_extension_status")["resolve"]["installed"], false);
    const json::Value extension = call(tool, "install_shell_extension");
    EXPECT_EQ(extension["resolve"]["installed"], true) << extension;
    EXPECT_TRUE(fs::exists(root() / "data/kio/servicemenus/tervane-folder.desktop"));
    EXPECT_EQ(call(tool, "uninstall_shell_extension")["resolve"]["installed"], false);

    // A string where the earlier call passed a boolean. The setting is on at this point, so a
    // refusal that still wrote false or a default would show in the next check.
    const json::Value refused = call(tool, "set_default_file_manager", {{"enabled", "yes"}});
    EXPECT_TRUE(refused.contains("reject")) << refused;
    EXPECT_EQ(setting(), true) << "a refused call changes nothing";
}

}  // namespace
}  // namespace tervane::desktop
