// Drives a copy through the test build of tervane-invoke, line by line, while it runs: the job
// meets a name conflict, waits for its answer, and app.db holds it exactly as it is published.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/ops/operation_json.hpp"

extern char** environ;

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;

// Only a hang comes near it.
constexpr std::chrono::seconds kLineLimit{20};

// The tool with pipes on both ends, so a test can answer what it prints.
class RunningInvoke {
public:
    explicit RunningInvoke(const fs::path& home) {
        const char* build = std::getenv("TERVANE_TEST_BINARY_DIR");
        const std::string tool = (fs::path(build ? build : ".") / "apps" / "desktop" / "tervane-invoke-scripted").string();
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        // The tool's setup step would purge this machine's own Trash.
        std::vector<std::string> env_text{"TERVANE_HOME=" + home.string(), "TERVANE_DISABLE_TRASH_AUTOPURGE=1"};
        for (char** e = environ; *e; ++e)
            if (!std::string_view(*e).starts_with("TERVANE_HOME=")) env_text.emplace_back(*e);
        std::vector<char*> env;
        for (auto& e : env_text) env.push_back(e.data());
        env.push_back(nullptr);
        std::vector<char*> argv{const_cast<char*>(tool.c_str()), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~RunningInvoke() {
        if (pid_ != 0) (void)finish();
        if (output_ >= 0) ::close(output_);
    }

    bool started() const { return pid_ != 0; }
    void send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The first line not taken before that satisfies the test, reading on as needed: events
    // and answers come from different threads, in either order.
    std::optional<std::string> line_where(const std::function<bool(const std::string&)>& wanted) {
        const auto until = std::chrono::steady_clock::now() + kLineLimit;
        for (;;) {
            for (auto at = buffer_.find('\n'); at != std::string::npos; at = buffer_.find('\n')) {
                seen.push_back(buffer_.substr(0, at));
                untaken_.push_back(seen.back());
                buffer_.erase(0, at + 1);
            }
            for (auto line = untaken_.begin(); line != untaken_.end(); ++line)
                if (wanted(*line)) {
                    std::string found = *line;
                    untaken_.erase(line);
                    return found;
                }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd ready{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t got = ::read(output_, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }
    // Ends the input and answers the exit code.
    int finish() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> seen;

private:
    pid_t pid_ = 0;
    int input_ = -1, output_ = -1;
    std::string buffer_;
    std::vector<std::string> untaken_;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// An operation-updated line whose job is in the status.
std::function<bool(const std::string&)> update_in(std::string_view status) {
    return [status = std::string(status)](const std::string& line) {
        const auto value = json::parse(line);
        return value && value->value("event", "") == "operation-updated" &&
               (*value)["payload"].value("status", "") == status;
    };
}

bool is_answer(const std::string& line) {
    const auto value = json::parse(line);
    return value && (value->contains("resolve") || value->contains("reject"));
}

// The payload exactly as printed: the text after the line's "payload" key.
std::string payload_text(const std::string& line) {
    const std::string key = R"("payload":)";
    return line.substr(line.find(key) + key.size(), line.size() - line.find(key) - key.size() - 1);
}

class OperationInvoke : public testing::StoreTest {
protected:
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
    testing::write_file(taken, "old!");
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());

    tool.send(R"({"command":"start_operation","args":{"request":{"kind":"copy","sources":[)" +
              json::quote_json_string(source.string()) + R"(],"destination":)" +
              json::quote_json_string(taken.parent_path().string()) + "}}}");
    const auto waiting = tool.line_where(update_in("waitingConflict"));
    ASSERT_TRUE(waiting) << joined(tool.seen);
    const auto job = ops::parse_operation_job(payload_text(*waiting)).value();
    ASSERT_TRUE(job.pending_conflict);
    EXPECT_EQ(job.pending_conflict->source_path, source.string());
    EXPECT_EQ(job.pending_conflict->destination_path, taken.string());
    EXPECT_EQ(job.pending_conflict->destination_size, 4u);
    EXPECT_FALSE(job.pending_conflict->can_merge);

    // The row is what the writer makes of the job, byte for byte, and what the windows were sent.
    EXPECT_EQ(journal_rows(), std::vector<std::string>{"WaitingConflict " + ops::serialize_operation_job(job)});
    EXPECT_EQ(payload_text(*waiting), ops::serialize_operation_job(job));

    // The queued job was the start's answer; nothing answers the prompt by itself.
    const auto answer = tool.line_where(is_answer);
    ASSERT_TRUE(answer);
    const auto started = json::parse(*answer).value();
    EXPECT_EQ(started["resolve"]["id"], job.id);
    EXPECT_EQ(started["resolve"]["status"], "queued");

    const std::string job_id = json::quote_json_string(job.id);
    tool.send(R"({"command":"resolve_operation_conflict","args":{"jobId":)" + job_id +
              R"(,"resolution":{"conflictId":"old","action":"replace"}}})");
    const auto stale = tool.line_where(is_answer);
    ASSERT_TRUE(stale);
    EXPECT_EQ(json::parse(*stale).value()["reject"]["message"], "The conflict prompt is no longer current.");
    tool.send(R"({"command":"list_operations"})");
    const auto listed = tool.line_where(is_answer);
    ASSERT_TRUE(listed);
    EXPECT_EQ(*listed, R"({"resolve":[)" + ops::serialize_operation_job(job) + "]}");

    tool.send(R"({"command":"resolve_operation_conflict","args":{"jobId":)" + job_id +
              R"(,"resolution":{"conflictId":)" + json::quote_json_string(job.pending_conflict->id) +
              R"(,"action":"skip"}}})");
    const auto done = tool.line_where(update_in("completed"));
    ASSERT_TRUE(done) << joined(tool.seen);
    const auto finished = ops::parse_operation_job(payload_text(*done)).value();
    EXPECT_EQ(finished.skipped_items, 1u);
    EXPECT_EQ(testing::read_file(taken), "old!");
    EXPECT_TRUE(journal_rows().empty()) << "a final job leaves the journal";
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
