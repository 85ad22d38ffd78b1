// The drive commands through tervane-invoke on a machine without udisks2: the refusals that
// need no system, the fixed root's refusals, the volume commands' defaults, and the Computer
// overview's keys in order with the user's XDG folders.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/json_writer.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

// Each test starts its own tool process with an environment that points into the test's temporary
// root, so the answers depend on the files written here and not on the user's own folders.
class DrivesInvoke : public testing::StoreTest {
protected:
    // The folder file has to exist before a tool starts. It names only two folders, one through
    // $HOME and one by absolute path, so the overview test sees both forms beside the fallbacks
    // for the folders it leaves out.
    DrivesInvoke() {
        fs::create_directories(home() / ".config");
        std::ofstream(home() / ".config" / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\nXDG_MUSIC_DIR=\"/srv/music\"\n";
    }
    fs::path home() const { return root() / "home"; }
    // The bus address names a socket that nothing creates, so connecting to it fails. HOME has to
    // be the same folder as home(), because the overview's expected paths are built from that.
    std::vector<std::string> environment() const {
        // No system bus: the mount table alone.
        return {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (root() / "no-bus").string(), "HOME=" + home().string(),
                "XDG_CONFIG_HOME=" + (home() / ".config").string()};
    }
    // Sends one call and waits for the next line that is an answer. The tests send one call at a
    // time, so that answer belongs to this call. If none comes, the failure lists the lines seen
    // and the text returned is empty.
    std::string call_text(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        tool.send(json::to_compact(json::Value{{"command", command}, {"args", args}}));
        const auto answer = tool.line_where(is_answer);
        EXPECT_TRUE(answer) << joined(tool.seen);
        return answer.value_or("");
    }
    // Returns the whole answer, with its "resolve" or "reject" member still around the result, so
    // callers pick the one they expect.
    json::Value call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        return json::parse(call_text(tool, command, args)).value();
    }
};

TEST_F(DrivesInvoke, RefusalsCarryTheirTexts) {
    // A FIFO has an accepted extension but is no regular file. It must be refused as not found,
    // and a plain open for reading would block because nothing writes to it.
    const fs::path fifo = root() / "x.iso";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(root() / "notes.txt") << "x";
    std::ofstream(root() / "disk.vhdx") << "x";
    std::ofstream(root() / "disc.iso") << "CD001";
    // Shared end of two messages: "Fixed drives cannot be ejected" or "Fixed drives cannot be
    // unmounted" is put in front of it.
    const std::string fixed = " safely. Only removable/optical media and network drives support this action.";
    struct Case {
        std::string command;
        json::Value args;
        std::string code, message;
        std::optional<std::string> location;
    };
    // A blank id counts as missing, yet get_drive_info returns the location as sent, spaces
    // included, while mount_disk_image returns the trimmed path. The unmount_volume row has an
    // empty id and still gets PROVIDER_UNSUPPORTED, so that refusal does not depend on the id. The
    // .txt and .vhdx rows keep a wrong file type apart from a known type the platform cannot
    // mount.
    const Case cases[] = {
        {"get_drive_info", {{"id", "   "}}, "INVALID_INPUT", "A drive id is required.", std::nullopt},
        {"get_drive_info",
         {{"id", " /no/such/drive "}},
         "NOT_FOUND",
         "The drive could not be found.",
         " /no/such/drive "},
        {"eject_drive", {{"id", "   "}}, "INVALID_INPUT", "A volume id is required.", std::nullopt},
        {"unmount_drive", {{"id", ""}}, "INVALID_INPUT", "A volume id is required.", std::nullopt},
        {"mount_drive", {{"id", " \t"}}, "INVALID_INPUT", "A volume id is required.", std::nullopt},
        {"eject_drive", {{"id", "/no/such/drive"}}, "NOT_FOUND", "The drive could not be found.", "/no/such/drive"},
        {"eject_drive", {{"id", "/"}}, "PROVIDER_UNSUPPORTED", "Fixed drives cannot be ejected" + fixed, "/"},
        {"unmount_drive", {{"id", "/"}}, "PROVIDER_UNSUPPORTED", "Fixed drives cannot be unmounted" + fixed, "/"},
        {"mount_drive",
         {{"id", "/"}},
         "PROVIDER_UNSUPPORTED",
         "Only removable media that is not mounted can be mounted here.",
         "/"},
        {"mount_disk_image", {{"path", "  "}}, "INVALID_INPUT", "Choose an ISO or VHD image.", std::nullopt},
        {"mount_disk_image",
         {{"path", " " + fifo.string() + " "}},
         "NOT_FOUND",
         "The disc image file could not be found.",
         fifo.string()},
        {"mount_disk_image",
         {{"path", (root() / "notes.txt").string()}},
         "INVALID_INPUT",
         "Choose an ISO, VHD, VHDX or IMG disc image.",
         std::nullopt},
        {"mount_disk_image",
         {{"path", (root() / "disk.vhdx").string()}},
         "PROVIDER_UNSUPPORTED",
         "VHDX images cannot be mounted on this platform.",
         std::nullopt},
        {"mount_disk_image",
         {{"path", (root() / "disc.iso").string()}},
         "PROVIDER_UNSUPPORTED",
         "Mounting disc images is not supported on this platform.",
         std::nullopt},
        {"mount_volume",
         {{"id", "/dev/sdb1"}},
         "PROVIDER_UNSUPPORTED",
         "Mounting volumes is not supported on this platform.",
         std::nullopt},
        {"unmount_volume",
         {{"id", ""}},
         "PROVIDER_UNSUPPORTED",
         "Unmounting volumes is not supported on this platform.",
         std::nullopt},
        {"eject_volume",
         {{"id", "/dev/sdb"}},
         "PROVIDER_UNSUPPORTED",
         "Ejecting volumes is not supported on this platform.",
         std::nullopt},
    };
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());
    // One process answers every row, so a refusal must also leave the tool able to take the next
    // call.
    for (const Case& c : cases) {
        const json::Value answer = call(tool, c.command, c.args);
        // Stops here on an unexpected success, since the checks below read members of the
        // rejection.
        ASSERT_TRUE(answer.contains("reject")) << c.command << " " << json::to_compact(answer);
        const json::Value& error = answer["reject"];
        EXPECT_EQ(error["code"], c.code) << c.command << " " << json::to_compact(c.args);
        EXPECT_EQ(error["message"], c.message) << c.command << " " << json::to_compact(c.args);
        // A missing location becomes nullopt, so a row with nullopt demands that the key is
        // absent; an empty string would not match it.
        EXPECT_EQ(error.contains("location") ? std::optional(error["location"].get<std::string>()) : std::nullopt,
                  c.location)
            << c.command << " " << json::to_compact(c.args);
    }
    // The root's six tools in their order; an unknown drive has none.
    std::vector<std::string> tool_ids;
    const json::Value root_tools = call(tool, "get_drive_tools", {{"id", "/"}});
    for (const auto& entry : root_tools["resolve"]) tool_ids.push_back(entry["id"]);
    EXPECT_EQ(tool_ids,
              (std::vector<std::string>{"format", "optimize", "bitlocker", "share", "defender", "checkdisk"}));
    // An unknown drive resolves to an empty list here, although get_drive_info rejects the same
    // id.
    EXPECT_EQ(call(tool, "get_drive_tools", {{"id", "/no/such/drive"}})["resolve"], json::Value::array());
    EXPECT_EQ(call(tool, "list_mounts", json::Value::object())["resolve"], json::Value::array());
    const json::Value root_drive = call(tool, "get_drive_info", {{"id", "/"}})["resolve"];
    EXPECT_EQ(root_drive["id"], "/");
    // With no bus to ask, the root drive has to come from the mount table, and its source says so.
    EXPECT_EQ(root_drive["source"], "mountinfo");
    EXPECT_EQ(root_drive["mountState"], "mounted");
    const json::Value capabilities = call(tool, "get_platform_capabilities", json::Value::object())["resolve"];
    // The flags agree with the refusals above, where mounting volumes and disc images was answered
    // as unsupported.
    EXPECT_EQ(capabilities["supportsUdisks"], false);
    EXPECT_EQ(capabilities["supportsMounts"], false);
    EXPECT_EQ(capabilities["supportsMountImages"], false);
}

TEST_F(DrivesInvoke, TheOverviewAnswersItsKeysInOrder) {
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());
    // The raw text is kept because the order of keys is what is tested, and a parsed object need
    // not preserve it.
    const std::string text = call_text(tool, "get_computer_overview", json::Value::object());
    std::size_t at = 0;
    for (const std::string_view key :
         {R"("title":"Computer")", R"("platform":"linux")", R"("folders":[)", R"("drives":[)", R"("cloudRoots":[)",
          R"("portableDevices":{"deferred":true,)"}) {
        // Each search starts where the last match ended, so a key that comes too early is not
        // found. The first key is 18 characters long: found at 12, it makes the next search start
        // at 30.
        const std::size_t found = text.find(key, at);
        ASSERT_NE(found, std::string::npos) << key << " after " << at << " in " << text;
        at = found + key.size();
    }
    const json::Value overview = json::parse(text).value()["resolve"];
    const std::string h = home().string();
    // Documents follows $HOME to Papers and Music keeps its absolute path, while the other folders
    // fall back to their usual names under home. The test creates none of these folders, so the
    // paths are listed without having to exist.
    EXPECT_EQ(overview["folders"], json::parse(R"([{"id":"home","label":"Home","path":")" + h +
                                               R"("},{"id":"desktop","label":"Desktop","path":")" + h +
                                               R"(/Desktop"},{"id":"documents","label":"Documents","path":")" + h +
                                               R"(/Papers"},{"id":"downloads","label":"Downloads","path":")" + h +
                                               R"(/Downloads"},{"id":"pictures","label":"Pictures","path":")" + h +
                                               R"(/Pictures"},{"id":"music","label":"Music","path":"/srv/music"},)"
                                               R"({"id":"videos","label":"Videos","path":")" +
                                               h + R"(/Videos"}])")
                                       .value());
    EXPECT_EQ(overview["drives"][0]["id"], "/");
    EXPECT_EQ(overview["portableDevices"]["fallbackLabel"], "Open in system file manager");
    EXPECT_EQ(overview["portableDevices"]["items"], json::Value::array());
}

TEST_F(DrivesInvoke, PortableDevicesAndLibraries) {
    const fs::path libraries = root() / "AppData" / "Microsoft" / "Windows" / "Libraries";
    fs::create_directories(libraries);
    std::ofstream(libraries / "Music.library-ms")
        << "<libraryDescription><name>@shell32.dll,-34584</name><url>file:///srv/music</url>"
           "<url>knownfolder:{2112AB0A}</url><url>file:///srv/music</url><url>file:///C:/Users/u/Music</url>"
           "</libraryDescription>";
    // This one has no enclosing libraryDescription element and is still expected in the list.
    std::ofstream(libraries / "archive.library-ms") << "<name>archive</name><url>file:///srv/old</url>";
    // Differs from the listed ones both in the case of its extension and in having no URL, and it
    // must not appear.
    std::ofstream(libraries / "Other.Library-MS") << "<name>Other</name>";
    // These two bytes are not valid UTF-8 and hold no markup; such a file must drop out without
    // spoiling the rest of the list.
    std::ofstream(libraries / "Broken.library-ms") << "\xFF\xFE";
    std::vector<std::string> env = environment();
    env.push_back("APPDATA=" + (root() / "AppData").string());
    RunningInvoke tool(root(), env);
    ASSERT_TRUE(tool.started());
    // Music comes before archive, which fits byte order (M is 0x4D, a is 0x61) and not an order
    // that ignores case. The name is passed on as the resource reference in the file, not
    // resolved.
    EXPECT_EQ(
        call(tool, "list_libraries", json::Value::object())["resolve"],
        json::parse(R"([{"id":"Music","name":"@shell32.dll,-34584","paths":["/srv/music","C:\\Users\\u\\Music"]},)"
                    R"({"id":"archive","name":"archive","paths":["/srv/old"]}])")
            .value());
    EXPECT_EQ(call(tool, "list_portable_devices", json::Value::object())["resolve"], json::Value::array());
    // Blank text, a plain path, a device address with a tab inside and a network share all get the
    // same refusal.
    for (const std::string path : {"", "   ", "/home/me", "mtp://phone\tx", "smb://nas/share"}) {
        const json::Value answer = call(tool, "open_portable_device", {{"path", path}});
        EXPECT_EQ(answer["reject"]["code"], "INVALID_INPUT") << path;
        EXPECT_EQ(answer["reject"]["message"], "Invalid portable device path.") << path;
    }

    // The library files are still on disk, but this environment adds no APPDATA, so the list is
    // empty instead of an error.
    RunningInvoke without(root(), environment());
    ASSERT_TRUE(without.started());
    EXPECT_EQ(call(without, "list_libraries", json::Value::object())["resolve"], json::Value::array());
}

}  // namespace
}  // namespace tervane::desktop
