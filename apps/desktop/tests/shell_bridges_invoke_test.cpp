// Item icons and badges, and the bridges to the desktop's Properties, verbs, sharing, default
// apps and link targets, through tervane-invoke: a fixture icon theme in a temporary data folder,
// a private session bus with a stand-in file manager, and every refusal with its location.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/media/png_encode.hpp"
#include "tervane/testing/stub_bus_service.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::RunningInvoke;

constexpr const char* kFileManagerXml = R"(<node><interface name="org.freedesktop.FileManager1">
  <method name="ShowFolders"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface></node>)";

// Builds the whole answer and not only its code, so each comparison also pins the message, the
// retryable flag and whether a location is present. refusal("INVALID_INPUT", "A path is
// required.") gives {"reject":{"code":"INVALID_INPUT","message":"A path is
// required.","retryable":false}}.
json::Value refusal(std::string_view code, std::string_view message, std::optional<fs::path> location = {}) {
    json::Value error{{"code", code}, {"message", message}, {"retryable", false}};
    // The key is left out when there is no location, because a null member would not equal an
    // answer that lacks it.
    if (location) error["location"] = location->string();
    return json::Value{{"reject", error}};
}

// The constructor writes all files below root(); a test then adds its own links and starts the
// tool with environment(), which points the data and config folders at those files. Links and
// permissions have to be in place before the call that looks at them.
class ShellBridgesInvoke : public testing::StoreTest {
protected:
    ShellBridgesInvoke() {
        // A theme of one 48-pixel icon in the system data folders, chosen as the desktop's.
        const fs::path theme = root() / "share" / "icons" / "TervaneFixture";
        // The folder has to match the Directories line of index.theme, since an icon lookup visits
        // only the folders the index lists.
        fs::create_directories(theme / "48x48" / "mimetypes");
        std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=TervaneFixture\nInherits=hicolor\n"
                                                "Directories=48x48/mimetypes\n\n[48x48/mimetypes]\nSize=48\n"
                                                "Context=MimeTypes\nType=Fixed\n";
        // Four bytes to a pixel in the order red, green, blue, alpha, so 48 * 48 * 4 = 9216 bytes.
        // One opaque colour stays the same when the picture is scaled, which lets the test check a
        // single byte at either size.
        media::RgbaImage green{{}, 48, 48};
        for (int i = 0; i < 48 * 48; ++i) green.pixels.insert(green.pixels.end(), {0, 255, 0, 255});
        // Icons for a type are named after it with the slash as a dash, so text/plain finds
        // text-plain.png. Binary mode keeps the PNG bytes as they are.
        std::ofstream(theme / "48x48" / "mimetypes" / "text-plain.png", std::ios::binary)
            << media::encode_rgba_png(green).value();
        fs::create_directories(root() / "config" / "glib-2.0" / "settings");
        // The keyfile backend of GSettings reads this path under XDG_CONFIG_HOME. The value is in
        // GVariant text form, so the inner quotes are part of the syntax and the setting does not
        // parse without them.
        std::ofstream(root() / "config" / "glib-2.0" / "settings" / "keyfile")
            << "[org/gnome/desktop/interface]\nicon-theme='TervaneFixture'\n";
        fs::create_directories(root() / "data");
        // The target lies in a folder of its own, so showing the link's folder cannot pass for
        // showing the target's.
        fs::create_directories(root() / "items" / "deep");
        std::ofstream(root() / "items" / "notes.txt") << "hello";
        std::ofstream(root() / "items" / "deep" / "target.txt") << "target";
    }
    // Without the system's data folders no desktop entry stands in for a file manager; the icon
    // theme needs them behind the fixture's for GSettings' schemas.
    std::vector<std::string> environment(bool system_data = false) const {
        // The fixture's share folder comes before /usr/share, so its theme is found first. The
        // empty DISPLAY keeps the tool off the X server of whoever runs the tests.
        return {"XDG_DATA_HOME=" + (root() / "data").string(),
                "XDG_DATA_DIRS=" + (root() / "share").string() + (system_data ? ":/usr/share" : ""),
                "XDG_CONFIG_HOME=" + (root() / "config").string(), "GSETTINGS_BACKEND=keyfile", "DISPLAY="};
    }
    static json::Value call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        return testing::answered_call(tool, command, args);
    }
    fs::path item(const char* name) const { return root() / "items" / name; }
};

// The item that does not exist has a .txt name too. Its refusal shows that the item itself is
// looked for, since the name alone would be enough to choose the text icon.
TEST_F(ShellBridgesInvoke, TheDevelopmentIconCommandAnswersThePixels) {
    RunningInvoke tool(root() / "home", environment(true));
    ASSERT_TRUE(tool.started());
    // The sizes the platform clamps to are its own tests'; the command answers what it gives.
    for (const auto& [asked, edge] : {std::pair(0, 16), std::pair(48, 48)}) {
        // Size 0 is answered with a 16-pixel square and not refused, while 48 comes back as asked.
        const json::Value icon = call(tool, "spike_extract_icon", {{"path", item("notes.txt")}, {"size", asked}});
        // The text is cut because an answer with pixels is long: the 48-pixel icon alone lists
        // 9216 numbers.
        ASSERT_TRUE(icon.contains("resolve")) << json::to_compact(icon).substr(0, 300);
        const json::Value& image = icon["resolve"];
        EXPECT_EQ(image["source"], "shell-icon");
        EXPECT_EQ(std::pair(image["width"].get<int>(), image["height"].get<int>()), std::pair(edge, edge)) << asked;
        // The length is asserted before a byte is read by index: 16 * 16 * 4 = 1024 or 48 * 48 * 4
        // = 9216.
        ASSERT_EQ(image["rgba"].size(), std::size_t(edge) * edge * 4);
        EXPECT_EQ(image["rgba"][1], 255) << "the fixture's green";
    }
    EXPECT_EQ(call(tool, "spike_extract_icon", {{"path", item("gone.txt")}, {"size", 32}}),
              refusal("NOT_FOUND", "The item could not be found.", item("gone.txt")));
}

TEST_F(ShellBridgesInvoke, OverlaysMarkLinksAndReadOnlyItems) {
    // Only the target loses its write permission. The read-only badge on to-target therefore shows
    // that permissions are read through the link.
    fs::permissions(item("deep/target.txt"), fs::perms::owner_read);
    fs::create_symlink(item("deep/target.txt"), item("to-target"));
    // The path goes into the URL as it is, so it must not contain characters that a URL has to
    // escape.
    std::ofstream(item("shortcut.desktop"))
        << "[Desktop Entry]\nType=Link\nName=Notes\nURL=file://" << item("notes.txt").string() << "\n";
    RunningInvoke tool(root() / "home", environment());
    ASSERT_TRUE(tool.started());
    const json::Value shortcut{{"kind", "shortcut"}, {"label", "Shortcut"}, {"overlayIndex", 1}};
    const json::Value readonly{{"kind", "readonly"}, {"label", "Read-only"}};
    const json::Value answer = call(
        tool, "get_icon_overlays",
        {{"paths",
          {item("to-target"), item("shortcut.desktop"), item("notes.txt"), item("gone.txt"), item("to-target")}}});
    // The badges are an array, so their order counts: shortcut comes before read-only. The order
    // of the paths does not, since they are keys of an object.
    EXPECT_EQ(answer, (json::Value{{"resolve",
                                    {{item("to-target").string(), {shortcut, readonly}},
                                     {item("shortcut.desktop").string(), {shortcut}}}}}))
        << json::to_compact(answer);
}

TEST_F(ShellBridgesInvoke, DesktopBridgesCheckTheirArgumentsAndSayWhatLinuxLacks) {
    // No session bus at all: neither a file manager service nor a portal answers.
    auto environment = this->environment();
    // The address names a socket that does not exist. With the variable merely unset, the bus
    // library could look for a session bus by itself and find a real one.
    environment.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (root() / "no-bus").string());
    RunningInvoke tool(root() / "home", environment);
    ASSERT_TRUE(tool.started());
    const fs::path notes = item("notes.txt");
    const fs::path gone = item("gone.txt");
    struct Case {
        const char* command;
        json::Value args;
        json::Value answer;
    };
    // Blank text counts as missing, spaces around a verb are accepted, and a line break inside one
    // is refused. When sharing notes.txt and gone.txt, the location names the missing item even
    // though it is second in the list.
    const Case cases[] = {
        {"open_native_properties",
         {{"path", gone}, {"page", nullptr}},
         refusal("NOT_FOUND", "The item could not be found.", gone)},
        {"open_native_properties",
         {{"path", notes}, {"page", "Details"}},
         refusal("PROVIDER_UNSUPPORTED", "The native properties dialog is not supported on this platform.")},
        {"open_windows_shell_verb",
         {{"path", "  "}, {"verb", "open"}},
         refusal("INVALID_INPUT", "A path is required.")},
        {"open_windows_shell_verb",
         {{"path", notes}, {"verb", "pin\nToStart"}},
         refusal("INVALID_INPUT", "Invalid shell verb.")},
        {"open_windows_shell_verb", {{"path", notes}, {"verb", " "}}, refusal("INVALID_INPUT", "Invalid shell verb.")},
        {"open_windows_shell_verb",
         {{"path", gone}, {"verb", " pinToStart "}},
         refusal("NOT_FOUND", "The item could not be found.", gone)},
        {"open_windows_shell_verb",
         {{"path", notes}, {"verb", "pinToStart"}},
         refusal("PROVIDER_UNSUPPORTED", "Shell verbs are not supported on this platform.")},
        {"share_items",
         {{"paths", json::Value::array()}},
         refusal("INVALID_INPUT", "Select at least one item to share.")},
        {"share_items", {{"paths", {notes, gone}}}, refusal("NOT_FOUND", "The selected item no longer exists.", gone)},
        {"share_items",
         {{"paths", {notes}}},
         refusal("PROVIDER_UNSUPPORTED", "Sharing is not supported on this platform.")},
        {"open_default_apps_settings", json::Value::object(),
         refusal("PROVIDER_UNSUPPORTED", "Default app settings are not supported on this platform.")},
        {"open_shortcut_location", {{"path", " "}}, refusal("INVALID_INPUT", "A path is required.")},
        {"open_shortcut_location", {{"path", gone}}, refusal("NOT_FOUND", "The shortcut could not be found.", gone)},
        {"open_shortcut_location",
         {{"path", notes}},
         refusal("PROVIDER_UNSUPPORTED", "No system file manager was found.")},
    };
    // All cases go through one running tool, and a failed one does not stop the rest. The
    // arguments are printed because the same command occurs in several cases.
    for (const auto& c : cases)
        EXPECT_EQ(call(tool, c.command, c.args), c.answer) << c.command << " " << json::to_compact(c.args);
}

// A symbolic link and a desktop entry of type Link both lead to the same target. A plain file is
// shown as itself, which the test before refuses only for want of a file manager.
TEST_F(ShellBridgesInvoke, AShortcutsTargetIsShownSelected) {
    fs::create_symlink(item("deep/target.txt"), item("to-target"));
    std::ofstream(item("shortcut.desktop"))
        << "[Desktop Entry]\nType=Link\nName=Target\nURL=file://" << item("deep/target.txt").string() << "\n";
    // The bus and the service on it come before the tool, so the name is there when the tool
    // calls. Destruction runs the other way and ends the tool first.
    test_support::PrivateSessionBus bus;
    test_support::StubBusService file_manager(bus.address(), "org.freedesktop.FileManager1",
                                              "/org/freedesktop/FileManager1", kFileManagerXml,
                                              [](const std::string&, GVariant*) { return g_variant_new("()"); });
    RunningInvoke tool(root() / "home", environment());
    ASSERT_TRUE(tool.started());
    for (const char* link : {"to-target", "shortcut.desktop", "notes.txt"})
        EXPECT_EQ(call(tool, "open_shortcut_location", {{"path", item(link)}}), (json::Value{{"resolve", nullptr}}))
            << link;
    const auto calls = file_manager.calls();
    // One call for each item, in the order asked. The count is asserted because the lines below
    // read by index.
    ASSERT_EQ(calls.size(), 3u);
    const std::string target = "file://" + item("deep/target.txt").string();
    // Parameters are compared as GVariant text: a list with one URI, then the empty second string.
    EXPECT_EQ(calls[0].parameters, "(['" + target + "'], '')");
    EXPECT_EQ(calls[1].parameters, "(['" + target + "'], '')");
    EXPECT_EQ(calls[2].parameters, "(['file://" + item("notes.txt").string() + "'], '')") << "an item is itself";
    // ShowItems takes the items to select, while ShowFolders would only open folders, so the
    // method matters as much as the URI.
    for (const auto& c : calls) EXPECT_EQ(c.method, "ShowItems");
}

}  // namespace
}  // namespace tervane::desktop
