// The power tools through tervane-invoke as the page calls them: plan, execute and undo a batch
// rename, and a run killed in the middle of a batch, which the next start puts back.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::is_answer;
using testing::joined;
using testing::RunningInvoke;

// Each test starts the tool as a child process on the fixture's own root, sends it one JSON
// request per line and reads one answer back. What the tool did on disk is then checked by
// comparing the whole work folder with a single string.
class PowerInvoke : public testing::StoreTest {
protected:
    // Compact JSON keeps the request on one line, which the line-based exchange needs. Other
    // output lines are skipped until one counts as an answer. If none comes, the failure lists
    // every line seen and a null value is returned, so the calling test goes on to its own checks.
    json::Value call(RunningInvoke& tool, const std::string& command, const json::Value& args) {
        tool.send(json::to_compact(json::Value{{"command", command}, {"args", args}}));
        const auto answer = tool.line_where(is_answer);
        EXPECT_TRUE(answer) << joined(tool.seen);
        return answer ? json::parse(*answer).value() : json::Value();
    }
    fs::path work() const { return root() / "work"; }
    void files(const std::vector<std::pair<std::string, std::string>>& named) {
        for (const auto& [name, content] : named) test_support::write_file(work() / name, content);
    }
    // Folds the folder into one string of name=content pairs, for example "a=A;b=B;". An extra or
    // missing file changes it as surely as wrong content, so leftover temporary names show up too.
    std::string contents() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(work())) names.push_back(entry.path().filename().string());
        // Directory iteration has no set order, so the comparisons need the sort.
        std::sort(names.begin(), names.end());
        std::string out;
        for (const auto& name : names) out += name + "=" + test_support::read_file(work() / name) + ";";
        return out;
    }
};

TEST_F(PowerInvoke, PlanExecuteAndUndoABatch) {
    files({{"IMG_1.JPG", "1"}, {"IMG_2.JPG", "2"}});
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    // {nn} becomes a two-digit counter, 01 and then 02. The extension stays .JPG even with the
    // lower case mode, as the expected names show.
    const json::Value request{{"paths", {(work() / "IMG_1.JPG").string(), (work() / "IMG_2.JPG").string()}},
                              {"options", {{"template", "trip-{nn}"}, {"caseMode", "lower"}}}};
    const json::Value plan = call(tool, "plan_batch_rename", json::Value{{"request", request}});
    ASSERT_TRUE(plan.contains("resolve")) << json::to_compact(plan);
    EXPECT_EQ(plan["resolve"]["renamable"], 2);
    EXPECT_EQ(plan["resolve"]["items"][0]["newName"], "trip-01.JPG");
    // The planner's answer goes back unchanged as the plan to execute, so this also checks that
    // the two commands agree on its shape.
    const json::Value done = call(tool, "execute_batch_rename", json::Value{{"plan", plan["resolve"]}});
    ASSERT_TRUE(done.contains("resolve")) << json::to_compact(done);
    EXPECT_EQ(done["resolve"]["renamed"], 2);
    EXPECT_EQ(contents(), "trip-01.JPG=1;trip-02.JPG=2;");
    const json::Value listed = call(tool, "list_power_undo", json::Value::object());
    ASSERT_EQ(listed["resolve"].size(), 1u);
    EXPECT_EQ(listed["resolve"][0]["kind"], "rename");
    const json::Value undone = call(tool, "undo_power_action", json::Value{{"undoId", done["resolve"]["undoId"]}});
    ASSERT_TRUE(undone.contains("resolve")) << json::to_compact(undone);
    EXPECT_EQ(undone["resolve"]["message"], "Undid Batch rename");
    EXPECT_EQ(contents(), "IMG_1.JPG=1;IMG_2.JPG=2;");
    // An undo id works once: the same id is rejected after the undo has succeeded.
    const json::Value again = call(tool, "undo_power_action", json::Value{{"undoId", done["resolve"]["undoId"]}});
    ASSERT_TRUE(again.contains("reject")) << json::to_compact(again);
    EXPECT_EQ(again["reject"]["code"], "NOT_FOUND");
    EXPECT_EQ(tool.finish(), 0);
}

TEST_F(PowerInvoke, AKilledBatchIsPutBackByTheNextStart) {
    files({{"a", "A"}, {"b", "B"}, {"c", "C"}});
    // The three rows form a cycle, a to b, b to c and c to a. Every target is another row's
    // source, so no order of direct renames would do and the files must pass through temporary
    // names. Carried out in full, it would leave a=C, b=A and c=B.
    const json::Value plan{{"items",
                            {
                                {{"path", (work() / "a").string()},
                                 {"oldName", "a"},
                                 {"newName", "b"},
                                 {"targetPath", (work() / "b").string()},
                                 {"status", "ok"}},
                                {{"path", (work() / "b").string()},
                                 {"oldName", "b"},
                                 {"newName", "c"},
                                 {"targetPath", (work() / "c").string()},
                                 {"status", "ok"}},
                                {{"path", (work() / "c").string()},
                                 {"oldName", "c"},
                                 {"newName", "a"},
                                 {"targetPath", (work() / "a").string()},
                                 {"status", "ok"}},
                            }},
                           {"renamable", 3},
                           {"conflicts", 0},
                           {"errors", 0},
                           {"unchanged", 0}};
    // The second row's move onto its new name, in phase two, is held until the kill.
    const fs::path rules = root() / "faults.json";
    // Rows count from 0, so -1- is the second one. The first rule has no delay and covers one
    // match, which lets that row's move to its temporary name through. The next match, the move
    // away from it, falls to the second rule and waits 60 seconds.
    test_support::write_file(rules, R"([{"op":"rename","path":"*/.tervane-batch-*-1-*","count":1},
                                        {"op":"rename","path":"*/.tervane-batch-*-1-*","delayMs":60000}])");
    {
        // The rules travel in this process's environment only, so the restart below runs without
        // faults.
        RunningInvoke tool(root(), {std::string(ops::kFaultRulesVariable) + "=" + rules.string()});
        ASSERT_TRUE(tool.started());
        tool.send(json::to_compact(json::Value{{"command", "execute_batch_rename"}, {"args", {{"plan", plan}}}}));
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // At the start a still exists, so the loop waits. Its 20 second bound is shorter than the
        // 60 second delay, so the held rename can't finish while the test is still waiting.
        while (!fs::exists(work() / "b") || fs::exists(work() / "a")) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << contents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        tool.kill();
    }
    // A temporary name left in the folder proves the batch was cut off midway; without it the
    // restore below would have nothing to show.
    EXPECT_NE(contents().find(".tervane-batch-"), std::string::npos) << contents();
    RunningInvoke tool(root());
    ASSERT_TRUE(tool.started());
    // Waiting for an answer first means the new process is up and serving before the folder is
    // read.
    const json::Value listed = call(tool, "list_power_undo", json::Value::object());
    EXPECT_EQ(contents(), "a=A;b=B;c=C;");
    // A batch that was put back leaves nothing to undo, so no entry may be listed for it.
    EXPECT_EQ(listed["resolve"], json::Value::array());
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
