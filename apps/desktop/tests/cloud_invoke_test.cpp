// The cloud commands through tervane-invoke with a temporary home: the root list and its
// changes with their errors and cloud.json, two hides sent at once, the state of paths inside
// and outside roots, and the actions offered.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "settings/external_links.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/json_writer.hpp"
#include "tervane/platform/cloud_roots.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

// Lays out a temporary home for each test and wraps the exchange with the tool: send writes one
// compact JSON request, answer takes the next answer line, and call does one after the other.
// Answers are not matched to their requests, so call needs every earlier answer to have been read.
class CloudInvoke : public testing::StoreTest {
protected:
    CloudInvoke() {
        // Dropbox lies inside the home the tool is given and is found without being added. Box
        // lies beside that home, so it is no root until a test adds it.
        fs::create_directories(home() / "Dropbox" / "Docs");
        fs::create_directories(root() / "Box");
        std::ofstream(root() / "file.txt") << "x";
        std::ofstream(home() / "Dropbox" / "Docs" / "a.txt") << "x";
    }
    fs::path home() const { return root() / "home"; }
    fs::path cloud_file() const { return root() / "config" / "cloud.json"; }
    // Points the tool at the temporary home, so that the sync folders it finds are the test's and
    // not those of the person running it.
    std::vector<std::string> environment() const {
        return {"HOME=" + home().string(), "XDG_CONFIG_HOME=" + (home() / ".config").string()};
    }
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
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string dropbox_id() const { return platform::cloud_root_id("dropbox", (home() / "Dropbox").string()); }
};

TEST_F(CloudInvoke, RootCommandsChangeThePreferencesAndTheFile) {
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());
    const json::Value listed = call(tool, "get_cloud_roots", json::Value::object())["resolve"];
    ASSERT_EQ(listed.size(), 1u) << json::to_compact(listed);
    EXPECT_EQ(listed[0]["id"], dropbox_id());
    EXPECT_EQ(listed[0]["source"], "known-folder");
    EXPECT_EQ(listed[0]["webUrl"], "https://www.dropbox.com/home");

    // One refused call and the rejection it must give. An empty location means the rejection must
    // have no such member at all.
    struct Refusal {
        std::string command;
        json::Value args;
        std::string code, message;
        std::optional<std::string> location;
    };
    const std::string file = (root() / "file.txt").string();
    const Refusal refusals[] = {
        {"hide_cloud_root", {{"id", "  "}, {"hidden", true}}, "INVALID_INPUT", "A cloud root id is required.", {}},
        {"remove_custom_cloud_root", {{"id", ""}}, "INVALID_INPUT", "A cloud root id is required.", {}},
        {"add_custom_cloud_root", {{"path", " "}}, "INVALID_INPUT", "Enter the path of an existing sync folder.", {}},
        {"add_custom_cloud_root", {{"path", file}}, "NOT_A_DIRECTORY", "The cloud folder path is not a folder.", file},
        {"add_custom_cloud_root",
         {{"path", (root() / "gone").string()}},
         "NOT_FOUND",
         "The item or folder could not be found.",
         (root() / "gone").string()},
    };
    for (const Refusal& r : refusals) {
        const json::Value got = call(tool, r.command, r.args);
        ASSERT_TRUE(got.contains("reject")) << r.command << json::to_compact(got);
        EXPECT_EQ(got["reject"]["code"], r.code) << r.command;
        EXPECT_EQ(got["reject"]["message"], r.message) << r.command;
        EXPECT_EQ(got["reject"].contains("location") ? std::optional(got["reject"]["location"].get<std::string>())
                                                     : std::nullopt,
                  r.location)
            << r.command;
    }
    // The listing at the start came before this too, so reading the roots does not create the file
    // either.
    EXPECT_FALSE(fs::exists(cloud_file())) << "refusals write nothing";

    const std::string box = (root() / "Box").string();
    const std::string box_id = platform::cloud_root_id("generic", box);
    // The path has blanks around it and a slash at its end, and the label is blank. The file text
    // below shows the bare path and an empty label stored, so the name Box in the answer comes
    // from the last part of the path.
    const json::Value added = call(tool, "add_custom_cloud_root", {{"path", " " + box + "/ "}, {"label", "  "}});
    ASSERT_TRUE(added.contains("resolve")) << json::to_compact(added);
    ASSERT_EQ(added["resolve"].size(), 2u);
    EXPECT_EQ(added["resolve"][1]["label"], "Box");
    EXPECT_EQ(added["resolve"][1]["detail"], "Custom sync folder");
    // Adding it again adds nothing; hiding twice stores it once; the detected root hidden stays listed.
    call(tool, "add_custom_cloud_root", {{"path", box}});
    // The blanks around the id must go before it is stored, or this call and the next would leave
    // two different ids.
    call(tool, "hide_cloud_root", {{"id", " " + box_id + " "}, {"hidden", true}});
    const json::Value hidden = call(tool, "hide_cloud_root", {{"id", box_id}, {"hidden", true}})["resolve"];
    EXPECT_EQ(hidden[1]["hidden"], true);
    // No listed root has this id, and it is stored all the same.
    call(tool, "hide_cloud_root", {{"id", "zeta"}, {"hidden", true}});
    // Compares the whole text: hiddenIds before customRoots, steps of two spaces, no newline at
    // the end, and a single entry for the folder that was added twice.
    EXPECT_EQ(read(cloud_file()), "{\n  \"hiddenIds\": [\n    \"" + box_id +
                                      "\",\n    \"zeta\"\n  ],\n  \"customRoots\": [\n    {\n      \"id\": \"" +
                                      box_id + "\",\n      \"label\": \"\",\n      \"path\": \"" + box +
                                      "\"\n    }\n  ]\n}");
    // Removing the custom root takes its hidden id with it.
    call(tool, "hide_cloud_root", {{"id", "zeta"}, {"hidden", false}});
    const json::Value removed = call(tool, "remove_custom_cloud_root", {{"id", box_id}})["resolve"];
    EXPECT_EQ(removed.size(), 1u);
    // zeta was shown again before the removal, so the empty hiddenIds can only come from box_id
    // leaving with its root. The file stays, with both lists empty.
    EXPECT_EQ(read(cloud_file()), "{\n  \"hiddenIds\": [],\n  \"customRoots\": []\n}");
}

TEST_F(CloudInvoke, TwoHidesSentAtOnceBothStay) {
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());
    // All eight requests go out before an answer is read, so they can overlap in the tool. Each
    // adds to a list kept in a single file; if two of them read the old list at the same time, the
    // later write would drop the earlier one's id.
    for (int i = 0; i < 8; ++i) send(tool, "hide_cloud_root", {{"id", "id-" + std::to_string(i)}, {"hidden", true}});
    // The file is read only after eight answers have come. Just their number counts here, so they
    // may arrive in any order.
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(answer(tool).contains("resolve"));
    const json::Value saved = json::parse(read(cloud_file())).value();
    EXPECT_EQ(saved["hiddenIds"].size(), 8u) << read(cloud_file());
}

TEST_F(CloudInvoke, StatusesAndActionsFollowTheRoots) {
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());
    const std::string inside = (home() / "Dropbox" / "Docs" / "a.txt").string();
    const std::string outside = (root() / "file.txt").string();
    // The list is filled to exactly 4000: the four paths here, then n4 to n3999, which do not
    // exist on disk. One more follows as the 4001st.
    std::vector<std::string> paths = {inside, outside, "  ", inside};
    while (paths.size() < 4000) paths.push_back(root().string() + "/n" + std::to_string(paths.size()));
    paths.push_back(root().string() + "/past-the-cap");
    const json::Value states = call(tool, "get_cloud_file_status", {{"paths", paths}})["resolve"];
    // The cap counts the paths as sent, before the blank and the repeat are dropped: 4000 - 2 =
    // 3998. Dropping them first would leave 3999 different paths, all under the cap, and
    // past-the-cap would be answered too.
    EXPECT_EQ(states.size(), 3998u) << "a blank, a repeat and one past the cap are not answered";
    EXPECT_FALSE(states.contains(root().string() + "/past-the-cap"));
    EXPECT_EQ(states[inside],
              json::parse(R"({"path":")" + inside + R"(","cloud":true,"provider":"dropbox","rootId":")" + dropbox_id() +
                          R"(","onlineOnly":false,"alwaysKeep":false,"availability":"available",)"
                          R"("attributes":[],"label":"Available on this device",)"
                          R"("detail":"Synced with Dropbox."})")
                  .value());
    EXPECT_EQ(states[outside]["cloud"], false);
    EXPECT_FALSE(states[outside].contains("label"));

    // The path outside comes first and does not hold back the actions of the one inside. The
    // folder offered is the root itself, Dropbox, not Docs where the file lies.
    const json::Value actions = call(tool, "get_cloud_actions", {{"paths", {outside, inside}}})["resolve"];
    EXPECT_EQ(actions,
              json::parse(R"([{"id":"open-folder","label":"Open provider folder","kind":"open-folder",)"
                          R"("target":")" +
                          (home() / "Dropbox").string() +
                          R"(","detail":"Open the local Dropbox sync folder."},)"
                          R"({"id":"open-web","label":"Open web","kind":"open-web",)"
                          R"("target":"https://www.dropbox.com/home","detail":"Open Dropbox in your browser."}])")
                  .value());
    // With no path inside a root the answer is an empty array, still a resolve and not a
    // rejection.
    EXPECT_EQ(call(tool, "get_cloud_actions", {{"paths", {outside}}})["resolve"], json::Value::array());
}

TEST_F(CloudInvoke, TheProvidersWebPagesMayBeOpened) {
    // No tool runs here, the check is called directly. The Dropbox page is the address that the
    // listing and the open-web action give.
    for (const std::string_view url : {"https://onedrive.live.com/", "https://www.dropbox.com/home",
                                       "https://www.icloud.com/iclouddrive/", "https://drive.google.com/"})
        EXPECT_TRUE(check_external_link(url)) << url;
}

}  // namespace
}  // namespace tervane::desktop
