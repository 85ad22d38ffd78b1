// Saved servers: their labels, the recording rules (one entry per address ignoring ASCII case,
// newest first, at most 30, never a user name) and network.json as written.

#include <gtest/gtest.h>

#include "network/saved_servers.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/platform/network_folder_address.hpp"

namespace tervane::desktop {
namespace {

TEST(SavedServers, Labels) {
    struct Case {
        std::string_view uri, label;
    };
    const Case cases[] = {
        {R"(\\nas\media)", R"(\\nas\media)"}, {"smb://user@host/share/", "host/share"}, {"smb://user@", "smb://user@"},
        {"  sftp://box//  ", "box"},          {"dav://a@b@host/x", "host/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(server_label(c.uri), c.label) << c.uri;
    EXPECT_EQ(platform::without_user("smb://ann@nas/docs/@x"), "smb://nas/docs/@x");
    EXPECT_EQ(platform::without_user(R"(\\nas\media)"), R"(\\nas\media)");
}

class SavedServersStore : public testing::StoreTest {
protected:
    struct StepClock final : core::Clock {
        mutable std::int64_t now = 1000;
        std::int64_t now_epoch_ms() const override { return now++; }
        std::chrono::steady_clock::time_point monotonic_now() const override { return {}; }
        std::int32_t utc_offset_seconds(std::int64_t) const override { return 0; }
    };
    NetworkCloudStore store_ = load_network_cloud_store(root() / "config");
    StepClock clock_;
};

TEST_F(SavedServersStore, RecordingKeepsOneEntryPerAddressNewestFirst) {
    ASSERT_TRUE(record_recent_server(store_, clock_, R"(\\NAS\Media)"));
    ASSERT_TRUE(record_recent_server(store_, clock_, "smb://ann@host/share"));
    ASSERT_TRUE(record_recent_server(store_, clock_, R"( \\nas\media )"));
    EXPECT_EQ(store_.servers.snapshot().servers, (std::vector<RecentServer>{{R"(\\nas\media)", R"(\\nas\media)", 1002},
                                                                            {"smb://host/share", "host/share", 1001}}));
    EXPECT_EQ(testing::read_file(root() / "config" / "network.json"),
              "{\n  \"servers\": [\n    {\n      \"uri\": \"\\\\\\\\nas\\\\media\",\n      \"label\": "
              "\"\\\\\\\\nas\\\\media\",\n      \"lastUsedMs\": 1002\n    },\n    {\n      \"uri\": "
              "\"smb://host/share\",\n      \"label\": \"host/share\",\n      \"lastUsedMs\": 1001\n    }\n  ]\n}");
    const auto blank = record_recent_server(store_, clock_, "  ");
    ASSERT_FALSE(blank);
    EXPECT_EQ(blank.error().message, "Server address is empty.");

    for (int i = 0; i < 40; ++i) ASSERT_TRUE(record_recent_server(store_, clock_, "smb://s" + std::to_string(i)));
    const auto servers = store_.servers.snapshot().servers;
    ASSERT_EQ(servers.size(), kMaxRecentServers);
    EXPECT_EQ(servers.front().uri, "smb://s39");
    EXPECT_EQ(servers.back().uri, "smb://s10");
}

}  // namespace
}  // namespace tervane::desktop
