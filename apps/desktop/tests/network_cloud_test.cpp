/*
 * Loads the saved servers and cloud preferences from two JSON files in a config folder and checks
 * the values and the warnings logged. Each file stands alone: a missing or corrupt one gives
 * defaults for its own part.
 */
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
    // The absent customRoots key became an empty list without a log entry.
    EXPECT_TRUE(log_->events().empty());
}

TEST_F(NetworkCloudTest, UnparsableFileGivesDefaultsAndWarns) {
    const auto config = root() / "config";
    // Valid JSON, but an array where an object is expected, which counts as corrupt too.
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

TEST_F(NetworkCloudTest, CloudFileLoadsStrictly) {
    const auto config = root() / "config";
    struct Case {
        std::string_view text;
        bool warns;
    };
    // An empty object is complete, since its keys may be missing. A repeated key, a root lacking a
    // field and text after the closing brace each spoil the whole file.
    const Case cases[] = {
        {"{}", false},
        {"[", true},
        {R"({"hiddenIds":["a"],"hiddenIds":["b"]})", true},
        {R"({"customRoots":[{"id":"x","path":"/x"}]})", true},  // a root without its label
        {R"({"hiddenIds":["a"]} x)", true},
    };
    for (const Case& c : cases) {
        testing::write_file(config / "cloud.json", c.text);
        // The log keeps growing over the loop, so each case counts only the warnings it added.
        const std::size_t before = log_->warnings().size();
        const auto store = load_network_cloud_store(config);
        // Nothing is salvaged: the "a" read before the stray x does not reach the preferences.
        EXPECT_EQ(store.cloud.snapshot(), CloudPreferences{}) << c.text;
        EXPECT_EQ(log_->warnings().size() - before, c.warns ? 1u : 0u) << c.text;
        EXPECT_EQ(testing::read_file(config / "cloud.json"), c.text) << "left as it was";
    }
}

}  // namespace
}  // namespace tervane::desktop
