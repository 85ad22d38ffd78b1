// The Linux body of the item icon: a fixture theme in a temporary system data folder, chosen as
// the desktop's, at the clamped sizes; a missing path has none. Each test runs in its own
// process, so GLib reads the data folders and GTK makes the theme from this test's environment.

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/testing/png_fixture.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::platform {
namespace {

namespace fs = std::filesystem;

TEST(LinuxIcons, TheThemesIconAtTheClampedSize) {
    const test_support::TempDir dir("tervane-icons");
    const fs::path theme = dir / "share" / "icons" / "TervaneFixture";
    fs::create_directories(theme / "48x48" / "mimetypes");
    std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=TervaneFixture\nInherits=hicolor\n"
                                            "Directories=48x48/mimetypes\n\n[48x48/mimetypes]\nSize=48\n"
                                            "Context=MimeTypes\nType=Fixed\n";
    std::ofstream(theme / "48x48" / "mimetypes" / "text-plain.png", std::ios::binary)
        << test_support::solid_png(48, 48, 0x00ff00ff);
    fs::create_directories(dir / "config" / "glib-2.0" / "settings");
    std::ofstream(dir / "config" / "glib-2.0" / "settings" / "keyfile")
        << "[org/gnome/desktop/interface]\nicon-theme='TervaneFixture'\n";
    std::ofstream(dir / "notes.txt") << "hello";
    // The system's folders stay behind the fixture's for GSettings' schemas.
    ::setenv("XDG_DATA_DIRS", ((dir / "share").string() + ":/usr/share").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
    LinuxPlatform platform{std::make_shared<FakeExternalOpener>()};
    for (const auto& [asked, edge] : {std::pair(0u, 16u), std::pair(48u, 48u), std::pair(4096u, 512u)}) {
        const auto icon = platform.extract_icon(dir / "notes.txt", asked);
        ASSERT_TRUE(icon) << icon.error().message;
        EXPECT_EQ(icon->source, "shell-icon");
        EXPECT_EQ(std::pair(icon->width, icon->height), std::pair(edge, edge)) << asked;
        ASSERT_EQ(icon->rgba.size(), std::size_t{edge} * edge * 4);
        EXPECT_EQ(icon->rgba[1], 0xff) << "the fixture's green";
    }
}

TEST(LinuxIcons, AMissingPathHasNoIcon) {
    LinuxPlatform platform{std::make_shared<FakeExternalOpener>()};
    const auto icon = platform.extract_icon("/nonexistent/tervane-icon-test.txt", 48);
    ASSERT_FALSE(icon);
    EXPECT_EQ(icon.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(icon.error().message, "The item could not be found.");
    EXPECT_EQ(icon.error().location, "/nonexistent/tervane-icon-test.txt");
}

}  // namespace
}  // namespace tervane::platform
