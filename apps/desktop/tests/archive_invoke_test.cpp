// Archive browsing through tervane-invoke as the page calls it: one folder's listing as
// directory entries, and the parent of each kind of archive location.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/json_writer.hpp"
#include "tervane/testing/tar_fixture.hpp"
#include "tervane/testing/zip_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

class ArchiveInvoke : public testing::StoreTest {
protected:
    // Sends one command and hands back its answer as an object with either a resolve or a reject
    // member, which the tests read directly.
    static json::Value call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        return testing::answered_call(tool, command, args);
    }
    static json::Value location(std::string_view provider, const std::string& path, const std::string& display) {
        return json::Value{{"provider", provider}, {"path", path}, {"display", display}};
    }
};

// Lists the root of a small archive and compares the whole entry array, so an added, missing or
// reordered entry or field fails the test.
TEST_F(ArchiveInvoke, ListsOneFolderAsDirectoryEntries) {
    const fs::path zip = root() / "docs" / "pack.zip";
    // The first entry declares a size of 30 over 10 stored bytes, which gives its ratio something
    // to work on. 040755u << 16 puts a Unix folder mode in the upper half of the external
    // attributes, where ZIP keeps it. The last name climbs out of the archive with ../ to bring
    // out the warning checked below.
    test_support::write_file(
        zip, test_support::build_zip({
                 {.name = "a.txt", .data = "0123456789", .dos_date = 0x5A21, .dos_time = 0x6000, .size = 30},
                 {.name = "docs/", .external_attributes = 040755u << 16},
                 {.name = "docs/inner.txt", .data = "x"},
                 {.name = "../up.txt"},
             }));
    // Nothing after the separator means the archive's own root folder.
    const std::string path = zip.native() + "\x1F";
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    const json::Value where = location("archive", path, "pack.zip");
    const json::Value answer = call(tool, "list_archive_directory", json::Value{{"location", where}});
    ASSERT_TRUE(answer.contains("resolve")) << json::to_compact(answer);
    const json::Value& listing = answer["resolve"];
    const std::string location_json = json::to_compact(where);
    // An entry id is this prefix, then the location path in hex, a bar, and the entry's inner path
    // in hex. Hex keeps the control character in the path out of the id.
    const std::string id_prefix = "archive-entry:" + archive::hex_lower(path) + "|";
    // The folder comes before the files, and docs/inner.txt is left out because it lies one level
    // down. The folder has no size. For a.txt the ratio is 10 * 100 / 30, cut down to 33; up.txt
    // has size 0 and so no ratio. In the DOS time 0x6000 the top five bits hold 12, and the
    // expected milliseconds are noon in UTC.
    EXPECT_EQ(
        listing["entries"],
        json::parse("[{\"id\":\"" + id_prefix + archive::hex_lower("docs") + "\",\"location\":" + location_json +
                    ",\"name\":\"docs\",\"kind\":\"folder\",\"modifiedMs\":1735732800000,\"hidden\":false,"
                    "\"readOnly\":true,\"isSystem\":false,\"isSymlink\":false,\"mime\":\"inode/directory\","
                    "\"kindLabel\":\"Folder\",\"compressedSize\":0},"
                    "{\"id\":\"" +
                    id_prefix + archive::hex_lower("a.txt") + "\",\"location\":" + location_json +
                    ",\"name\":\"a.txt\",\"kind\":\"file\",\"size\":30,\"modifiedMs\":1735732800000,\"hidden\":false,"
                    "\"readOnly\":true,\"isSystem\":false,\"isSymlink\":false,\"mime\":\"text/plain\","
                    "\"kindLabel\":\"File\",\"extension\":\"txt\",\"compressedSize\":10,\"compressionRatio\":33},"
                    "{\"id\":\"" +
                    id_prefix + archive::hex_lower("up.txt") + "\",\"location\":" + location_json +
                    ",\"name\":\"up.txt\",\"kind\":\"file\",\"size\":0,\"modifiedMs\":1735732800000,\"hidden\":false,"
                    "\"readOnly\":true,\"isSystem\":false,\"isSymlink\":false,\"mime\":\"text/plain\","
                    "\"kindLabel\":\"File\",\"extension\":\"txt\",\"compressedSize\":0}]")
            .value());
    EXPECT_EQ(listing["format"], "zip");
    EXPECT_EQ(listing["formatLabel"], "ZIP archive");
    // The totals cover the whole archive, not just the listed folder: four entries, and 30 + 1 + 0
    // + 0 = 31 bytes including docs/inner.txt.
    EXPECT_EQ(listing["totalEntries"], 4);
    EXPECT_EQ(listing["totalUncompressed"], 31);
    EXPECT_EQ(listing["encrypted"], false);
    EXPECT_EQ(listing["encryptedHeaders"], false);
    // The entry is kept under its normalized name rather than dropped, and the warning gives both
    // names.
    EXPECT_EQ(
        listing["warnings"],
        json::Value::array({"Unsafe archive path normalized to stay inside the destination: ../up.txt -> up.txt"}));
    EXPECT_EQ(listing["rarAdapter"], false);

    // The file is a real archive, but the provider says local, and that alone is enough for a
    // rejection.
    const json::Value local = call(tool, "list_archive_directory",
                                   json::Value{{"location", location("local", zip.native(), "pack.zip")}});
    EXPECT_EQ(local["reject"]["code"], "PROVIDER_UNSUPPORTED") << json::to_compact(local);
    EXPECT_EQ(local["reject"]["message"], "The location is not an archive location.");
    // Here the part before the separator is the test's root folder, so the path exists but can't
    // be opened as an archive.
    const json::Value text_file = call(tool, "list_archive_directory",
                                       json::Value{{"location", location("archive", root().native() + "\x1F", "x")}});
    EXPECT_EQ(text_file["reject"]["message"], "The archive path is not a file.") << json::to_compact(text_file);
}

// Walks one step up from each form of archive location. \x1F stands between an archive and the
// path inside it; \x1E stands between an outer archive and the archive nested in it.
TEST_F(ArchiveInvoke, ParentLocations) {
    const std::string archive = "/srv/data/pack.zip";
    const std::string nested = archive +
                               "\x1E"
                               "sub/inner.zip\x1F";
    // The location of the folder that holds the nested archive, needed to work out the id of the
    // entry to select there.
    const std::string parent_of_nested = archive +
                                         "\x1F"
                                         "sub";
    struct Case {
        std::string path;
        std::string expected;  // the answer's JSON
    };
    // Inside an archive the parent just loses its last path part: docs/2024 gives docs, and docs
    // gives the root, whose path keeps the separator. Leaving an archive also returns select,
    // which names the item just left: a file path when the parent is a local folder, an entry id
    // when it is a folder of the outer archive. A path with no separator has no parent.
    const Case cases[] = {
        {archive + "\x1F"
                   "docs/2024",
         R"({"location":{"provider":"archive","path":")" + archive + R"(\u001fdocs","display":"pack.zip/docs"}})"},
        {archive + "\x1F"
                   "docs",
         R"({"location":{"provider":"archive","path":")" + archive + R"(\u001f","display":"pack.zip"}})"},
        {archive + "\x1F",
         R"({"location":{"provider":"local","path":"/srv/data","display":"/srv/data"},"select":")" + archive + R"("})"},
        {nested, R"({"location":{"provider":"archive","path":")" + archive +
                     R"(\u001fsub","display":"pack.zip/sub"},"select":")" +
                     archive::archive_entry_id(parent_of_nested, "sub/inner.zip") + R"("})"},
        {archive, "null"},
    };
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    for (const auto& c : cases) {
        const json::Value answer = call(tool, "archive_parent_location",
                                        json::Value{{"location", location("archive", c.path, "x")}});
        EXPECT_EQ(answer["resolve"], json::parse(c.expected).value()) << json::to_compact(answer);
    }
    // A location of another provider is answered with null, unlike the listing command, which
    // rejects it.
    const json::Value local = call(tool, "archive_parent_location",
                                   json::Value{{"location", location("local", "/srv", "srv")}});
    EXPECT_EQ(json::to_compact(local["resolve"]), "null");
}

// Opening an entry writes it to a folder of its own below the session folder. The refusals after
// that are for requests that name nothing openable.
TEST_F(ArchiveInvoke, OpensAnEntryFromTheSessionFolder) {
    const fs::path zip = root() / "pack.zip";
    test_support::write_file(zip, test_support::build_zip({{.name = "docs/", .external_attributes = 040755u << 16},
                                                           {.name = "Link.LNK", .data = "x"}}));
    const fs::path tar = root() / "notes.tar";
    test_support::write_file(tar, test_support::build_tar({{.name = "notes.txt", .data = "hello"}}));

    // No desktop application is known here, so the opener refuses once the file is made.
    RunningInvoke tool(root(), {"XDG_DATA_DIRS=" + (root() / "none").string(),
                                "XDG_DATA_HOME=" + (root() / "data").string(), "HOME=" + root().string()});
    ASSERT_TRUE(tool.started());
    // Asked for twice below, because the session folder has to stay the same for as long as the
    // tool runs.
    const json::Value temp_root = call(tool, "archive_temp_root", json::Value::object());
    EXPECT_EQ(call(tool, "archive_temp_root", json::Value::object())["resolve"], temp_root["resolve"]);
    const std::string session = temp_root["resolve"].get<std::string>();
    EXPECT_TRUE(session.find("/archive-temp/session-") != std::string::npos) << session;

    const json::Value opened = call(tool, "open_archive_entry",
                                    json::Value{{"archivePath", tar.native() + "\x1F"}, {"entry", "notes.txt"}});
    // The rejection is expected, and its location is the way to learn where the entry was written.
    // The file is still there afterwards with the entry's content.
    ASSERT_TRUE(opened.contains("reject")) << json::to_compact(opened);
    const std::string file = opened["reject"]["location"].get<std::string>();
    ASSERT_TRUE(file.starts_with(session + "/entry-")) << json::to_compact(opened);
    EXPECT_EQ(test_support::read_file(file), "hello");

    struct Case {
        std::string archive_path, entry, message;
    };
    // A lone slash counts as no selection. The folder is found as docs although the archive stores
    // it as docs/. The last two cases ask for the same entry, so the missing separator alone
    // accounts for the different message.
    const Case cases[] = {
        {zip.native() + "\x1F", "/", "No archive entry was selected."},
        {zip.native() + "\x1F", "Link.LNK", "Shortcuts inside archives must be extracted before they can be opened."},
        {zip.native() + "\x1F", "docs", "Folders inside archives cannot be opened directly."},
        {zip.native(), "docs", "The archive location is missing its inner path separator."},
    };
    for (const auto& c : cases) {
        const json::Value refused = call(tool, "open_archive_entry",
                                         json::Value{{"archivePath", c.archive_path}, {"entry", c.entry}});
        EXPECT_EQ(refused["reject"]["message"], c.message) << json::to_compact(refused);
    }
}

// The scan counts files, folders and bytes for a compress request, and rejects a selection that
// holds no files to store.
TEST_F(ArchiveInvoke, ScansWhatACompressWouldStore) {
    std::string deep = "tree";
    // With tree at depth 0, the 65 nested folders reach depth 65, one past the last depth that is
    // counted.
    for (int i = 0; i < 65; ++i) deep += "/d";
    test_support::write_file(root() / deep / "below.txt", "not counted");
    test_support::write_file(root() / "tree/a.txt", "12345");
    test_support::write_file(root() / "only-thumbs/Thumbs.db", "x");
    fs::create_directories(root() / "empty");
    // Points at a folder that does hold files, so following the link would show up as counts above
    // zero.
    fs::create_symlink(root() / "tree", root() / "lone-link");
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    // Returns the answer as raw text, so the comparisons below also fix the order of the keys.
    // Without an answer it returns an empty string.
    const auto scan = [&](std::vector<std::string> paths) {
        tool.send(json::to_compact(json::Value{{"command", "scan_compress_paths"}, {"args", {{"paths", paths}}}}));
        const auto answer = tool.line_where(is_answer);
        return answer.value_or("");
    };
    // 65 folders down to depth 64; the file at depth 66 is below the limit.
    EXPECT_EQ(scan({(root() / "tree").string()}), R"({"resolve":{"files":1,"folders":65,"bytes":5}})");
    // A link selected by itself is not followed, yet it is not rejected as an empty folder would
    // be.
    EXPECT_EQ(scan({(root() / "lone-link").string()}), R"({"resolve":{"files":0,"folders":0,"bytes":0}})");
    // A folder that holds just Thumbs.db gets the same answer as an empty one, so that file does
    // not count as content.
    for (const auto* folder : {"empty", "only-thumbs"})
        EXPECT_EQ(json::parse(scan({(root() / folder).string()})).value()["reject"]["message"],
                  "Folders without files cannot be compressed; select at least one file.")
            << folder;
    EXPECT_EQ(json::parse(scan({})).value()["reject"]["message"], "Select at least one file or folder to compress.");
}

}  // namespace
}  // namespace tervane::desktop
