// get_native_icons through tervane-invoke without a display: a fixture icon theme chosen as the
// desktop's, icons as PNG data URLs, and misses kept until clear_preview_cache.

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/media/png_encode.hpp"
#include "tervane/testing/data_url.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

// Lays out a one-icon theme and a settings keyfile under the test's root, starts the tool with an
// environment that points at both, and asks it for icons by path. The constructor writes the files
// before the process starts, and environment() names the same directories, so the two must change
// together. The test decodes the returned PNG down to its first pixel, then follows one path from
// absent, to present but still answered with nothing, to answered once the cache is cleared.
class NativeIconsInvoke : public testing::StoreTest {
protected:
    NativeIconsInvoke() {
        // A theme of one icon, red, chosen as the desktop's through the keyfile settings backend.
        const fs::path theme = root() / "data" / "icons" / "TervaneFixture";
        fs::create_directories(theme / "48x48" / "mimetypes");
        // Directories must name both the folder made above and the section below it. Type=Fixed
        // with Size=48 matches requests for 48, the size the test asks for.
        std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=TervaneFixture\nInherits=hicolor\n"
                                                "Directories=48x48/mimetypes\n\n[48x48/mimetypes]\nSize=48\n"
                                                "Context=MimeTypes\nType=Fixed\n";
        media::RgbaImage red{{}, 48, 48};
        // 48 * 48 = 2304 pixels of four bytes each, opaque red.
        for (int i = 0; i < 48 * 48; ++i) red.pixels.insert(red.pixels.end(), {255, 0, 0, 255});
        // Icon themes name a MIME type's icon with a dash for the slash, so text/plain is looked
        // up as text-plain.
        std::ofstream(theme / "48x48" / "mimetypes" / "text-plain.png", std::ios::binary)
            << media::encode_rgba_png(red).value();
        fs::create_directories(root() / "config" / "glib-2.0" / "settings");
        // The inner quotes belong to the value: the keyfile backend parses GVariant text, where a
        // string is quoted.
        std::ofstream(root() / "config" / "glib-2.0" / "settings" / "keyfile")
            << "[org/gnome/desktop/interface]\nicon-theme='TervaneFixture'\n";
    }
    std::vector<std::string> environment() const {
        return {"XDG_DATA_HOME=" + (root() / "data").string(), "XDG_CONFIG_HOME=" + (root() / "config").string(),
                "GSETTINGS_BACKEND=keyfile", "DISPLAY="};
    }
    static json::Value call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        return testing::answered_call(tool, command, args);
    }
};

TEST_F(NativeIconsInvoke, ThemeIconsAndRememberedMisses) {
    const fs::path text = root() / "notes.txt";
    std::ofstream(text) << "hello";
    const fs::path later = root() / "later.txt";
    RunningInvoke tool(root() / "home", environment());
    ASSERT_TRUE(tool.started());
    // Of the three paths one exists, one is not created yet and one is empty; just the first may
    // get an entry.
    const json::Value icons = call(tool, "get_native_icons",
                                   json::Value{{"paths", {text.string(), later.string(), ""}}, {"size", 48}});
    ASSERT_TRUE(icons.contains("resolve")) << json::to_compact(icons);
    const json::Value& found = icons["resolve"];
    EXPECT_EQ(found.size(), 1u) << json::to_compact(found);
    const std::string url = found.value(text.string(), "");
    const std::string png = test_support::png_of_data_url(url);
    ASSERT_FALSE(png.empty()) << url.substr(0, 60);
    png_image image;
    // libpng's simplified reader needs a zeroed struct with its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    // The format is set between the two calls because PNG_IMAGE_SIZE depends on it: 48 * 48 * 4 =
    // 9216 bytes here.
    image.format = PNG_FORMAT_RGBA;
    std::string pixels(PNG_IMAGE_SIZE(image), '\0');
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(image.width, 48u);
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    EXPECT_EQ(pixels.substr(0, 4), std::string("\xFF\x00\x00\xFF", 4));

    // The missing file is remembered as having no icon, even once it exists.
    std::ofstream(later) << "now";
    const json::Value again = call(tool, "get_native_icons", json::Value{{"paths", {later.string()}}, {"size", 48}});
    EXPECT_EQ(json::to_compact(again["resolve"]), "{}");
    call(tool, "clear_preview_cache", json::Value::object());
    const json::Value cleared = call(tool, "get_native_icons", json::Value{{"paths", {later.string()}}, {"size", 48}});
    EXPECT_TRUE(cleared["resolve"].contains(later.string())) << json::to_compact(cleared);
}

}  // namespace
}  // namespace tervane::desktop
