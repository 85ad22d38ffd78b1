// The Trash through tervane-invoke, in a Trash of the test's own: jobs that move items there and
// back and remove entries for good, the listing command, and the purge command with its days.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "invoke_jobs.hpp"
#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/ops/operation_json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::payload_text;
using testing::RunningInvoke;

// Sends Trash commands to a running tool as lines of JSON and compares its answers with the files
// on disk. call() sends one command and waits for its answer; run() builds on it to start a job
// and follow it to its end, and listing() reads the entries back. Tool and tests meet in the Trash
// folder below the test's root, which some tests also fill by hand. Entry ids come from a listing,
// so a test must list before it can restore or delete.
class TrashInvoke : public testing::StoreTest {
protected:
    // The Trash lies in the folder "Trash" below XDG_DATA_HOME, so this path and environment()
    // must change together.
    fs::path trash() const { return root() / "data" / "Trash"; }
    std::vector<std::string> environment() const { return {"XDG_DATA_HOME=" + (root() / "data").string()}; }

    // The args are pasted in as JSON text without escaping, so callers pass a complete object.
    json::Value call(RunningInvoke& tool, const std::string& command, const std::string& args = "{}") {
        tool.send(R"({"command":")" + command + R"(","args":)" + args + "}");
        const auto answer = tool.line_where(is_answer);
        // An EXPECT and not an ASSERT, because a fatal assertion can only be used in a function
        // that returns void. Without an answer the caller gets a null value.
        EXPECT_TRUE(answer) << joined(tool.seen);
        return answer ? json::parse(*answer).value() : json::Value();
    }

    // Runs the job to its end, answering each prompt with the next answer.
    ops::OperationJob run(RunningInvoke& tool, const std::string& kind, const std::vector<std::string>& sources,
                          const std::vector<std::string>& answers = {}) {
        // The text stays open after the sources. The "]}}" added below closes the list, the
        // request and the args, and call() closes the command itself.
        std::string request = R"({"kind":")" + kind + R"(","sources":[)";
        for (std::size_t i = 0; i < sources.size(); ++i)
            request += (i ? "," : "") + json::quote_json_string(sources[i]);
        const json::Value started = call(tool, "start_operation", R"({"request":)" + request + "]}}");
        // A rejected start has no job id to follow. The failure is recorded with the whole answer,
        // and the caller gets a default job.
        if (!started.contains("resolve")) {
            ADD_FAILURE() << json::to_compact(started);
            return {};
        }
        return testing::run_job_to_end(tool, started["resolve"]["id"], answers);
    }

    json::Value listing(RunningInvoke& tool) { return call(tool, "list_trash")["resolve"]; }
};

TEST_F(TrashInvoke, ItemsGoToTheTrashAndComeBack) {
    const fs::path docs = root() / "docs";
    testing::write_file(docs / "a.txt", "first");
    testing::write_file(docs / "F" / "x", "x");
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());

    const auto trashed = run(tool, "trash", {(docs / "a.txt").string(), (docs / "F").string()});
    EXPECT_EQ(trashed.status, ops::JobStatus::completed) << ops::serialize_operation_job(trashed);
    EXPECT_TRUE(trashed.undoable);
    EXPECT_FALSE(fs::exists(docs / "a.txt"));
    json::Value entries = listing(tool);
    ASSERT_EQ(entries.size(), 2u) << json::to_compact(entries);
    std::string file_id, folder_id;
    // The order of the listing is not assumed: the kind decides which id is kept, and the entry's
    // name gives the path it must have come from.
    for (const auto& entry : entries) {
        EXPECT_FALSE(entry.contains("error"));
        (entry["kind"] == "folder" ? folder_id : file_id) = entry["id"];
        EXPECT_EQ(entry["originalPath"], (docs / entry["name"].get<std::string>()).string());
    }

    // A new a.txt took the name: keep both puts the entry beside it.
    testing::write_file(docs / "a.txt", "second");
    // The name is taken, so the job prompts once and gets "keepBoth". The newer a.txt keeps its
    // content and the entry comes back as "a (1).txt".
    const auto restored = run(tool, "restore", {file_id}, {"keepBoth"});
    EXPECT_EQ(restored.status, ops::JobStatus::completed) << ops::serialize_operation_job(restored);
    EXPECT_EQ(testing::read_file(docs / "a.txt"), "second");
    EXPECT_EQ(testing::read_file(docs / "a (1).txt"), "first");

    const auto deleted = run(tool, "deleteFromTrash", {folder_id});
    EXPECT_EQ(deleted.status, ops::JobStatus::completed);
    // The file's entry left with the restore and the folder's with the deletion, so both the
    // listing and the files folder are empty now.
    EXPECT_EQ(listing(tool).size(), 0u);
    EXPECT_TRUE(fs::is_empty(trash() / "files"));

    // The file was restored above, so its id is stale. The refusal comes at the start and not from
    // a job, hence call() and not run().
    const auto gone = call(tool, "start_operation",
                           R"({"request":{"kind":"restore","sources":[)" + json::quote_json_string(file_id) + "]}}");
    EXPECT_EQ(gone["reject"]["message"], "The Trash item no longer exists.");
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(TrashInvoke, ThePurgeCommandTakesItsDaysOrTheSetting) {
    // Entries of the year 2000: older than any number of days the tests give.
    for (const std::string name : {"old-1", "old-2"}) {
        // An entry made by hand is a pair: the .trashinfo file with the old path and the date, and
        // the item under files with the same name.
        testing::write_file(trash() / "info" / (name + ".trashinfo"),
                            "[Trash Info]\nPath=/nowhere/" + name + "\nDeletionDate=2000-01-01T00:00:00\n");
        testing::write_file(trash() / "files" / name, "x");
    }
    testing::write_file(root() / "recent.txt", "r");
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());
    EXPECT_EQ(run(tool, "trash", {(root() / "recent.txt").string()}).status, ops::JobStatus::completed);

    // Zero days purges nothing, rather than everything: the two old entries and the one trashed
    // just now are all still listed.
    EXPECT_EQ(call(tool, "run_trash_auto_purge", R"({"days":0})")["resolve"], 0);
    EXPECT_EQ(listing(tool).size(), 3u);
    // The command resolves to the number of entries removed. 3650 days is about ten years, so both
    // entries of 2000 go.
    EXPECT_EQ(call(tool, "run_trash_auto_purge", R"({"days":3650})")["resolve"], 2);
    EXPECT_EQ(listing(tool).size(), 1u) << "the entry of today stays";
    EXPECT_FALSE(fs::exists(trash() / "files" / "old-1"));

    // This entry has only its info file and no item under files, yet it is purged and counted.
    testing::write_file(trash() / "info" / "old-3.trashinfo",
                        "[Trash Info]\nPath=/nowhere/old-3\nDeletionDate=2000-01-01T00:00:00\n");
    // A null falls back to the setting. The answer is 1 because recent.txt, trashed in this test,
    // is too young.
    EXPECT_EQ(call(tool, "run_trash_auto_purge", R"({"days":null})")["resolve"], 1) << "30 days by default";
    // A negative number fails while the arguments are read, so the reject is a plain string and
    // not an object with a message.
    EXPECT_EQ(call(tool, "run_trash_auto_purge", R"({"days":-1})")["reject"],
              "invalid args `days` for command `run_trash_auto_purge`: invalid value: integer `-1`, expected u32");
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
