// The keyring and a connection through tervane-invoke at the debug log level, against a
// stand-in Secret Service: the secret is stored and read back, and afterwards no file under the
// program's folders holds it or the connection's password.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "settings/settings_record.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/testing/session_bus_process.hpp"
#include "tervane/testing/stub_secret_service.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::answered_call;
using testing::RunningInvoke;

constexpr std::string_view kSecret = "Zq7-stored-secret-9Lp";
constexpr std::string_view kPassword = "Kx4-typed-password-2Wm";

// Every file under the folder whose bytes hold the text.
std::vector<fs::path> files_holding(const fs::path& folder, std::string_view text) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (bytes.find(text) != std::string::npos) out.push_back(entry.path());
    }
    return out;
}

class KeyringInvoke : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_TRUE(bus_.up());
        Settings settings = default_settings();
        settings.advanced.log_level = "debug";
        fs::create_directories(root() / "config");
        testing::write_file(root() / "config" / "settings.json", write_settings_json(settings));
    }

    test_support::SessionBusProcess bus_;
};

TEST_F(KeyringInvoke, NoSecretReachesAFileAfterADebugLevelRun) {
    test_support::StubSecretService keyring(bus_.address());
    {
        RunningInvoke tool(root());
        ASSERT_TRUE(tool.started());
        const std::string key = "network:sftp://127.0.0.1:1/srv";
        EXPECT_EQ(answered_call(tool, "secret_store", {{"key", key}, {"value", kSecret}}),
                  json::Value({{"resolve", nullptr}}));
        EXPECT_EQ(answered_call(tool, "secret_lookup", {{"key", key}}), json::Value({{"resolve", kSecret}}));
        // A server that refuses the connection: nothing is kept, the password least of all.
        const json::Value refused = answered_call(
            tool, "connect_network",
            {{"request", {{"uri", "sftp://ann@127.0.0.1:1/srv"}, {"password", kPassword}, {"remember", true}}}});
        EXPECT_TRUE(refused.contains("reject")) << refused.dump();
        EXPECT_EQ(tool.finish(), 0);
    }
    ASSERT_EQ(keyring.items().size(), 1u);
    EXPECT_EQ(keyring.items().begin()->second.secret, kSecret);
    // The run wrote its log, at the debug level.
    EXPECT_FALSE(files_holding(root() / "logs", "Tervane starting").empty());
    EXPECT_FALSE(files_holding(root() / "config", R"("logLevel": "debug")").empty());
    EXPECT_TRUE(files_holding(root(), kSecret).empty());
    EXPECT_TRUE(files_holding(root(), kPassword).empty());
}

}  // namespace
}  // namespace tervane::desktop
