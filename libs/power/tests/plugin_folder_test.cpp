/*
 * Checks how plugin folders are found and how a plugin's entry text becomes a real file. The tests
 * build small trees of manifests, scripts and links in a temporary folder, then call
 * resolve_plugin_entry on one folder or scan_plugins on the whole tree. Resolving must end inside
 * the plugin's own folder once links are followed. Scanning must not stop at a bad plugin: it is
 * listed as invalid with its error, next to the good ones.
 */
#include <gtest/gtest.h>

#include "tervane/core/json_codec.hpp"
#include "tervane/power/plugin_folder.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using test_support::write_file;

class PluginFolderTest : public ::testing::Test {
protected:
    test_support::TempDir dir{"tervane-plugins"};
    // The fixture only names this folder. It comes into being with the first call to plugin(), and
    // the test for a missing folder relies on that.
    fs::path plugins() const { return dir / "plugins"; }

    // Writes the manifest text as given, without checking it, so a test can also plant broken
    // JSON.
    fs::path plugin(const std::string& folder, const std::string& manifest) {
        const fs::path at = plugins() / folder;
        fs::create_directories(at);
        write_file(at / "plugin.json", manifest);
        return at;
    }
    // The id and entry go into the JSON unescaped, so they must not contain quotes or backslashes.
    static std::string action_manifest(const std::string& id, const std::string& entry) {
        return R"({"id":")" + id + R"(","name":"N","actions":[{"id":"act","name":"A","runtime":"sh","entry":")" +
               entry + R"("}]})";
    }
    std::string resolve_error(const fs::path& folder, std::string_view entry) {
        auto resolved = resolve_plugin_entry(folder, entry);
        return resolved ? "<ok>" : resolved.error().message;
    }
};

TEST_F(PluginFolderTest, EntriesResolveOnlyToFilesInsideTheFolder) {
    const fs::path folder = plugin("p", "{}");
    write_file(folder / "sub" / "run.sh", "echo");
    write_file(dir / "outside.sh", "echo");
    fs::create_symlink(dir / "outside.sh", folder / "out.sh");
    fs::create_symlink(folder / "sub" / "run.sh", folder / "in.sh");
    struct Case {
        std::string_view entry, outcome;
    };
    // Links are judged by their target: in.sh stays inside and passes, out.sh leaves and fails.
    // Nothing exists at the place "../outside.sh" points to, so its message shows that ".." is
    // refused before the file is looked up. An absolute path fails with the other message, as an
    // escape.
    const Case cases[] = {
        {"sub/run.sh", "<ok>"},
        {"sub\\run.sh", "<ok>"},
        {"./sub/./run.sh", "<ok>"},
        {"in.sh", "<ok>"},
        {"out.sh", "Plugin entry escapes the plugin folder."},
        {"/usr/bin/env", "Plugin entry escapes the plugin folder."},
        {"../outside.sh", "Plugin entry must stay inside the plugin folder."},
        {"sub", "Plugin entry is not a file."},
        {"missing.sh", "The item or folder could not be found."},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve_error(folder, c.entry), c.outcome) << c.entry;

    auto resolved = resolve_plugin_entry(folder, "in.sh");
    ASSERT_TRUE(resolved);
    // The result is the link's target in canonical form, not the path of the link.
    EXPECT_EQ(*resolved, fs::canonical(folder / "sub" / "run.sh").string());
    auto missing = resolve_plugin_entry(folder, "missing.sh");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(missing.error().location, (folder / "missing.sh").string());
}

// The path of p-x begins with the same characters as the path of p. A plain text prefix test would
// therefore accept the link, so the comparison has to respect whole path components.
TEST_F(PluginFolderTest, AFolderNamedLikeThePluginFolderWithASuffixIsOutside) {
    const fs::path folder = plugin("p", "{}");
    write_file(plugins() / "p-x" / "run.sh", "echo");
    fs::create_symlink(plugins() / "p-x" / "run.sh", folder / "next.sh");
    EXPECT_EQ(resolve_error(folder, "next.sh"), "Plugin entry escapes the plugin folder.");
}

// A missing folder is an empty listing, not an error. The permissions are listed even when there
// are no plugins.
TEST_F(PluginFolderTest, MissingPluginsFolderListsNothing) {
    const PluginListing listing = scan_plugins(plugins());
    EXPECT_EQ(
        core::json::to_compact(listing),
        R"({"apiVersion":1,"pluginsDir":")" + plugins().string() +
            R"(","plugins":[],"permissions":["filesystem:read","filesystem:write","process:spawn","network","clipboard"]})");
}

// Upper case sorts before lower case, so "B" precedes "b". A plugin with no usable id is listed
// under its folder name, as broken, empty and elsewhere are, while noentry sorts under its
// manifest id "m". The link to runs gives a second "r", so a repeated id is no error here. A loose
// file, a folder without a manifest and one whose plugin.json is a folder are left out.
TEST_F(PluginFolderTest, ScanListsPluginFoldersSortedByIdInBytes) {
    plugin("zeta", R"({"id":"b","name":"B"})");
    plugin("alpha", R"({"id":"B","name":"Upper"})");
    plugin("broken", "{");
    plugin("empty", "{}");
    plugin("noentry", action_manifest("m", "gone.sh"));
    const fs::path ok = plugin("runs", action_manifest("r", "run.sh"));
    write_file(ok / "run.sh", "echo");
    write_file(plugins() / "loose-file", "x");
    fs::create_directories(plugins() / "no-manifest");
    fs::create_directories(plugins() / "manifest-folder" / "plugin.json");
    fs::create_directory_symlink(ok, plugins() / "linked");
    // A link to a folder outside: its code is no plugin's, however sound its manifest.
    const fs::path away = dir / "away";
    fs::create_directories(away);
    write_file(away / "plugin.json", action_manifest("away", "run.sh"));
    write_file(away / "run.sh", "echo");
    fs::create_directory_symlink(away, plugins() / "elsewhere");

    const PluginListing listing = scan_plugins(plugins());
    std::vector<std::string> ids;
    ids.reserve(listing.plugins.size());
    for (const auto& p : listing.plugins) ids.push_back(p.manifest.id + (p.valid ? "" : " ! " + p.error.value_or("")));
    const std::string unexpected_end =
        "syntax error while parsing object key - unexpected end of input; expected string literal at line 1 column 1";
    const std::vector<std::string> expected = {
        "B",
        "b",
        "broken ! invalid plugin.json: " + unexpected_end,
        "elsewhere ! Invalid plugin folder.",
        "empty ! plugin id must be 1..=80 letters, digits, '.', '_' or '-'",
        "m ! action 'act': The item or folder could not be found.",
        "r",
        "r",
    };
    EXPECT_EQ(ids, expected);

    // Index 4 is "empty" in the order above. Its id is filled in from the folder name for display,
    // but the plugin stays invalid because the manifest itself gave none. The other fields show
    // the defaults.
    const auto& empty = listing.plugins[4];
    EXPECT_EQ(core::json::to_compact(empty),
              R"({"pluginDir":")" + (plugins() / "empty").string() +
                  R"(","manifest":{"apiVersion":1,"id":"empty","name":"","version":"1.0.0","permissions":[],)"
                  R"("enabled":true,"actions":[],"previewProviders":[],"columnProviders":[],"archiveProviders":[]},)"
                  R"("valid":false,"error":"plugin id must be 1..=80 letters, digits, '.', '_' or '-'"})");
    // A plugin whose entry is missing keeps its whole manifest.
    EXPECT_EQ(listing.plugins[5].manifest.actions.size(), 1u);
}

}  // namespace
}  // namespace tervane::power
