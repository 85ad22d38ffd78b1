#pragma once
// A job of tervane-invoke followed to its end: its snapshots that ask or have ended, the answer
// to a prompt, and a run that answers each prompt in turn.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "tervane/ops/operation_json.hpp"

namespace tervane::desktop::testing {

// The job's next snapshot that asks (a conflict or an error) or has ended; none when the tool
// printed none in time.
inline std::optional<ops::OperationJob> settled_job(RunningInvoke& tool, const std::string& id) {
    const auto line = tool.line_where([&](const std::string& text) {
        const auto value = json::parse(text);
        if (!value || value->value("event", "") != "operation-updated") return false;
        const auto job = updated_job(text);
        return job && job->id == id && (ops::is_final(job->status) || job->pending_conflict || job->pending_error);
    });
    if (!line) return std::nullopt;
    return updated_job(*line);
}

// Answers the job's pending conflict or error with the action and waits for the command's answer.
inline void answer_prompt(RunningInvoke& tool, const ops::OperationJob& job, std::string_view action) {
    const std::string id = json::quote_json_string(job.id);
    const std::string quoted = json::quote_json_string(std::string(action));
    if (job.pending_conflict)
        tool.send(R"({"command":"resolve_operation_conflict","args":{"jobId":)" + id +
                  R"(,"resolution":{"conflictId":)" + json::quote_json_string(job.pending_conflict->id) +
                  R"(,"action":)" + quoted + "}}}");
    else
        tool.send(R"({"command":"resolve_operation_error","args":{"jobId":)" + id + R"(,"resolution":{"errorId":)" +
                  json::quote_json_string(job.pending_error->id) + R"(,"action":)" + quoted + "}}}");
    EXPECT_TRUE(tool.line_where(is_answer)) << joined(tool.seen);
}

// Runs the job to its end, answering each prompt with the next answer in turn.
inline ops::OperationJob run_job_to_end(RunningInvoke& tool, const std::string& id,
                                        const std::vector<std::string>& answers = {}) {
    for (std::size_t next = 0;;) {
        const auto job = settled_job(tool, id);
        if (!job) {
            ADD_FAILURE() << joined(tool.seen);
            return {};
        }
        if (ops::is_final(job->status)) {
            EXPECT_EQ(next, answers.size()) << "prompts left unasked";
            return *job;
        }
        if (next == answers.size()) {
            ADD_FAILURE() << "an unexpected prompt: " << ops::serialize_operation_job(*job);
            return *job;
        }
        answer_prompt(tool, *job, answers[next++]);
    }
}

}  // namespace tervane::desktop::testing
