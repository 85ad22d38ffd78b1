// The saved-server commands through tervane-invoke on a fixture network.json: listing, removal
// ignoring ASCII case, clearing, and two removals sent at once both kept.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/json_writer.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

class SavedServersInvoke : public testing::StoreTest {
protected:
    SavedServersInvoke() {
        testing::write_file(
            network_file(),
            R"({"servers":[{"uri":"\\\\nas\\media","label":"\\\\nas\\media","lastUsedMs":3},)"
            R"({"uri":"smb://a","label":"a","lastUsedMs":2},{"uri":"smb://b","label":"b","lastUsedMs":1},)"
            R"({"uri":"smb://c","label":"c","lastUsedMs":0}],"other":1})");
    }
    std::filesystem::path network_file() const { return root() / "config" / "network.json"; }
    void send(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        tool.send(json::to_compact(json::Value{{"command", command}, {"args", args}}));
    }
    json::Value answer(RunningInvoke& tool) {
        const auto line = tool.line_where(is_answer);
        EXPECT_TRUE(line) << joined(tool.seen);
        return line ? json::parse(*line).value() : json::Value();
    }
    json::Value call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        send(tool, command, args);
        return answer(tool);
    }
    std::vector<std::string> uris(const json::Value& list) {
        std::vector<std::string> out;
        for (const auto& server : list) out.push_back(server["uri"].get<std::string>());
        return out;
    }
};

TEST_F(SavedServersInvoke, ListRemoveAndClear) {
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    EXPECT_EQ(uris(call(tool, "get_recent_servers", json::Value::object())["resolve"]),
              (std::vector<std::string>{R"(\\nas\media)", "smb://a", "smb://b", "smb://c"}));
    // A leading space matches nothing; the list is saved and answered all the same.
    EXPECT_EQ(uris(call(tool, "remove_recent_server", {{"uri", R"( \\NAS\MEDIA)"}})["resolve"]).size(), 4u);
    EXPECT_EQ(uris(call(tool, "remove_recent_server", {{"uri", R"(\\NAS\MEDIA)"}})["resolve"]),
              (std::vector<std::string>{"smb://a", "smb://b", "smb://c"}));
    // Two removals at once: both stay removed.
    send(tool, "remove_recent_server", {{"uri", "smb://a"}});
    send(tool, "remove_recent_server", {{"uri", "SMB://B"}});
    EXPECT_TRUE(answer(tool).contains("resolve"));
    EXPECT_TRUE(answer(tool).contains("resolve"));
    EXPECT_EQ(uris(json::parse(testing::read_file(network_file())).value()["servers"]),
              std::vector<std::string>{"smb://c"});
    EXPECT_EQ(call(tool, "clear_recent_servers", json::Value::object())["resolve"], json::Value());
    EXPECT_EQ(testing::read_file(network_file()), "{\n  \"servers\": []\n}");
    EXPECT_EQ(call(tool, "get_recent_servers", json::Value::object())["resolve"], json::Value::array());
}

}  // namespace
}  // namespace tervane::desktop
