// Administrator retries through tervane-invoke: a delete refused (injected through the fault body,
// as an immutable file would refuse it) is done by the helper role the tool serves, started
// through a launcher of the test's own in place of pkexec, both at the prompt and afterwards as a
// job of its own.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "invoke_jobs.hpp"
#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/ops/operation_json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::payload_text;
using testing::RunningInvoke;

// Prepares an elevation that needs no real prompt. The constructor body writes the launcher, the
// fault rules and the runtime folder, and environment() hands their paths to the tool, so they
// exist before a tool is started. The path members are initialized from root() before that body
// runs.
class ElevatedInvoke : public testing::StoreTest {
protected:
    ElevatedInvoke() {
        // Runs the rest of its arguments, as pkexec would once granted.
        testing::write_file(launcher_, "#!/bin/sh\nexec \"$@\"\n");
        // The launcher is run as a program, so it needs the execute bit, which a newly written
        // file normally lacks.
        fs::permissions(launcher_, fs::perms::owner_all);
        // Matches items/locked-1.txt and items/locked-2.txt, so the test's file names must keep
        // the locked- prefix for the refusal to happen.
        testing::write_file(rules_, R"([{"op":"remove","path":"*/locked-*","errno":"EACCES"}])");
        fs::create_directories(runtime_);
        fs::permissions(runtime_, fs::perms::owner_all);
    }
    std::vector<std::string> environment() const {
        return {"TERVANE_PKEXEC=" + launcher_.string(), "XDG_RUNTIME_DIR=" + runtime_.string(),
                std::string(ops::kFaultRulesVariable) + "=" + rules_.string()};
    }
    // A missing job is recorded as a failure and replaced by an empty one, so the caller can still
    // read its fields; ASSERT_TRUE would not compile here, because it returns without a value.
    ops::OperationJob settled(RunningInvoke& tool, const std::string& id) {
        auto job = testing::settled_job(tool, id);
        EXPECT_TRUE(job) << joined(tool.seen);
        return job ? std::move(*job) : ops::OperationJob{};
    }
    // Takes an answer line as belonging to this call, so no other call may be waiting for its
    // answer.
    std::string answered_id(RunningInvoke& tool, const std::string& call) {
        tool.send(call);
        const auto answer = tool.line_where(is_answer);
        EXPECT_TRUE(answer) << joined(tool.seen);
        return answer ? json::parse(*answer).value()["resolve"].value("id", "") : "";
    }
    std::string delete_call(const fs::path& item) const {
        return R"({"command":"start_operation","args":{"request":{"kind":"delete","sources":[)" +
               json::quote_json_string(item.string()) + "]}}}";
    }
    fs::path launcher_ = root() / "fake-pkexec";
    fs::path rules_ = root() / "faults.json";
    fs::path runtime_ = root() / "run";
};

TEST_F(ElevatedInvoke, ARefusedDeleteIsDoneAsAdministratorAtThePromptAndAsAJobOfItsOwn) {
    const fs::path first = root() / "items" / "locked-1.txt", second = root() / "items" / "locked-2.txt";
    testing::write_file(first, "1");
    testing::write_file(second, "2");
    RunningInvoke tool(root(), environment());
    ASSERT_TRUE(tool.started());

    const std::string asked_id = answered_id(tool, delete_call(first));
    // The refusal holds the job at an error prompt instead of ending it, and the same id is
    // settled again once the prompt is answered.
    const auto asking = settled(tool, asked_id);
    ASSERT_TRUE(asking.pending_error);
    EXPECT_EQ(asking.pending_error->error.code, "ACCESS_DENIED");
    EXPECT_TRUE(asking.pending_error->can_elevate);
    testing::answer_prompt(tool, asking, "retryElevated");
    EXPECT_EQ(settled(tool, asked_id).status, ops::JobStatus::completed) << joined(tool.seen);
    EXPECT_FALSE(fs::exists(first));

    const std::string skipped_id = answered_id(tool, delete_call(second));
    // Skipping the error ends the job with its file still there, and that ended job is what the
    // elevated retry names below.
    testing::answer_prompt(tool, settled(tool, skipped_id), "skip");
    const auto skipped = settled(tool, skipped_id);
    ASSERT_EQ(skipped.status, ops::JobStatus::completed_with_errors);
    EXPECT_TRUE(fs::exists(second));
    const std::string retry_id = answered_id(
        tool, R"({"command":"retry_operation_elevated","args":{"jobId":)" + json::quote_json_string(skipped_id) + "}}");
    const auto retried = settled(tool, retry_id);
    EXPECT_EQ(retried.status, ops::JobStatus::completed) << joined(tool.seen);
    EXPECT_TRUE(retried.elevated);
    // A delete makes no path and has no destination, so the elevated result must leave both unset.
    EXPECT_TRUE(retried.created_paths.empty());
    EXPECT_EQ(retried.items[0].destination, std::nullopt);
    EXPECT_FALSE(fs::exists(second));
    // is_empty throws for a folder that does not exist, so this also shows that the exchange
    // folder was made.
    EXPECT_TRUE(fs::is_empty(runtime_ / "tervane-elevated")) << "both exchange files go";
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
