// Drives a copy through tervane-invoke, line by line, while it runs: the job
// meets a name conflict, waits for its answer, and app.db holds it exactly as it is published.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/ops/operation_json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;
using testing::update_in;

class OperationInvoke : public testing::StoreTest {
protected:
    // Reads the journal through a connection of its own while the tool may still be running, so it
    // sees what the tool has committed and nothing it merely holds in memory. Each row comes back
    // as its status, a space and the payload.
    std::vector<std::string> journal_rows() {
        auto db = core::sqlite::Database::open(root() / "config" / "app.db").value();
        auto select = db.prepare("SELECT status || ' ' || payload FROM operation_jobs").value();
        std::vector<std::string> rows;
        while (select.step().value()) rows.push_back(select.column_text(0));
        return rows;
    }
};

TEST_F(OperationInvoke, CopyMeetingAConflictWaitsAndItsJournalRowIsTheWrittenJob) {
    const fs::path source = root() / "work" / "a.txt", taken = root() / "work" / "dst" / "a.txt";
    testing::write_file(source, "new");
    // Four bytes against the source's three, so the destination_size of 4 checked below describes
    // the existing file and not the new one.
    testing::write_file(taken, "old!");
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());

    tool.send(R"({"command":"start_operation","args":{"request":{"kind":"copy","sources":[)" +
              json::quote_json_string(source.string()) + R"(],"destination":)" +
              json::quote_json_string(taken.parent_path().string()) + "}}}");
    const auto waiting = tool.line_where(update_in("waitingConflict"));
    ASSERT_TRUE(waiting) << joined(tool.seen);
    const auto job = testing::updated_job(*waiting).value();
    ASSERT_TRUE(job.pending_conflict);
    EXPECT_EQ(job.pending_conflict->source_path, source.string());
    EXPECT_EQ(job.pending_conflict->destination_path, taken.string());
    EXPECT_EQ(job.pending_conflict->destination_size, 4u);
    EXPECT_FALSE(job.pending_conflict->can_merge);

    // The queued job was the start's answer; nothing answers the prompt by itself.
    const auto answer = tool.line_where(is_answer);
    ASSERT_TRUE(answer);
    // The answer keeps the state at queueing, so it still says queued although the job has moved
    // on to its conflict.
    const auto started = json::parse(*answer).value();
    EXPECT_EQ(started["resolve"]["id"], job.id);
    EXPECT_EQ(started["resolve"]["status"], "queued");

    const std::string job_id = json::quote_json_string(job.id);
    // An answer must name the conflict now pending. The id old does not match it, so the call is
    // rejected and the job keeps waiting, which lets the real answer further down still be
    // accepted.
    tool.send(R"({"command":"resolve_operation_conflict","args":{"jobId":)" + job_id +
              R"(,"resolution":{"conflictId":"old","action":"replace"}}})");
    const auto stale = tool.line_where(is_answer);
    ASSERT_TRUE(stale);
    EXPECT_EQ(json::parse(*stale).value()["reject"]["message"], "The conflict prompt is no longer current.");
    tool.send(R"({"command":"list_operations"})");
    const auto listed = tool.line_where(is_answer);
    ASSERT_TRUE(listed);
    // The listed job is read into its type and written again; equal text shows that nothing is
    // lost in reading and that the list has the exact form the writer gives.
    const auto whole = json::read<std::vector<ops::OperationJob>>(json::parse(*listed).value()["resolve"]).value();
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(*listed, R"({"resolve":[)" + ops::serialize_operation_job(whole[0]) + "]}");
    // The row is what the writer makes of the job, byte for byte; the windows were sent its
    // record without the sources and items, which they hold from its queueing.
    EXPECT_EQ(journal_rows(), std::vector<std::string>{"WaitingConflict " + ops::serialize_operation_job(whole[0])});
    // Just the two lists may differ, so they are cleared on the full job before the comparison.
    ops::OperationJob record = whole[0];
    record.sources.clear();
    record.items.clear();
    EXPECT_EQ(job, record);

    tool.send(R"({"command":"resolve_operation_conflict","args":{"jobId":)" + job_id +
              R"(,"resolution":{"conflictId":)" + json::quote_json_string(job.pending_conflict->id) +
              R"(,"action":"skip"}}})");
    // Skipping a conflict still ends as completed, with one skipped item, unlike skipping an error
    // prompt, which ends as completed with errors.
    const auto done = tool.line_where(update_in("completed"));
    ASSERT_TRUE(done) << joined(tool.seen);
    const auto finished = testing::updated_job(*done).value();
    EXPECT_EQ(finished.skipped_items, 1u);
    EXPECT_EQ(testing::read_file(taken), "old!");
    EXPECT_TRUE(journal_rows().empty()) << "a final job leaves the journal";
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(OperationInvoke, AFaultRulesFileThatDoesNotReadStopsTheToolBeforeItStarts) {
    // The operation name here is not one the rules accept, so this file exists but does not read,
    // while missing.json is never written.
    testing::write_file(root() / "bad.json", R"([{"op":"teleport","path":"*"}])");
    for (const fs::path& rules : {root() / "missing.json", root() / "bad.json"}) {
        RunningInvoke tool(root(), {"TERVANE_TEST_FS_FAULTS=" + rules.string()});
        ASSERT_TRUE(tool.started());
        // The process launches in both cases; exit code 2 is what tells that the rules were turned
        // down.
        EXPECT_EQ(tool.finish(), 2) << rules;
    }
    EXPECT_FALSE(fs::exists(root() / "config" / "app.db")) << "nothing started";
}

}  // namespace
}  // namespace tervane::desktop
