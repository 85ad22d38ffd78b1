#include <gtest/gtest.h>

#include "network/network_cloud_store.hpp"
#include "stores_fixture.hpp"

namespace tervane::desktop {
namespace {

class NetworkCloudTest : public testing::StoreTest {};

TEST_F(NetworkCloudTest, ReadsBothFilesWithMissingKeysEmpty) {
    const auto config = root() / "config";
    testing::write_file(config / "network.json",
                        R"({"servers":[{"uri":"smb://nas/share","label":"NAS","lastUsedMs":42}]})");
    testing::write_file(config / "cloud.json", R"({"hiddenIds":["onedrive"]})");

    const auto store = load_network_cloud_store(config);
    EXPECT_EQ(store.servers.snapshot(), (SavedServers{{{"smb://nas/share", "NAS", 42}}}));
    EXPECT_EQ(store.cloud.snapshot(), (CloudPreferences{{"onedrive"}, {}}));
    EXPECT_EQ(store.network_path, config / "network.json");
    EXPECT_EQ(store.cloud_path, config / "cloud.json");
    EXPECT_TRUE(log_->events().empty());
}

TEST_F(NetworkCloudTest, UnparsableFileGivesDefaultsAndWarns) {
    const auto config = root() / "config";
    testing::write_file(config / "cloud.json", R"(["not", "preferences"])");

    const auto store = load_network_cloud_store(config);
    EXPECT_EQ(store.cloud.snapshot(), CloudPreferences{});
    EXPECT_EQ(store.servers.snapshot(), SavedServers{});  // missing: silent
    const auto warnings = log_->warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "phase 10 data file corrupt; using defaults");
    EXPECT_EQ(warnings[0].target, "tervane_desktop_lib::phase10_store");
    EXPECT_EQ(testing::field_value(warnings[0], "file"), (config / "cloud.json").string());
}

}  // namespace
}  // namespace tervane::desktop
