/*
 * Pins down how `LinuxPlatform` answers when it is built with nothing but an external opener.
 * Operations that can report an error must return ProviderUnsupported with a message naming the
 * feature, while plain queries must give an empty or neutral value. Opening links and items must
 * still reach the opener, and a fake one records what arrives so the tests can inspect it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tervane/core/json_codec.hpp"
#include "tervane/platform/fake_platform.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::platform {
namespace {

// The operations return different result types; reducing each to its optional error lets one table
// of callbacks hold them all.
template <class R>
std::optional<core::TervaneError> error_of(R result) {
    if (result) return std::nullopt;
    return result.error();
}

class UnsupportedOperations : public ::testing::Test {
protected:
    // Declared before `platform`, whose initialiser uses it. The test keeps its share of the
    // pointer to read the record and to set a failure. Each test gets a fresh pair.
    std::shared_ptr<FakeExternalOpener> opener = std::make_shared<FakeExternalOpener>();
    LinuxPlatform platform{opener};
};

TEST_F(UnsupportedOperations, OperationsWithoutABodyAreRefusedByFeature) {
    const WindowHandle none;
    struct Case {
        const char* operation;
        std::function<std::optional<core::TervaneError>()> call;
        std::string_view message;
    };
    auto& p = platform;
    // The empty id for unmount_volume expects the same refusal as the others, so the missing
    // feature must be reported ahead of any complaint about the argument.
    const Case cases[] = {
        {"mount_volume", [&] { return error_of(p.mount_volume("sdb1")); },
         "Mounting volumes is not supported on this platform."},
        {"unmount_volume", [&] { return error_of(p.unmount_volume("")); },
         "Unmounting volumes is not supported on this platform."},
        {"eject_volume", [&] { return error_of(p.eject_volume("sdb")); },
         "Ejecting volumes is not supported on this platform."},
        {"open_default_apps_settings", [&] { return error_of(p.open_default_apps_settings(none)); },
         "Default app settings are not supported on this platform."},
        {"open_wsl_terminal", [&] { return error_of(p.open_wsl_terminal("Ubuntu", "/home")); },
         "WSL is not supported on this platform."},
        {"secret_store", [&] { return error_of(p.secret_store("network:smb://nas", "pw")); },
         "Secret Service keyring is not supported on this platform."},
        {"secret_delete", [&] { return error_of(p.secret_delete("network:smb://nas")); },
         "Secret Service keyring is not supported on this platform."},
    };
    for (const auto& c : cases) {
        const auto error = c.call();
        // Ends the test on an unexpected success, since the next line dereferences the error.
        ASSERT_TRUE(error) << c.operation;
        EXPECT_EQ(*error, core::new_tervane_error(core::ErrorCode::ProviderUnsupported, c.message)) << c.operation;
    }
    // A refused operation must not have handed anything to the opener on the way.
    EXPECT_TRUE(opener->urls.empty() && opener->items.empty());
}

TEST_F(UnsupportedOperations, OperationsThatNeverFailAnswerEmpty) {
    const std::filesystem::path item = "/home/user/Docs/a.txt";
    // Any non-null address will do as a handle. It shows that the overlay is declined even when a
    // window is given.
    const WindowHandle some{this};
    EXPECT_EQ(platform.platform_name(), "linux");
    EXPECT_TRUE(platform.icon_overlays(item).empty());
    EXPECT_TRUE(platform.list_mounts().empty());
    EXPECT_FALSE(platform.set_taskbar_overlay(some, "error"));
    // The same value that `wsl_status` gives when neither the command line nor the registry yields
    // anything.
    EXPECT_EQ(
        platform.get_wsl_distros(),
        (WslStatus{
            .available = false, .distros = {}, .message = std::string(kWslNotInstalled), .source = "unavailable"}));
    EXPECT_EQ(platform.get_wsl_path("Ubuntu"), std::nullopt);
    EXPECT_TRUE(platform.get_cloud_roots().empty());
    // Unlike secret_store and secret_delete, a lookup succeeds and reports that nothing is stored:
    // the outer result holds a value, and the optional inside it is empty.
    const auto secret = platform.secret_lookup("network:smb://nas");
    ASSERT_TRUE(secret);
    EXPECT_EQ(*secret, std::nullopt);
    EXPECT_TRUE(platform.sync_window_theme({}, true));
    EXPECT_FALSE(platform.flash_window({}));

    // Comparing the compact text fixes the key names and their order as well as the values. A file
    // outside any cloud still counts as "available".
    EXPECT_EQ(core::json::to_compact(platform.get_cloud_file_status({}, item)),
              R"({"path":"/home/user/Docs/a.txt","cloud":false,"onlineOnly":false,"alwaysKeep":false,)"
              R"("availability":"available","attributes":[]})");
}

TEST_F(UnsupportedOperations, SystemUrisAndItemsLeaveThroughTheOpener) {
    ASSERT_TRUE(platform.open_system_uri("ms-settings:network"));
    ASSERT_TRUE(platform.open_url("https://example.org/"));
    ASSERT_TRUE(platform.open_item("/tmp"));
    // Both kinds of link share one list, in call order and with their text unchanged; items are
    // kept apart.
    EXPECT_EQ(opener->urls, (std::vector<std::string>{"ms-settings:network", "https://example.org/"}));
    EXPECT_EQ(opener->items, std::vector<std::filesystem::path>{"/tmp"});

    opener->failure = core::new_tervane_error(core::ErrorCode::Internal, "The system could not open the link.");
    const auto refused = platform.open_system_uri("mailto:x@example.org");
    ASSERT_FALSE(refused);
    // The opener's own error must come back as it is, not wrapped or replaced.
    EXPECT_EQ(refused.error(), *opener->failure);
}

}  // namespace
}  // namespace tervane::platform
