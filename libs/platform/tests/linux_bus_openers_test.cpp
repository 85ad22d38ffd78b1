// The openers that go through desktop services on the session bus: the system file manager
// (org.freedesktop.FileManager1) and the app chooser (the OpenURI portal), against stand-ins
// on a private bus that record each call and its arguments.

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

// The "h" argument is an index into the descriptors sent along with the message, not a descriptor
// itself, so a call with one file shows 0 there.
constexpr const char* kOpenUriXml = R"(<node><interface name="org.freedesktop.portal.OpenURI">
  <method name="OpenFile"><arg type="s" direction="in"/><arg type="h" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  </interface></node>)";

class BusOpeners : public ::testing::Test {
protected:
    void SetUp() override {
        // The space and the percent sign both need escaping in a URI, so a path passed on raw or
        // escaped twice would show.
        fs::create_directories(dir_ / "my folder%");
        std::ofstream(dir_ / "my folder%" / "notes 1.txt") << "text";
        // No desktop entries at all, so a fallback to a folder handler finds none.
        ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (dir_ / "data").c_str(), 1);
    }
    std::unique_ptr<StubBusService> file_manager(bool answers) const {
        return test_support::file_manager_service(bus_, answers);
    }
    // The handler outlives this call, so it holds its own copy of answers. A true flag replies
    // with a request path; a false one returns null, and the caller then sees the NotAllowed error
    // named below.
    std::unique_ptr<StubBusService> portal(bool answers) {
        return std::make_unique<StubBusService>(
            bus_.address(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", kOpenUriXml,
            [answers](const std::string&, GVariant*) {
                return answers ? g_variant_new("(o)", "/org/freedesktop/portal/desktop/request/1_2/t") : nullptr;
            },
            "org.freedesktop.portal.Error.NotAllowed");
    }
    // Spells out the expected URI without using the code under test. Only blanks and percent signs
    // are escaped, so "my folder%" ends as "my%20folder%25"; slashes stay, and the temporary
    // folder's own path is taken as it is.
    std::string uri(std::string_view relative) const {
        std::string out = "file://" + dir_.path().string() + "/";
        for (const char c : relative)
            out += c == ' ' ? std::string("%20") : c == '%' ? std::string("%25") : std::string(1, c);
        return out;
    }

    PrivateSessionBus bus_;
    test_support::TempDir dir_;
    LinuxPlatform platform_{std::make_shared<FakeExternalOpener>()};
};

TEST_F(BusOpeners, TheFileManagerServiceShowsFoldersAndSelectsItems) {
    const auto service = file_manager(true);
    // A folder is shown itself, while a file is selected inside its folder, so the same call has
    // to look at the kind of item to choose the method.
    ASSERT_TRUE(platform_.open_system_file_manager(dir_ / "my folder%"));
    ASSERT_TRUE(platform_.open_system_file_manager(dir_ / "my folder%" / "notes 1.txt"));
    ASSERT_TRUE(platform_.open_system_file_manager(std::nullopt));
    const auto calls = service->calls();
    // Asserted before the indexing below, which would otherwise read past the end when a call is
    // missing.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].method, "ShowFolders");
    EXPECT_EQ(calls[0].parameters, "(['" + uri("my folder%") + "'], '')");
    EXPECT_EQ(calls[1].method, "ShowItems");
    EXPECT_EQ(calls[1].parameters, "(['" + uri("my folder%/notes 1.txt") + "'], '')");
    EXPECT_EQ(calls[2].method, "ShowFolders");
    EXPECT_EQ(calls[2].parameters, "(['file:///'], '')") << "no path shows the root";
}

TEST_F(BusOpeners, AFileManagerServiceThatRefusesLeavesItToAFolderHandler) {
    const auto service = file_manager(false);
    const auto shown = platform_.open_system_file_manager(dir_ / "my folder%");
    ASSERT_FALSE(shown);
    // The service refused and the empty data directories offer no folder handler, so the fallback
    // ends in the same error as a desktop with no file manager.
    EXPECT_EQ(shown.error(),
              core::new_tervane_error(core::ErrorCode::ProviderUnsupported, "No system file manager was found."));
    // One recorded call shows that the service was asked first and was not asked again after
    // refusing.
    EXPECT_EQ(service->calls().size(), 1u);
}

TEST_F(BusOpeners, TheChooserAsksThePortalWithTheFileHandedOver) {
    const auto service = portal(true);
    const fs::path file = dir_ / "my folder%" / "notes 1.txt";
    ASSERT_TRUE(platform_.open_with_chooser(file));
    // The app id "openas" stands for the chooser, so it must lead to the very same portal call as
    // the line above.
    ASSERT_TRUE(platform_.open_with_app(file, "openas"));
    const auto calls = service->calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        EXPECT_EQ(call.method, "OpenFile");
        EXPECT_EQ(call.parameters, "('', 0, {'ask': <true>})");
        // The file travels as an open descriptor; this checks which path that descriptor points
        // to, which the index in the parameters cannot tell.
        EXPECT_EQ(call.fd_targets, std::vector<std::string>{file.string()});
    }
}

TEST_F(BusOpeners, TheChooserSaysWhyThePortalDidNotOpen) {
    const fs::path file = dir_ / "my folder%" / "notes 1.txt";
    const auto absent = platform_.open_with_chooser(file);
    ASSERT_FALSE(absent);
    EXPECT_EQ(absent.error(), core::with_location(core::new_tervane_error(core::ErrorCode::ProviderUnsupported,
                                                                          "The app chooser is not available on this "
                                                                          "desktop."),
                                                  file.string()));
    const auto service = portal(false);
    const auto refused = platform_.open_with_chooser(file);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, core::ErrorCode::Internal);
    EXPECT_EQ(refused.error().message, "The system could not open the app chooser.");
    // The bus error's name is kept as the detail, so the general message does not hide the
    // portal's own reason.
    EXPECT_EQ(refused.error().detail, "org.freedesktop.portal.Error.NotAllowed");
    EXPECT_EQ(refused.error().location, file.string());
    const auto missing = platform_.open_with_chooser(dir_ / "gone.txt");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::ErrorCode::NotFound);
    // The single call is the refused one from before; the missing file added none.
    EXPECT_EQ(service->calls().size(), 1u) << "a missing file reaches no portal";
}

}  // namespace
}  // namespace tervane::platform
