// The bridges to the desktop's own user interface against stand-ins on a private session bus:
// the file manager's Properties and its view of an item (org.freedesktop.FileManager1), the
// portal's email composer for sharing, and the answers when neither is there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/testing/stub_bus_service.hpp"
#include "tervane/testing/stub_file_manager.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;
using test_support::PrivateSessionBus;
using test_support::StubBusService;
using Paths = PlatformBridge::Paths;

constexpr const char* kEmailXml = R"(<node><interface name="org.freedesktop.portal.Email">
  <method name="ComposeEmail"><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
    <arg type="o" direction="out"/></method>
  </interface></node>)";

// A portal interface other than email. Registering it puts the portal's name on the bus without
// ComposeEmail, a different state from having no portal at all.
constexpr const char* kOpenUriXml = R"(<node><interface name="org.freedesktop.portal.OpenURI">
  <method name="OpenURI"><arg type="s" direction="in"/><arg type="s" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  </interface></node>)";

// Expected error for failures that name an item. Failures that concern the platform as a whole are
// compared with a plain new_tervane_error, which has no location.
core::TervaneError located(core::ErrorCode code, std::string_view message, const fs::path& path) {
    return core::with_location(core::new_tervane_error(code, message), path.string());
}

class ShellBridges : public ::testing::Test {
protected:
    // Runs after the members are built, so platform_ already exists when the variables change. The
    // last argument of setenv replaces values the surrounding session may have set, and the
    // fixture does not create the data folder they name.
    void SetUp() override {
        fs::create_directories(dir_ / "docs");
        std::ofstream(dir_ / "docs" / "report 1.txt") << "text";
        // No desktop entries at all, so no folder handler stands in for a file manager.
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (dir_ / "data").c_str(), 1);
    }
    std::unique_ptr<StubBusService> file_manager(bool answers) const {
        return test_support::file_manager_service(bus_, answers);
    }
    // The handler ignores the method and its arguments: it gives one fixed reply, or null to have
    // the stub send the error named last. It captures answers by value because it runs after this
    // function has returned.
    std::unique_ptr<StubBusService> portal(const char* xml, bool answers) {
        return std::make_unique<StubBusService>(
            bus_.address(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", xml,
            [answers](const std::string&, GVariant*) {
                return answers ? g_variant_new("(o)", "/org/freedesktop/portal/desktop/request/1_2/t") : nullptr;
            },
            "org.freedesktop.portal.Error.NotAllowed");
    }
    // Escapes spaces and nothing else, which is enough only while the paths hold no other
    // character a URI must escape. The fixture's report 1.txt becomes report%201.txt.
    std::string uri(const fs::path& item) const {
        std::string out = "file://";
        for (const char c : item.string()) out += c == ' ' ? std::string("%20") : std::string(1, c);
        return out;
    }
    fs::path report() const { return dir_ / "docs" / "report 1.txt"; }

    // Built in this order and destroyed in reverse, so the bus and the folder outlive the
    // platform.
    PrivateSessionBus bus_;
    test_support::TempDir dir_;
    LinuxPlatform platform_{std::make_shared<FakeExternalOpener>()};
};

TEST_F(ShellBridges, PropertiesComeFromAnotherFileManager) {
    const auto absent = platform_.open_native_properties(report(), std::nullopt, {});
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error(), core::new_tervane_error(core::ErrorCode::ProviderUnsupported,
                                                      "The native properties dialog is not supported on this "
                                                      "platform."));
    const auto service = file_manager(true);
    ASSERT_TRUE(platform_.open_native_properties(report(), std::string("Security"), {}));
    const auto missing = platform_.open_native_properties(dir_ / "gone.txt", std::nullopt, {});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), located(core::ErrorCode::NotFound, "The item could not be found.", dir_ / "gone.txt"));
    const auto calls = service->calls();
    ASSERT_EQ(calls.size(), 1u) << "a missing item reaches no service";
    EXPECT_EQ(calls[0].method, "ShowItemProperties");
    EXPECT_EQ(calls[0].parameters, "(['" + uri(report()) + "'], '')") << "the page has no counterpart";
}

// A refusing service is told apart from an absent one: the kind is Internal instead of
// ProviderUnsupported, the service's own text follows the colon, and the item is the location.
TEST_F(ShellBridges, AFileManagerThatRefusesPropertiesIsReported) {
    const auto service = file_manager(false);
    const auto refused = platform_.open_native_properties(report(), std::nullopt, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), located(core::ErrorCode::Internal,
                                       "The file manager could not open Properties: no such value", report()));
}

// An existing item gets the unsupported answer and a missing one NotFound, so the lookup of the
// item has to come before the refusal of the verb.
TEST_F(ShellBridges, ShellVerbsAreRefusedOnceTheItemIsKnown) {
    EXPECT_EQ(platform_.open_windows_shell_verb(report(), "pinToStart", {}).error(),
              core::new_tervane_error(core::ErrorCode::ProviderUnsupported,
                                      "Shell verbs are not supported on this platform."));
    EXPECT_EQ(platform_.open_windows_shell_verb(dir_ / "gone.txt", "print", {}).error(),
              located(core::ErrorCode::NotFound, "The item could not be found.", dir_ / "gone.txt"));
}

// Goes through three states in order: no file manager, one that answers, and one that refuses.
// With the answering one a single ShowItems call is enough; the refusal leads on to a second call
// for the folder.
TEST_F(ShellBridges, TheShortcutTargetIsSelectedByTheFileManagerElseItsFolderIsShown) {
    const auto absent = platform_.open_shortcut_location(report());
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error(),
              core::new_tervane_error(core::ErrorCode::ProviderUnsupported, "No system file manager was found."));
    {
        // The inner scope ends this service before the refusing one takes the same bus name.
        const auto service = file_manager(true);
        ASSERT_TRUE(platform_.open_shortcut_location(report()));
        const auto calls = service->calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].method, "ShowItems");
        EXPECT_EQ(calls[0].parameters, "(['" + uri(report()) + "'], '')");
    }
    const auto refusing = file_manager(false);
    EXPECT_FALSE(platform_.open_shortcut_location(report()));
    const auto calls = refusing->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].method, "ShowFolders");
    EXPECT_EQ(calls[1].parameters, "(['" + uri(dir_ / "docs") + "'], '')") << "then the target's folder";
    EXPECT_EQ(platform_.open_shortcut_location(dir_ / "gone.txt").error(),
              located(core::ErrorCode::NotFound, "The shortcut could not be found.", dir_ / "gone.txt"));
}

// The bus takes 16 descriptors in one message and drops a sender that passes more.
TEST_F(ShellBridges, SharingAttachesAsManyItemsAsTheBusTakesToAnEmail) {
    Paths items;
    // Four times what one message takes, so the cut to 16 is certain to happen. Each item must
    // exist, because a missing one fails the whole request.
    for (int i = 0; i < 64; ++i) {
        items.push_back(dir_ / ("item-" + std::to_string(i)));
        std::ofstream(items.back()) << i;
    }
    const auto service = portal(kEmailXml, true);
    const auto all = platform_.share_items(items, {});
    ASSERT_TRUE(all) << all.error().message;
    EXPECT_EQ(core::json::to_compact(*all),
              R"({"shared":true,"method":"portal-email","detail":"Opened the desktop's email composer with the )"
              R"(first 16 items attached."})");
    const auto two = platform_.share_items({items[0], items[1]}, {});
    ASSERT_TRUE(two) << two.error().message;
    EXPECT_EQ(two->detail, "Opened the desktop's email composer with the selection attached.");
    const auto calls = service->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "ComposeEmail");
    // Descriptors travel beside the message and the body holds only their indexes, so two items
    // print as handles 0 and 1. Which files they stand for is checked through fd_targets below.
    EXPECT_EQ(calls[1].parameters, "('', {'attachment_fds': <[handle 0, 1]>})");
    // Relies on fs::path converting to std::string, which holds where the native path type is
    // char. The order of the selection must be kept.
    const std::vector<std::string> first(items.begin(), items.begin() + 16);
    EXPECT_EQ(calls[0].fd_targets, first);
    EXPECT_EQ(calls[1].fd_targets, (std::vector<std::string>{items[0], items[1]}));
}

TEST_F(ShellBridges, SharingSaysWhyNothingWasShared) {
    const Paths one{report()};
    const auto unsupported = core::new_tervane_error(core::ErrorCode::ProviderUnsupported,
                                                     "Sharing is not supported on this platform.");
    EXPECT_EQ(platform_.share_items(one, {}).error(), unsupported) << "no portal";
    {
        const auto other = portal(kOpenUriXml, true);
        EXPECT_EQ(platform_.share_items(one, {}).error(), unsupported) << "a portal without email";
    }
    const auto refusing = portal(kEmailXml, false);
    EXPECT_EQ(platform_.share_items(one, {}).error(),
              located(core::ErrorCode::Internal, "The desktop could not open sharing (no such value).", report()));
    // One missing item refuses the whole selection, and the error names that item and not the
    // first one.
    EXPECT_EQ(platform_.share_items({report(), dir_ / "gone.txt"}, {}).error(),
              located(core::ErrorCode::NotFound, "The selected item no longer exists.", dir_ / "gone.txt"));
    EXPECT_EQ(platform_.share_items({}, {}).error(),
              core::new_tervane_error(core::ErrorCode::InvalidInput, "Select at least one item to share."));
    // The one recorded call is the refused email above. The missing item and the empty selection
    // added none.
    EXPECT_EQ(refusing->calls().size(), 1u) << "checks come before the portal";
}

}  // namespace
}  // namespace tervane::platform
