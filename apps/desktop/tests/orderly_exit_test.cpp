// The orderly exit with work in flight, run in a child process that it ends: every call is
// answered, the log's last lines are in the file, and the archive session folder stays.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dispatch/command_adapter.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "job_waiter.hpp"
#include "logging/init_logging.hpp"
#include "operations/journal_db.hpp"
#include "operations/operation_command_rows.hpp"
#include "startup/orderly_exit.hpp"
#include "state/app_state.hpp"
#include "tervane/archive/archive_service.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/ops/operation_service.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using core::Result;

// Differs from the 90 the child uses when logging cannot start, so a status of 7 shows that the
// run got as far as end_run.
constexpr int kLoopExitCode = 7;
// Longer than the 200 ms that UntilCancelled takes to wind down, and far shorter than the minute
// of hung_mount. The first can finish in time, the second cannot.
constexpr auto kTestDeadline = std::chrono::milliseconds(500);
constexpr std::string_view kStoppedLine = "the cancelled listing stopped";

// A command function receives only its context, so the dispatcher and the answer handler reach
// cancellable_listing through these two globals. run_and_exit sets both before it dispatches the
// first call.
Dispatcher* running_dispatcher = nullptr;
std::function<void(Answer)> record_answer;

// A cancellable request: it stops when the exit cancels it, logs, and sends one more call,
// which arrives after the exit has stopped taking calls.
CommandTask<Result<void>> cancellable_listing(CommandContext& ctx) {
    // This registration is what run_and_exit polls for before it begins the exit.
    const CancelFlag flag = ctx.cancellations.begin("listing-1");
    // The flag is captured by reference; it lives in the coroutine's frame, which stays alive
    // while the blocking work is awaited.
    auto waited = co_await ctx.blocking("Folder listing", [&flag] {
        while (!flag->load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // Written only after the cancellation, so finding it in the file shows that the log was still
    // open while this work wound down.
    core::log_info("tervane_desktop_lib", kStoppedLine);
    // The late call is answered as closing before this coroutine returns its own cancellation,
    // which is why the closing answer comes first in the expected order.
    running_dispatcher->dispatch(
        CommandCall{"cancellable_listing", core::json::Value::object(), std::nullopt, nullptr, record_answer});
    ctx.cancellations.finish("listing-1", flag);
    if (!waited) co_return core::fail(waited.error());
    co_return core::fail(core::ErrorCode::Cancelled, "The listing was cancelled.");
}

// Blocking work that pays no heed to cancellation (a hung mount).
CommandTask<Result<void>> hung_mount(CommandContext& ctx) {
    // The sleep outlasts the deadline by far, so an answer to this call can only come from the
    // exit itself.
    co_return co_await ctx.blocking("Mount", [] { std::this_thread::sleep_for(std::chrono::minutes(1)); });
}

const std::vector<CommandEntry>& exit_table() {
    static const std::vector<CommandEntry> table = {
        {"cancellable_listing", CommandKind::async, adapt(cancellable_listing)},
        {"hung_mount", CommandKind::async, adapt(hung_mount)},
    };
    return table;
}

// A job that runs until it is cancelled, and then takes a while to wind down, as a step that
// finishes its file does.
class UntilCancelled final : public ops::OperationPlanner, public ops::TaskBody {
public:
    core::Result<ops::PlannedJob> plan(const ops::OperationRequest& request, std::string_view) override {
        return ops::PlannedJob{request.sources, request.destination, {}, std::make_shared<UntilCancelled>()};
    }
    core::Result<void> run(ops::RunContext& context) override {
        for (;;) {
            // The checkpoint returns an error once the job is cancelled; until then the loop asks
            // again every 5 ms.
            auto checked = context.port.checkpoint();
            if (!checked) {
                // The exit has to wait for this delay. If the log or the journal closed at once,
                // the end of the job would be missing from them.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return checked;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

// A file that cannot be opened gives an empty list, so a missing answers file shows up as a failed
// comparison.
std::vector<std::string> lines_of(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class OrderlyExit : public ::testing::Test {
protected:
    // In the child: the run with `calls` in flight, then its exit.
    [[noreturn]] void run_and_exit(const std::vector<std::string>& calls) {
        auto log = init_logging(logs(), "info", false);
        // _Exit ends the child at once, without destructors or exit handlers, and 90 makes the
        // parent's check for 7 fail.
        if (!log) std::_Exit(90);
        auto state = std::make_unique<AppState>(
            core::AppDirectories{root() / "config", root() / "data", cache(), logs(), false});
        state->archive = archive::new_archive_service(session());
        EventHub events;
        TaskPools pools{2, 2};
        MainLoopThread main_loop;
        Dispatcher dispatcher(exit_table(), *state, events, pools, main_loop);
        running_dispatcher = &dispatcher;
        // The handler holds the stream and the mutex by shared pointer, so both last as long as
        // any copy of it, including the global one. The mutex keeps answers that arrive on
        // different threads from mixing within a line.
        auto answers = std::make_shared<std::ofstream>(root() / "answers");
        auto answers_mutex = std::make_shared<std::mutex>();
        record_answer = [answers, answers_mutex](const Answer& answer) {
            std::lock_guard lock(*answers_mutex);
            *answers << answer.json << '\n' << std::flush;
        };
        for (const auto& name : calls)
            dispatcher.dispatch(CommandCall{name, core::json::Value::object(), std::nullopt, nullptr, record_answer});
        // The listing is under way once it has registered.
        while (state->cancellations.size() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // This function must not return, so end_run has to end the process, with kLoopExitCode as
        // its status. The state and the log are handed over here and must not be used afterwards.
        end_run({dispatcher, pools, std::move(state), std::move(*log)}, kLoopExitCode, kTestDeadline);
    }

    // In the child: a running operation job, then the exit.
    [[noreturn]] void run_operation_and_exit() {
        auto log = init_logging(logs(), "info", false);
        if (!log) std::_Exit(90);
        auto state = std::make_unique<AppState>(
            core::AppDirectories{root() / "config", root() / "data", cache(), logs(), false});
        OperationSeams seams;
        // With this planner even the empty request queued below becomes a job that runs until
        // cancelled, and no real files are needed.
        seams.planner = std::make_shared<UntilCancelled>();
        install_subsystem(*state, kOperationsSubsystem, seams);
        // Fetched while the state is still owned here; the pointer is used only before the state
        // moves into end_run.
        auto* engine = &state->services.get<ops::OperationEngine>();
        EventHub events;
        TaskPools pools{1, 1};
        MainLoopThread main_loop;
        Dispatcher dispatcher(exit_table(), *state, events, pools, main_loop);
        // The observer and the waiter are set up before the job is queued, so its change to
        // running cannot be missed.
        install_operation_observer(*engine, ObserverOutlets{&events, nullptr, nullptr, nullptr, {}});
        testing::JobWaiter waiter(events);
        const auto job = engine->enqueue_operation({}).value();
        // Without this wait the exit might meet a job that is still queued and never reach the
        // body's wind-down.
        waiter.until(*engine, job.id,
                     [](const ops::OperationJob& running) { return running.status == ops::JobStatus::running; });
        end_run({dispatcher, pools, std::move(state), std::move(*log)}, kLoopExitCode, kTestDeadline);
    }

    fs::path root() const { return dir_.path(); }
    fs::path logs() const { return root() / "logs"; }
    fs::path cache() const { return root() / "cache"; }
    fs::path session() const { return cache() / "archive-temp" / "session-1-1"; }
    // Returns the first file the folder yields, so it relies on the run having written a single
    // log file. An empty folder gives an empty string.
    std::string daily_log() const {
        for (const auto& entry : fs::directory_iterator(logs())) return tervane::test_support::read_file(entry.path());
        return {};
    }

    // The child writes its answers, log and journal below this folder, and the parent reads them
    // there after the child has ended.
    tervane::test_support::TempDir dir_{"tervane-exit"};
};

TEST_F(OrderlyExit, WorkInFlightIsAnsweredLoggedAndTheSessionFolderStays) {
    struct Case {
        std::vector<std::string> calls;
        std::vector<std::string> answers;  // in the order they came
        std::vector<std::string_view> logged;
    };
    const std::string cancelled = R"({"code":"CANCELLED","message":"The listing was cancelled.","retryable":false})";
    const std::string closing_listing =
        R"({"code":"INTERNAL","detail":"cancellable_listing","message":"Tervane is closing.","retryable":false})";
    const std::string closing_mount =
        R"({"code":"INTERNAL","detail":"hung_mount","message":"Tervane is closing.","retryable":false})";
    // Each case is traced by its answers. With the listing alone, the late call is refused first
    // and then the listing ends as cancelled. With the mount added, a third answer follows at the
    // 500 ms deadline, and the log also notes that commands were still running.
    const Case cases[] = {
        {{"cancellable_listing"}, {closing_listing, cancelled}, {kStoppedLine}},
        // Work that ignores the exit is answered when the deadline passes.
        {{"cancellable_listing", "hung_mount"},
         {closing_listing, cancelled, closing_mount},
         {kStoppedLine, "commands still running at exit were answered as closing"}},
    };
    for (const auto& c : cases) {
        // The cases share one root. A log left from the first case would already contain
        // kStoppedLine and let the second pass without writing it.
        fs::remove_all(root() / "answers");
        fs::remove_all(logs());
        EXPECT_EXIT(run_and_exit(c.calls), ::testing::ExitedWithCode(kLoopExitCode), "");
        EXPECT_EQ(lines_of(root() / "answers"), c.answers) << c.calls.size();
        const std::string log = daily_log();
        for (const auto line : c.logged) EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
        EXPECT_TRUE(fs::is_directory(session())) << "the session folder stays";
    }
}

TEST_F(OrderlyExit, ARunningOperationEndsCancelledBeforeTheLogAndTheJournalClose) {
    EXPECT_EXIT(run_operation_and_exit(), ::testing::ExitedWithCode(kLoopExitCode), "");
    const std::string log = daily_log();
    const auto finished = log.find("operation finished");
    ASSERT_NE(finished, std::string::npos) << log;
    // The search starts at the "operation finished" entry, so the word appearing earlier in the
    // log does not count.
    EXPECT_NE(log.find("Cancelled", finished), std::string::npos) << log;
    // Opened only after the child has ended, so the count shows what was really left on disk.
    auto journal = core::sqlite::Database::open(root() / "config" / "app.db").value();
    EXPECT_EQ(journal.query_text("SELECT COUNT(*) FROM operation_jobs").value(), "0")
        << "the final job left the journal";
}

}  // namespace
}  // namespace tervane::desktop
