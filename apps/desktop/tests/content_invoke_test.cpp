// The tag commands through the tervane-invoke tool: tags, an assignment and a comment survive an
// export, the deletion of what they name, and the import.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/core/json.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using tervane::test_support::write_file;

// The tool's answer lines to the requests written to its standard input.
std::vector<std::string> invoke(const fs::path& home, const std::vector<std::string>& requests) {
    // The build folder comes from the environment. Without it, the tool is looked up below the
    // current folder.
    const char* build = std::getenv("TERVANE_TEST_BINARY_DIR");
    const auto tool = fs::path(build ? build : ".") / "apps" / "desktop" / "tervane-invoke";
    std::string input;
    for (const auto& request : requests) input += request + "\n";
    // A pipe opened for reading carries only the tool's output, so the requests go to a file that
    // the shell feeds to its input, one JSON document to a line.
    write_file(home / "requests.jsonl", input);
    // TERVANE_HOME points into the test's own folder, so the run works on a fresh store and not on
    // that of the user running the tests.
    const std::string command = "TERVANE_DISABLE_TRASH_AUTOPURGE=1 TERVANE_HOME='" + (home / "home").string() + "' '" +
                                tool.string() + "' < '" + (home / "requests.jsonl").string() + "'";
    std::vector<std::string> lines;
    // If the shell cannot be started the list stays empty, and the callers' check on the number of
    // lines fails.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return lines;
    std::string text;
    char buffer[4096];
    while (const auto n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    ::pclose(pipe);
    // Only text ended by a newline counts as an answer; a last piece without one is not returned.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// A rejected request is reported with its whole line, but the test goes on with a null value in
// place of the answer.
json::Value resolved(const std::string& line) {
    auto answer = json::parse(line).value();
    EXPECT_TRUE(answer.contains("resolve")) << line;
    return answer["resolve"];
}

TEST(ContentInvoke, ExportDeleteImportBringsTagsAssignmentsAndCommentsBack) {
    tervane::test_support::TempDir dir{"tervane-content-invoke"};
    const auto file = (dir.path() / "report.txt").string();
    write_file(file, "x");
    // Dumping the array escapes the path, so the text can be spliced into the requests below as
    // valid JSON.
    const auto paths = json::Value::array({file}).dump();
    // The requests run in this order against one store, and each builds on the last: the export
    // has to come before the removals, and the lookup between them and the import proves that the
    // store was empty of assignments. The null path makes the import read the file that the export
    // wrote.
    const auto lines = invoke(
        dir.path(),
        {
            R"({"command":"set_tags","args":{"paths":)" + paths + R"(,"addTagIds":["red","blue"],"removeTagIds":[]}})",
            R"({"command":"set_comments","args":{"paths":)" + paths + R"(,"comments":" quarterly "}})",
            R"({"command":"export_tags","args":{}})",
            R"({"command":"delete_tag","args":{"id":"red"}})",
            R"({"command":"set_tags","args":{"paths":)" + paths + R"(,"addTagIds":[],"removeTagIds":["blue"]}})",
            R"({"command":"set_comments","args":{"paths":)" + paths + R"(,"comments":""}})",
            R"({"command":"get_tags_for_paths","args":{"paths":)" + paths + R"(}})",
            R"({"command":"import_tags","args":{"path":null}})",
            R"({"command":"get_tags_for_paths","args":{"paths":)" + paths + R"(}})",
            R"({"command":"list_tags"})",
        });
    ASSERT_EQ(lines.size(), 10u);
    // Updates are counted by assignment: one path with two tags gives 2.
    EXPECT_EQ(resolved(lines[0]),
              json::parse(R"({"updated":2,"portableWritten":0,"portableSkipped":0,"canUndo":true})").value());
    EXPECT_EQ(resolved(lines[1]), 1);
    const auto config = dir.path() / "home" / "config";
    // No tag has been created here, so the 7 tags are those a new store starts with. Both
    // assignments and the one comment go along.
    EXPECT_EQ(resolved(lines[2]), json::parse(R"({"path":")" + (config / "tags-export.json").string() +
                                              R"(","tags":7,"assignments":2,"comments":1,"skipped":0})")
                                      .value());
    EXPECT_TRUE(resolved(lines[3]).is_null());
    // Deleting red took its assignment with it, and blue was removed by name. A path without tags
    // gets no entry, so the whole object is empty.
    EXPECT_EQ(resolved(lines[6]), json::Value::object()) << "nothing left before the import";
    EXPECT_EQ(resolved(lines[7])["assignments"], 2);
    const auto tags = resolved(lines[8])[file];
    ASSERT_EQ(tags.size(), 2u) << lines[8];
    // Blue comes before Red because the list goes by name, not by the order in which the tags were
    // added.
    EXPECT_EQ(tags[0]["id"], "blue");
    EXPECT_EQ(tags[1]["id"], "red");
    // Red had been deleted, and the import brings it back as a built-in tag, not as one the user
    // made.
    EXPECT_EQ(tags[1]["builtin"], true);
    EXPECT_EQ(resolved(lines[9]).size(), 7u);

    // No request in this run reads comments back, so the table is read directly. The tool has
    // ended by now, since closing the pipe waits for it. The blanks around the comment were
    // trimmed when it was set.
    auto db = core::sqlite::Database::open(config / "content.db").value();
    EXPECT_EQ(db.query_text("SELECT comments FROM file_properties WHERE path = ?1", file).value(), "quarterly");
}

TEST(ContentInvoke, ExtractMetadataAnswersFilesByTheirPathTextAndLeavesFoldersOut) {
    tervane::test_support::TempDir dir{"tervane-metadata-invoke"};
    const auto file = (dir.path() / "notes.txt").string();
    write_file(file, "plain");
    // The file is given twice with its folder in between. The answer is keyed by path, so the
    // duplicates share one entry and the folder has none.
    const auto paths = json::Value::array({file, dir.path().string(), file}).dump();
    const auto lines = invoke(
        dir.path(), {
                        R"({"command":"extract_metadata","args":{"paths":)" + paths + R"(,"forceRefresh":null}})",
                        R"({"command":"extract_metadata","args":{"paths":[],"forceRefresh":true}})",
                        R"({"command":"extract_metadata","args":{"forceRefresh":true}})",
                    });
    ASSERT_EQ(lines.size(), 3u);
    const auto answer = resolved(lines[0]);
    ASSERT_EQ(answer.size(), 1u) << lines[0];
    EXPECT_EQ(answer[file]["encoding"], "UTF-8");
    EXPECT_EQ(answer[file]["kindLabel"], "Text Document");
    // An empty list is a valid request with an empty answer, unlike a list that is not given at
    // all.
    EXPECT_EQ(resolved(lines[1]), json::Value::object());
    EXPECT_FALSE(json::parse(lines[2]).value().contains("resolve")) << "paths are required";

    auto db = core::sqlite::Database::open(dir.path() / "home" / "config" / "content.db").value();
    // In SQLite quote() shows the stored type: the integer 5 reads as 5, while a text value would
    // read as '5' with its quotes. The file's content, "plain", is 5 bytes long.
    EXPECT_EQ(db.query_text("SELECT quote(size) FROM metadata_cache WHERE path_key = ?1", file).value(), "5");
}

}  // namespace
}  // namespace tervane::desktop
