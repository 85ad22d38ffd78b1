// Plugins through tervane-invoke: the sample plugins installed and run with Node.js, the
// manifest switch written byte for byte, removals that stay inside the plugins folder, and the
// refusals of every command.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::answered_call;
using testing::read_file;
using testing::RunningInvoke;
using testing::write_file;
using Strings = std::vector<std::string>;

class PluginsInvoke : public testing::StoreTest {
protected:
    fs::path plugins() const { return root() / "config" / "plugins"; }
    fs::path work() const { return root() / "work"; }
    std::string file(const std::string& name, const std::string& content) const {
        write_file(work() / name, content);
        return (work() / name).string();
    }
    // Returns the answer line as the tool printed it, so comparisons also cover the order of keys
    // and the spacing. A missing answer becomes a text that no expected line equals.
    static std::string raw_call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        tool.send(json::to_compact(json::Value{{"command", command}, {"args", args}}));
        return tool.line_where(testing::is_answer).value_or("<no answer>");
    }
    // Builds the full refusal line, so rejection("NOT_FOUND", "Gone.") gives
    // {"reject":{"code":"NOT_FOUND","message":"Gone.","retryable":false}}. Nothing is escaped, so
    // a message must not contain quotes or backslashes.
    static std::string rejection(std::string_view code, std::string_view message) {
        return R"({"reject":{"code":")" + std::string(code) + R"(","message":")" + std::string(message) +
               R"(","retryable":false}})";
    }
    // The order is fixed and the test below relies on it: 0 and 1 are the script and manifest of
    // sample.hello, 2 and 3 the manifest and script of sample.notes-preview. last_write_time
    // throws for a missing file, so all four must exist.
    std::vector<fs::file_time_type> sample_times() const {
        std::vector<fs::file_time_type> times;
        for (const char* name : {"sample.hello/action.mjs", "sample.hello/plugin.json",
                                 "sample.notes-preview/plugin.json", "sample.notes-preview/preview.mjs"})
            times.push_back(fs::last_write_time(plugins() / name));
        return times;
    }
};

TEST_F(PluginsInvoke, SamplesInstallOnceAndRunWithNode) {
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    // Compared as raw text, which pins the order of the keys and of the permissions as well as the
    // empty list before anything is installed.
    EXPECT_EQ(raw_call(tool, "list_plugins", json::Value::object()),
              R"({"resolve":{"apiVersion":1,"pluginsDir":")" + plugins().string() +
                  R"(","plugins":[],"permissions":["filesystem:read","filesystem:write","process:spawn","network",)"
                  R"("clipboard"]}})");

    const json::Value installed = answered_call(tool, "install_sample_plugins", json::Value::object())["resolve"];
    ASSERT_EQ(installed.size(), 2u);
    EXPECT_EQ(installed[0]["manifest"]["id"], "sample.hello");
    EXPECT_EQ(installed[1]["manifest"]["id"], "sample.notes-preview");
    for (const auto& plugin : installed) EXPECT_EQ(plugin["valid"], true) << json::to_compact(plugin);
    EXPECT_TRUE(
        read_file(plugins() / "sample.hello/action.mjs").starts_with("// Sample Tervane plugin action (API v1).\n"));

    // A second install writes nothing; a deleted file comes back alone; a switched-off sample stays off.
    const auto times = sample_times();
    // The second reply must equal the first in full, and the unchanged times show that the files
    // were not written again.
    EXPECT_EQ(answered_call(tool, "install_sample_plugins", json::Value::object())["resolve"], installed);
    EXPECT_EQ(sample_times(), times);
    // The two samples are disturbed in different ways, one by a lost script and one by its switch,
    // so that one further install has to deal with both.
    fs::remove(plugins() / "sample.notes-preview/preview.mjs");
    EXPECT_EQ(answered_call(tool, "set_plugin_enabled",
                            {{"pluginId", "sample.hello"}, {"enabled", false}})["resolve"]["manifest"]["enabled"],
              false);
    const auto again = answered_call(tool, "install_sample_plugins", json::Value::object())["resolve"];
    EXPECT_EQ(again[0]["manifest"]["enabled"], false);
    const auto after = sample_times();
    // Only entries 0 and 2 are compared. Entry 1 changed when the switch rewrote the manifest of
    // sample.hello, and entry 3 is the script that was just put back.
    EXPECT_EQ(after[0], times[0]);
    EXPECT_EQ(after[2], times[2]);
    EXPECT_TRUE(fs::exists(plugins() / "sample.notes-preview/preview.mjs"));

    // The space in the second name shows that a path reaches the plugin whole, and its content is
    // four bytes long for the check on "bytes" below.
    const std::string a = file("a.txt", "hello"), b = file("b c.txt", "four");
    // The selection is empty here too, yet the answer speaks of the disabled plugin: that check
    // comes first. The same call after enabling gets the complaint about the selection.
    EXPECT_EQ(raw_call(tool, "run_plugin_action",
                       {{"pluginId", "sample.hello"}, {"actionId", "echo-info"}, {"paths", Strings{}}}),
              rejection("INVALID_INPUT", "This plugin is disabled."));
    answered_call(tool, "set_plugin_enabled", {{"pluginId", "sample.hello"}, {"enabled", true}});
    EXPECT_EQ(raw_call(tool, "run_plugin_action",
                       {{"pluginId", "sample.hello"}, {"actionId", "echo-info"}, {"paths", Strings{}}}),
              rejection("INVALID_INPUT", "Select at least one item before running a plugin."));

    const json::Value ran = answered_call(
        tool, "run_plugin_action",
        {{"pluginId", "sample.hello"}, {"actionId", "echo-info"}, {"paths", {a, b}}})["resolve"];
    EXPECT_EQ(ran["pluginId"], "sample.hello");
    EXPECT_EQ(ran["actionName"], "Sample: Echo File Info");
    // The action is launched once for each path, and the results keep the order of the selection.
    EXPECT_EQ(ran["launched"], 2);
    ASSERT_EQ(ran["results"].size(), 2u);
    EXPECT_EQ(ran["results"][0]["path"], a);
    EXPECT_EQ(ran["results"][1]["path"], b);
    EXPECT_EQ(ran["results"][1]["success"], true) << json::to_compact(ran);
    EXPECT_EQ(ran["results"][1]["exitCode"], 0);
    // The script's output is itself JSON. It is parsed before the comparison, so the order in
    // which the script prints its keys does not matter.
    EXPECT_EQ(json::parse(ran["results"][1]["stdout"].get<std::string>()).value(),
              (json::Value{{"plugin", "sample.hello"},
                           {"permissions", Strings{"filesystem:read"}},
                           {"name", "b c.txt"},
                           {"kind", "file"},
                           {"bytes", 4}}));

    // Mixes both kinds of line ending and has no final one: still three lines, and the preview
    // comes back with plain newlines only.
    const std::string note = file("n.tervanenote", "one\r\ntwo\nthree");
    const json::Value previewed = answered_call(tool, "run_plugin_provider",
                                                {{"pluginId", "sample.notes-preview"},
                                                 {"kind", "preview"},
                                                 {"providerId", "notes"},
                                                 {"paths", {note, note, a}}})["resolve"];
    const auto lines = previewed["output"].get<std::string>();
    // Three paths were given and the output has two line breaks. The text up to the first break is
    // the record for the first note.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    EXPECT_EQ(
        json::parse(lines.substr(0, lines.find('\n'))).value(),
        (json::Value{
            {"type", "tervanenote"}, {"fileName", "n.tervanenote"}, {"lineCount", 3}, {"preview", "one\ntwo\nthree"}}));
    // The invocation in the reply is the one for the last path, not the first.
    EXPECT_EQ(previewed["invocation"]["path"], a);
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(PluginsInvoke, EnablingRewritesTheManifestInByteOrder) {
    fs::create_directories(plugins() / "p");
    // The manifest has unsorted keys on several levels, a key of its own called "zeta", and a
    // string where "enabled" should be a boolean. The switch replaces that string with true.
    write_file(plugins() / "p" / "plugin.json",
               R"({"name":"P","id":"p","enabled":"no","zeta":{"b":1,"a":[1,{"y":2,"x":[]}],"e":{}}})");
    write_file(plugins() / "bad" / "plugin.json", R"({"id":"bad","name":"  "})");
    write_file(plugins() / "arr" / "plugin.json", "[1]");
    fs::create_directories(plugins() / "empty");
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());

    EXPECT_EQ(answered_call(tool, "set_plugin_enabled", {{"pluginId", "p"}, {"enabled", true}})["resolve"]["valid"],
              true);
    // The keys are sorted on every level and indented by two spaces, while the array keeps its
    // order. Empty containers stay on one line, "zeta" survives, and the file ends without a
    // newline.
    EXPECT_EQ(read_file(plugins() / "p" / "plugin.json"),
              "{\n  \"enabled\": true,\n  \"id\": \"p\",\n  \"name\": \"P\",\n  \"zeta\": {\n    \"a\": [\n      1,\n"
              "      {\n        \"x\": [],\n        \"y\": 2\n      }\n    ],\n    \"b\": 1,\n    \"e\": {}\n  }\n}");

    // The name is only blanks, so the manifest is refused, but the switch has been written by
    // then: the file read below holds "enabled": false.
    EXPECT_EQ(raw_call(tool, "set_plugin_enabled", {{"pluginId", "bad"}, {"enabled", false}}),
              rejection("INVALID_INPUT", "plugin name must be 1..=120 characters"));
    EXPECT_EQ(read_file(plugins() / "bad" / "plugin.json"),
              "{\n  \"enabled\": false,\n  \"id\": \"bad\",\n  \"name\": \"  \"\n}");
    // There is no object to put the switch into, so this refusal comes before any write and the
    // file keeps its exact bytes.
    EXPECT_EQ(raw_call(tool, "set_plugin_enabled", {{"pluginId", "arr"}, {"enabled", false}}),
              rejection("INVALID_INPUT", "plugin.json must be an object."));
    EXPECT_EQ(read_file(plugins() / "arr" / "plugin.json"), "[1]");
    // The folder exists but has no manifest. The error names the path that was looked for, and no
    // file is created there.
    const json::Value missing = answered_call(tool, "set_plugin_enabled", {{"pluginId", "empty"}, {"enabled", true}});
    EXPECT_EQ(missing["reject"]["code"], "NOT_FOUND");
    EXPECT_EQ(missing["reject"]["location"], (plugins() / "empty" / "plugin.json").string());
    EXPECT_FALSE(fs::exists(plugins() / "empty" / "plugin.json"));
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(PluginsInvoke, RemovalStaysInsideThePluginsFolder) {
    write_file(plugins() / "p" / "plugin.json", R"({"id":"p","name":"P"})");
    write_file(root() / "outside" / "keep.txt", "keep");
    // One link stands in the place of a plugin, the other lies inside a real plugin. Following
    // either during a removal would delete keep.txt.
    fs::create_directory_symlink(root() / "outside", plugins() / "linked");
    fs::create_directory_symlink(root() / "outside", plugins() / "p" / "inner-link");
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    struct Case {
        std::string id, answer;
    };
    // The refusals come from different checks. "a/b" fails as an id, while ".", ".." and "linked"
    // get as far as the folder check, and "gone" passes both but does not exist. Only "p" is
    // removed.
    const Case cases[] = {
        {".", rejection("INVALID_INPUT", "Invalid plugin folder.")},
        {"..", rejection("INVALID_INPUT", "Invalid plugin folder.")},
        {"linked", rejection("INVALID_INPUT", "Invalid plugin folder.")},
        {"gone", rejection("NOT_FOUND", "That plugin is not installed.")},
        {"a/b", rejection("INVALID_INPUT", "Invalid plugin id.")},
        {"p", R"({"resolve":null})"},
    };
    for (const auto& c : cases) EXPECT_EQ(raw_call(tool, "remove_plugin", {{"pluginId", c.id}}), c.answer) << c.id;
    // The plugin goes together with the link inside it, and the file behind that link is still
    // there.
    EXPECT_FALSE(fs::exists(plugins() / "p"));
    EXPECT_EQ(read_file(root() / "outside" / "keep.txt"), "keep");
    // Had "." been accepted as a plugin, the plugins folder itself would have gone.
    EXPECT_TRUE(fs::exists(plugins()));
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(PluginsInvoke, RefusalsOfTheRunCommands) {
    // The folder is "p" but the manifest says "manifest-id", so the replies can show which of the
    // two names is used where.
    write_file(plugins() / "p" / "plugin.json",
               R"({"id":"manifest-id","name":"P","actions":[{"id":"a","name":"A","runtime":"sh","entry":"a.sh"}],)"
               R"("previewProviders":[{"id":"v","runtime":"sh","entry":"a.sh","extensions":[".x"]}]})");
    // The shell's printf turns the escapes into line breaks, so the script prints "out", two
    // spaces and two newlines.
    write_file(plugins() / "p" / "a.sh", "printf 'out  \\n\\n'\n");
    // The refusal expected below names column 10: in {"id":null} the value starts at column 7 and
    // its last letter is the tenth character.
    write_file(plugins() / "broken" / "plugin.json", "{\"id\":null}");
    // A sound plugin in a folder elsewhere, reached through a link in the plugins folder.
    write_file(root() / "away" / "plugin.json",
               R"({"id":"away","name":"W","actions":[{"id":"a","name":"A","runtime":"sh","entry":"a.sh"}]})");
    write_file(root() / "away" / "a.sh", "touch ran\n");
    fs::create_directory_symlink(root() / "away", plugins() / "away");
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    const std::string x = file("x.txt", "x");
    // Made of letters that are fine in an id, so the length of 81 is the only reason left to
    // refuse it.
    const std::string long_id(81, 'a');
    struct Case {
        std::string command;
        json::Value args;
        std::string answer;
    };
    // Each row differs from a working call in one point. A list of 257 paths is one above the
    // limit of 256, and "Preview" with a capital is not taken for "preview". The id "v" exists
    // only as a preview provider, so asking for it as a column or archive provider finds nothing.
    // The linked plugin is refused in the same words for actions and for providers.
    const std::vector<Case> cases = {
        {"run_plugin_action",
         {{"pluginId", "a b"}, {"actionId", "a"}, {"paths", {x}}},
         rejection("INVALID_INPUT", "Invalid plugin id.")},
        {"run_plugin_action",
         {{"pluginId", long_id}, {"actionId", "a"}, {"paths", {x}}},
         rejection("INVALID_INPUT", "Invalid plugin id.")},
        {"set_plugin_enabled",
         {{"pluginId", ".."}, {"enabled", true}},
         rejection("INVALID_INPUT", "Invalid plugin id.")},
        {"run_plugin_action",
         {{"pluginId", "broken"}, {"actionId", "a"}, {"paths", {x}}},
         rejection("INVALID_INPUT", "invalid plugin.json: invalid type: null, expected a string at line 1 column 10")},
        {"run_plugin_action",
         {{"pluginId", "away"}, {"actionId", "a"}, {"paths", {x}}},
         rejection("INVALID_INPUT", "Invalid plugin folder.")},
        {"run_plugin_provider",
         {{"pluginId", "away"}, {"kind", "preview"}, {"providerId", "v"}, {"paths", {x}}},
         rejection("INVALID_INPUT", "Invalid plugin folder.")},
        {"run_plugin_action",
         {{"pluginId", "p"}, {"actionId", "nope"}, {"paths", {x}}},
         rejection("NOT_FOUND", "That plugin action could not be found.")},
        {"run_plugin_action",
         {{"pluginId", "p"}, {"actionId", "a"}, {"paths", Strings(257, x)}},
         rejection("INVALID_INPUT", "Plugins can run on at most 256 items at a time.")},
        {"run_plugin_provider",
         {{"pluginId", "p"}, {"kind", "Preview"}, {"providerId", "v"}, {"paths", {x}}},
         rejection("INVALID_INPUT", "Provider kind must be preview, column or archive.")},
        {"run_plugin_provider",
         {{"pluginId", "p"}, {"kind", "column"}, {"providerId", "v"}, {"paths", {x}}},
         rejection("NOT_FOUND", "That column provider was not found.")},
        {"run_plugin_provider",
         {{"pluginId", "p"}, {"kind", "archive"}, {"providerId", "v"}, {"paths", {x}}},
         rejection("NOT_FOUND", "That archive provider was not found.")},
    };
    // All the rows go through one running tool, so a refusal must also leave it able to answer the
    // next call. The arguments are printed to tell which row failed.
    for (const auto& c : cases) EXPECT_EQ(raw_call(tool, c.command, c.args), c.answer) << json::to_compact(c.args);

    // Addressed by its folder, reported by its manifest id; the output loses its trailing blanks.
    const json::Value ran = answered_call(
        tool, "run_plugin_provider", {{"pluginId", "p"}, {"kind", "preview"}, {"providerId", "v"}, {"paths", {x}}});
    EXPECT_EQ(ran["resolve"]["pluginId"], "manifest-id");
    EXPECT_EQ(ran["resolve"]["output"], "out");
    // Only "output" is trimmed; the invocation keeps the script's stdout exactly as it was
    // printed.
    EXPECT_EQ(ran["resolve"]["invocation"]["stdout"], "out  \n\n");
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
