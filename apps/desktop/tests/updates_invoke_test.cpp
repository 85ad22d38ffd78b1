// The update commands through tervane-invoke, pointed at the loopback release server by its test
// variables: a check keeps the pending update and writes lastCheckedMs, a download of it sends
// its progress events and stores the verified file, and a failed check keeps both as they were.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "release_test_server.hpp"
#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/transfer/digest.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::answered_call;
using testing::RunningInvoke;

// The server serves these bytes as the package, and the release record takes its size and SHA-256
// from them, so the digestVerified expected below holds for whatever text stands here.
constexpr std::string_view kBody = "deb package";

class UpdatesInvoke : public testing::StoreTest {
protected:
    UpdatesInvoke() : server_(root() / "server") {
        // The repository named here must match the o/n in the routes below, and the file must be
        // in place before a test starts the tool on this root.
        testing::write_file(root() / "config" / "settings.json", R"({"updates":{"repository":"o/n"}})");
        const std::string url = server_.base() + "/o/n/releases/download/v1.4.0/tervane_amd64.deb";
        const json::Value release{{"tag_name", "v1.4.0"},
                                  {"assets",
                                   {{{"name", "tervane_amd64.deb"},
                                     {"browser_download_url", url},
                                     {"size", kBody.size()},
                                     {"digest", "sha256:" + transfer::sha256_hex(kBody)}}}}};
        // The release record is serialised twice: once into the text that its route sends back,
        // and again as part of the route table.
        server_.routes(json::to_compact(json::Value{
            {"/repos/o/n/releases/latest", {{"text", json::to_compact(release)}}},
            {"/o/n/releases/download/v1.4.0/tervane_amd64.deb", {{"text", std::string(kBody)}}},
        }));
    }
    std::vector<std::string> environment() const {
        return {"TERVANE_TEST_RELEASE_API=" + server_.base() + "/", "TERVANE_TEST_RELEASE_HOST=" + server_.host(),
                "TERVANE_TEST_CA_FILE=" + server_.ca_file().string()};
    }

    // Members are initialised in declaration order, so the folder exists by the time server_ is
    // constructed on it. Declaring this after server_ would reverse that.
    bool made_ = fs::create_directories(root() / "server");
    testing::ReleaseTestServer server_;
};

TEST_F(UpdatesInvoke, CheckKeepsThePendingUpdateThatTheDownloadFetches) {
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());
    const json::Value checked = answered_call(tool, "check_for_update", json::Value::object())["resolve"];
    EXPECT_EQ(checked["status"], "update_available") << json::to_compact(checked);
    EXPECT_EQ(checked["update"]["asset"]["name"], "tervane_amd64.deb");
    const json::Value settings = answered_call(tool, "get_settings", json::Value::object())["resolve"];
    // The saved time is compared with the one the check itself reported, not with a clock, so it
    // has to match exactly.
    EXPECT_EQ(settings["updates"]["lastCheckedMs"], checked["checkedAtMs"]);
    EXPECT_EQ(settings["updates"]["repository"], "o/n");

    // A failed check leaves the pending update and the time as they were.
    server_.routes(R"({})");
    const json::Value refused = answered_call(tool, "check_for_update", json::Value::object())["reject"];
    EXPECT_EQ(refused["code"], "NOT_FOUND");
    // Only the package route comes back. The release record still has no route, so a download that
    // asked for the release again would fail; it can succeed only from the update kept by the
    // first check.
    server_.routes(json::to_compact(json::Value{
        {"/o/n/releases/download/v1.4.0/tervane_amd64.deb", {{"text", std::string(kBody)}}},
    }));
    const json::Value downloaded = answered_call(tool, "download_update", json::Value::object())["resolve"];
    // The folder is named by the version without the tag's leading v: v1.4.0 is stored under
    // 1.4.0.
    EXPECT_EQ(downloaded["path"], (root() / "data" / "updates" / "1.4.0" / "tervane_amd64.deb").string())
        << json::to_compact(downloaded);
    EXPECT_EQ(downloaded["digestVerified"], true);
    std::vector<std::string> phases;
    // The tool's lines also hold other output, so lines that don't parse or that carry another
    // event are skipped.
    for (const auto& line : tool.seen) {
        const auto value = json::parse(line);
        if (value && value->value("event", "") == "update-download-progress")
            phases.push_back((*value)["payload"]["phase"].get<std::string>());
    }
    // How many downloading events arrive isn't fixed, so only the first phase and the last two are
    // pinned. The size check also keeps the index size() - 2 in range.
    ASSERT_GE(phases.size(), 3u) << testing::joined(tool.seen);
    EXPECT_EQ(phases.front(), "downloading");
    EXPECT_EQ(phases[phases.size() - 2], "verifying");
    EXPECT_EQ(phases.back(), "ready");
    const json::Value after = answered_call(tool, "get_settings", json::Value::object())["resolve"];
    EXPECT_EQ(after["updates"]["lastCheckedMs"], checked["checkedAtMs"]);
}

}  // namespace
}  // namespace tervane::desktop
