// Crash recovery through tervane-invoke: a copy killed while its part file exists is reported by
// the next start, which cleans the part, and at every start after until acknowledged; a second
// instance beside a live one never takes the live one's rows for a crash's.

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/ops/operation_json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

constexpr std::uint64_t kGiB = 1ull << 30;

class OperationRecoveryInvoke : public testing::StoreTest {
protected:
    // Lays out a copy that is slow enough to interrupt. The rule holds up data operations on part
    // files by 100 ms, so a 1 GiB source is still being copied when a test kills or pauses the
    // tool.
    OperationRecoveryInvoke() {
        testing::write_file(rules_, R"([{"op":"data","path":"*/.tervane-part-*","delayMs":100}])");
        fs::create_directories(root() / "src");
        fs::create_directories(root() / "dst");
        // Sparse: the size is all the test needs.
        const fs::path big = root() / "src" / "big";
        testing::write_file(big, "");
        fs::resize_file(big, kGiB);
    }

    // The environment entry that turns the rules on. It is passed just to instances that must copy
    // slowly; the fresh instances that answer one command run without it.
    std::vector<std::string> slow_copies() { return {std::string(ops::kFaultRulesVariable) + "=" + rules_.string()}; }

    // Returns the new job's id, or an empty string when no answer came. The check is an EXPECT
    // because a function that returns a value cannot use ASSERT.
    std::string start_copy(RunningInvoke& tool) {
        tool.send(R"({"command":"start_operation","args":{"request":{"kind":"copy","sources":[)" +
                  json::quote_json_string((root() / "src" / "big").string()) + R"(],"destination":)" +
                  json::quote_json_string((root() / "dst").string()) + "}}}");
        const auto answer = tool.line_where(is_answer);
        EXPECT_TRUE(answer) << joined(tool.seen);
        return answer ? json::parse(*answer).value()["resolve"].value("id", "") : "";
    }
    // The part file, once it has appeared.
    std::optional<fs::path> part_file() {
        // Polls every 2 ms up to the line limit, so a copy that never begins ends in nullopt and
        // not in a hang.
        const auto deadline = std::chrono::steady_clock::now() + testing::kLineLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const auto& entry : fs::directory_iterator(root() / "dst"))
                if (entry.path().filename().string().starts_with(".tervane-part-")) return entry.path();
            ::usleep(2000);
        }
        return std::nullopt;
    }
    std::vector<std::string> dst_names() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root() / "dst")) names.push_back(entry.path().filename());
        return names;
    }
    // The answer line of one command in a fresh instance.
    std::string answer_of_new_instance(const std::string& command) {
        // The tool has ended by the time the answer is returned, so each call is one complete
        // start and stop, and two calls in a row are two separate sessions.
        RunningInvoke tool(root());
        EXPECT_TRUE(tool.started());
        tool.send(R"({"command":")" + command + R"("})");
        const auto answer = tool.line_where(is_answer);
        EXPECT_TRUE(answer) << joined(tool.seen);
        EXPECT_EQ(tool.finish(), 0);
        return answer.value_or("");
    }
    // Reads the rows straight from the database file, so the tests see what a later start would
    // find and not what an instance says of itself.
    std::vector<std::string> journal_payloads() {
        auto db = core::sqlite::Database::open(root() / "config" / "app.db").value();
        auto select = db.prepare("SELECT payload FROM operation_jobs").value();
        std::vector<std::string> rows;
        while (select.step().value()) rows.push_back(select.column_text(0));
        return rows;
    }

    // The base class is built before this initialiser runs, so root() is ready; the constructor's
    // body then writes the file.
    fs::path rules_ = root() / "faults.json";
};

TEST_F(OperationRecoveryInvoke, AKilledCopyIsReportedAtEveryStartUntilAcknowledged) {
    std::string part;
    {
        RunningInvoke tool(root(), slow_copies());
        ASSERT_TRUE(tool.started());
        ASSERT_FALSE(start_copy(tool).empty());
        // The kill must wait for the part file: killed earlier, the copy would leave nothing to
        // clean, and the report expected below would differ.
        const auto made = part_file();
        ASSERT_TRUE(made) << joined(tool.seen);
        part = made->string();
        tool.kill();
    }
    const auto rows = journal_payloads();
    ASSERT_EQ(rows.size(), 1u);
    // Parsed and written again, because the answer is compared as text and the key order has to
    // match.
    const std::string job = ops::serialize_operation_job(ops::parse_operation_job(rows[0]).value());
    // The part of the message that both reports share; the first start adds a sentence on the one
    // file it cleaned.
    const std::string first_message =
        "Tervane found 1 unfinished operation(s) from a previous session: copy. No files were permanently deleted.";

    // The first start cleans the part; the report's job is the row's, in the record's key order.
    EXPECT_EQ(answer_of_new_instance("get_operation_recovery"),
              R"({"resolve":{"incompleteJobs":[)" + job + R"(],"cleanedTempFiles":[)" + json::quote_json_string(part) +
                  R"(],"message":)" +
                  json::quote_json_string(first_message + " 1 temporary partial file(s) were cleaned up.") + "}}");
    EXPECT_TRUE(dst_names().empty()) << "neither the part nor a destination";
    // Cleaning up touches the part alone, and the source keeps its full 1 GiB.
    EXPECT_EQ(fs::file_size(root() / "src" / "big"), kGiB);

    // Unacknowledged, the next start reports the job again, with nothing left to clean.
    EXPECT_EQ(answer_of_new_instance("get_operation_recovery"), R"({"resolve":{"incompleteJobs":[)" + job +
                                                                    R"(],"cleanedTempFiles":[],"message":)" +
                                                                    json::quote_json_string(first_message) + "}}");
    {
        // Within one instance the report is gone as soon as it is acknowledged. The checks after
        // the block show that this lasts: the row is deleted, and a new start has nothing to
        // report.
        RunningInvoke tool(root());
        ASSERT_TRUE(tool.started());
        tool.send(R"({"command":"acknowledge_operation_recovery"})");
        EXPECT_EQ(tool.line_where(is_answer), R"({"resolve":null})");
        tool.send(R"({"command":"get_operation_recovery"})");
        EXPECT_EQ(tool.line_where(is_answer), R"({"resolve":null})");
        EXPECT_EQ(tool.finish(), 0);
    }
    EXPECT_TRUE(journal_payloads().empty());
    EXPECT_EQ(answer_of_new_instance("get_operation_recovery"), R"({"resolve":null})");
}

// A paused copy looks much like a crashed one from outside, with a part file and a row on disk,
// but its process is alive.
TEST_F(OperationRecoveryInvoke, ASecondInstanceBesideAPausedCopyLeavesItsPartAndReportsNothing) {
    RunningInvoke first(root(), slow_copies());
    ASSERT_TRUE(first.started());
    const std::string id = start_copy(first);
    const auto part = part_file();
    ASSERT_TRUE(part) << joined(first.seen);
    first.send(R"({"command":"pause_operation","args":{"jobId":)" + json::quote_json_string(id) + "}}");
    // Waits for the paused update before the second instance starts, so the copy holds still while
    // its part and row are checked.
    ASSERT_TRUE(first.line_where(testing::update_in("paused"))) << joined(first.seen);

    EXPECT_EQ(answer_of_new_instance("get_operation_recovery"), R"({"resolve":null})");
    EXPECT_TRUE(fs::exists(*part)) << "the live copy's part file stays";
    EXPECT_EQ(journal_payloads().size(), 1u) << "and so does its row";

    first.send(R"({"command":"cancel_operation","args":{"jobId":)" + json::quote_json_string(id) + "}}");
    EXPECT_TRUE(first.line_where(testing::update_in("cancelled"))) << joined(first.seen);
    // The tool has ended before the folder is read, so the removal of the part is over by then.
    EXPECT_EQ(first.finish(), 0);
    EXPECT_TRUE(dst_names().empty()) << "a cancelled copy removes its part";
}

}  // namespace
}  // namespace tervane::desktop
