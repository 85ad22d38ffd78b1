// The observer: what the taskbar shows of all jobs and what a finished job tells the user, as
// tables; one event per publish with the final work done once; and a notification from
// tervane-invoke reaching a stub server on a private session bus.

#include "operations/operation_observer.hpp"
#include "state/state_operation_observer.hpp"

#include <atomic>
#include <limits>
#include <mutex>

#include <gtest/gtest.h>

#include "bridge/shell_windows.hpp"
#include "idle_window_operations.hpp"
#include "job_waiter.hpp"
#include "operations/taskbar_state.hpp"
#include "running_invoke.hpp"
#include "state/app_state.hpp"
#include "stores_fixture.hpp"
#include "tervane/ops/operation_json.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/ops/operation_service.hpp"
#include "tervane/ops/run_context.hpp"
#include "tervane/platform/fake_platform.hpp"
#include "tervane/testing/stub_notification_server.hpp"
#include "windows/window_command_rows.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using ops::JobStatus;
using ops::OperationJob;
using ops::OperationKind;
using Status = TaskbarProgressStatus;

// The top of the 64-bit range, passed as both bytes done and bytes total, so that the product with
// 100 needed for a percentage cannot fit.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// Builds a job from a status and its counters and leaves the kind, the failed count and the lists
// at their defaults. The id comes from the status number alone, so two jobs of one status share an
// id, and jobs of different statuses do not.
OperationJob job(JobStatus status, std::uint64_t bytes_done = 0, std::uint64_t bytes_total = 0,
                 std::uint64_t counted = 0, std::uint64_t total_items = 0) {
    OperationJob j;
    j.id = "j-" + std::to_string(static_cast<int>(status));
    j.status = status;
    j.bytes_done = bytes_done;
    j.bytes_total = bytes_total;
    j.completed_items = counted;
    j.total_items = total_items;
    return j;
}

// Each row passes a whole list, since the result depends on the jobs together: finished jobs count
// for nothing, and one waiting prompt turns the state to error even behind a running job.
TEST(TaskbarState, OverlayAndProgressFollowTheActiveJobs) {
    struct Case {
        const char* label;
        std::vector<OperationJob> jobs;
        std::string_view overlay;
        TaskbarProgress progress;
    };
    // Percentages are whole numbers from 0 to 100. Bytes go before items: 25 of 100 bytes with 9
    // of 10 items gives 25, not 90. With no byte total the items decide, 1 of 3 rounding down to
    // 33; with neither, the bar is indeterminate. 150 of 100 is held at 100. For kMax of kMax the
    // product stops at kMax, and dividing by kMax gives 1; a product that wrapped round to 2^64 -
    // 100 would give 0.
    const Case cases[] = {
        {"idle", {job(JobStatus::completed, 5, 10)}, "none", {}},
        {"bytes", {job(JobStatus::completed), job(JobStatus::running, 25, 100, 9, 10)}, "active", {Status::normal, 25}},
        {"more done than total", {job(JobStatus::running, 150, 100)}, "active", {Status::normal, 100}},
        {"items", {job(JobStatus::running, 0, 0, 1, 3)}, "active", {Status::normal, 33}},
        {"nothing to count", {job(JobStatus::running)}, "active", {Status::indeterminate, 0}},
        {"saturating product", {job(JobStatus::running, kMax, kMax)}, "active", {Status::normal, 1}},
        {"paused first, queued behind",
         {job(JobStatus::paused, 50, 100), job(JobStatus::queued)},
         "paused",
         {Status::paused, 50}},
        {"a prompt anywhere",
         {job(JobStatus::running, 10, 100), job(JobStatus::paused), job(JobStatus::waiting_error)},
         "error",
         {Status::error, 10}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(taskbar_overlay_state(c.jobs), c.overlay) << c.label;
        EXPECT_EQ(taskbar_progress(c.jobs, true), c.progress) << c.label;
        // With the flag off the progress is the empty default for the same jobs, prompts included.
        // The overlay takes no such flag, so one check of it is enough.
        EXPECT_EQ(taskbar_progress(c.jobs, false), TaskbarProgress{}) << c.label;
    }
}

TEST(TaskbarState, NoticesByStatusAndKind) {
    struct Case {
        OperationKind kind;
        JobStatus status;
        std::uint64_t completed, failed;
        std::optional<CompletionNotice> notice;
    };
    // A failed job that counted no failed item still says 1, as the delete row shows; a count of 2
    // is given as it is. A kind without wording of its own, here rename, is called a file
    // operation. A job completed with errors gives no notice, and neither does one still running.
    const Case cases[] = {
        {OperationKind::copy, JobStatus::completed, 3, 0,
         CompletionNotice{"Tervane \u2014 Copy complete", "3 item(s) processed."}},
        {OperationKind::trash, JobStatus::cancelled, 0, 0,
         CompletionNotice{"Tervane \u2014 Move to Trash cancelled", "The background operation was cancelled."}},
        {OperationKind::delete_items, JobStatus::failed, 0, 0,
         CompletionNotice{"Tervane \u2014 Delete failed", "1 item(s) failed. Open the Job Center for details."}},
        {OperationKind::rename, JobStatus::failed, 0, 2,
         CompletionNotice{"Tervane \u2014 File operation failed",
                          "2 item(s) failed. Open the Job Center for details."}},
        {OperationKind::move, JobStatus::completed_with_errors, 1, 1, std::nullopt},
        {OperationKind::restore, JobStatus::running, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        OperationJob j = job(c.status);
        j.kind = c.kind;
        j.completed_items = c.completed;
        j.failed_items = c.failed;
        EXPECT_EQ(completion_notice(j), c.notice) << static_cast<int>(c.kind) << " " << static_cast<int>(c.status);
    }
}

// Keeps events in the order they were emitted. It takes no lock, so it suits tests that publish
// from their own thread.
class RecordingSink final : public EventSink {
public:
    void emit(Event event) override { events.push_back(std::move(event)); }
    std::vector<Event> events;
};

// Calls the observer directly and lets the engine run nothing, so the number and order of
// publishes are exactly those written here.
TEST(OperationObserver, EveryPublishIsAnEventAndTheFinalWorkHappensOnce) {
    ops::OperationEngine engine(std::make_shared<ops::TaskPlanner>(), nullptr, nullptr);
    RecordingSink sink;
    auto platform = std::make_shared<platform::FakePlatform>();
    Settings settings;
    // Both options are turned on before the settings go into the store, as the notification and
    // the flash expected below depend on them.
    settings.operations.os_notifications = true;
    settings.integrations.flash_taskbar_on_completion = true;
    test_support::TempDir dir;
    auto store = std::make_shared<SettingsStore>(dir.path(), settings, false);
    // The address of this local serves as the window's handle. With one window, each publish adds
    // one overlay entry, which is why three publishes make three.
    int window = 0;
    int flashes = 0;
    // The callbacks refer to the locals above, so those are declared ahead of the observer and
    // outlive it.
    OperationObserver observer(
        engine, {&sink, store, nullptr, platform, [&] { return std::vector<platform::WindowHandle>{{&window}}; },
                 [&] { ++flashes; }});

    OperationJob cancelled = job(JobStatus::cancelled);
    cancelled.kind = OperationKind::copy;
    observer.on_operation_updated({true, {job(JobStatus::running), {}}});
    observer.on_operation_updated({true, {cancelled, {}}});
    // The same final job once more: the event and the overlay must follow again, the notice and
    // the flash must not.
    observer.on_operation_updated({true, {cancelled, {}}});
    ASSERT_EQ(sink.events.size(), 3u);
    EXPECT_EQ(sink.events[1],
              (Event{"operation-updated", std::nullopt, ops::serialize_operation_job(cancelled), cancelled.id}));
    EXPECT_EQ(platform->notifications,
              (std::vector<platform::FakePlatform::Notification>{
                  {"Tervane \u2014 Copy cancelled", "The background operation was cancelled."}}));
    EXPECT_EQ(flashes, 1);
    EXPECT_EQ(platform->overlays.size(), 3u) << "the taskbar follows every publish";
    EXPECT_EQ(platform->overlays.back().second, "none");
}

// A clock that the job's body moves, read by the engine from any thread.
class SteppedClock final : public core::Clock {
public:
    std::int64_t now_epoch_ms() const override { return ms_.load(); }
    // Both clocks read the one counter, so wall time and steady time move together and stand still
    // between two advances.
    std::chrono::steady_clock::time_point monotonic_now() const override {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(ms_.load()));
    }
    std::int32_t utc_offset_seconds(std::int64_t) const override { return 0; }
    // Const because the body holds a pointer to a const clock; the counter is mutable for the same
    // reason.
    void advance(std::chrono::milliseconds by) const { ms_ += by.count(); }

private:
    mutable std::atomic<std::int64_t> ms_{1'000'000};
};

// Handles the items in turn, the clock moving one publish interval every `per_interval` items,
// as a copy of many small files would.
class SteadyBody final : public ops::TaskBody {
public:
    // per_interval must not be zero, as run() takes a remainder by it.
    SteadyBody(std::size_t per_interval, std::shared_ptr<const SteppedClock> clock)
        : per_interval_(per_interval), clock_(std::move(clock)) {}
    core::Result<void> run(ops::RunContext& context) override {
        for (std::size_t i = 0; i < context.port.planned_items().size(); ++i) {
            // With 10 items per interval the clock steps before items 0, 10, 20 and so on, so
            // 10,000 items move it 1000 times. No real time is waited for, and the machine's speed
            // does not decide how many intervals pass.
            if (i % per_interval_ == 0) clock_->advance(ops::kPublishInterval);
            ops::mark_item_active(context, i);
            context.port.report_bytes(4096);
            ops::finish_item(context, i, ops::JobItemStatus::done);
        }
        return {};
    }

private:
    std::size_t per_interval_;
    std::shared_ptr<const SteppedClock> clock_;
};

// Plans `count` files of one folder, handled by the body.
class ManyItems final : public ops::OperationPlanner {
public:
    ManyItems(std::size_t count, std::shared_ptr<ops::TaskBody> body) : count_(count), body_(std::move(body)) {}
    // The request is ignored and the paths need not exist: planning builds strings, and the body
    // in use touches no file. Jobs planned here share that one body, which works because it keeps
    // nothing of a run.
    core::Result<ops::PlannedJob> plan(const ops::OperationRequest&, std::string_view job_id) override {
        ops::PlannedJob planned{{}, "/home/user/Documents/destination", {}, body_};
        for (std::size_t i = 0; i < count_; ++i) {
            // The long names make the full job large, so a progress event that carried the whole
            // item list would go far past the size limit.
            const std::string name = "photo-of-the-summer-holiday-" + std::to_string(i) + ".jpg";
            planned.sources.push_back("/home/user/Pictures/holiday/" + name);
            planned.items.push_back({"item-" + std::string(job_id.substr(0, 8)) + "-" + std::to_string(i),
                                     planned.sources.back(), *planned.destination + "/" + name, name, "file",
                                     ops::JobItemStatus::pending, 4096, 0, std::nullopt});
        }
        return planned;
    }

private:
    std::size_t count_;
    std::shared_ptr<ops::TaskBody> body_;
};

// Once the whole job has gone out at its queueing, each progress event carries its record and
// the few items of one interval: kilobytes, however many items the job has; its end goes whole.
TEST(OperationObserver, ATenThousandItemJobsProgressSendsKilobytesPerSnapshot) {
    // 10,000 items at 10 per interval make 1000 intervals. A change may take 8192 bytes, while the
    // whole job must exceed 100 bytes an item, 1,000,000 in all, so the two forms cannot be
    // mistaken for each other.
    constexpr std::size_t kItems = 10'000, kPerInterval = 10, kMaxChangeBytes = 8192;
    auto clock = std::make_shared<SteppedClock>();
    ops::EngineSeams seams;
    // The engine and the body share this clock. On real time, 10,000 quick items could fit into
    // very few intervals and leave little progress to measure.
    seams.clock = clock;
    auto engine = std::make_shared<ops::OperationEngine>(
        std::make_shared<ManyItems>(kItems, std::make_shared<SteadyBody>(kPerInterval, clock)), nullptr, nullptr,
        seams);
    EventHub hub;
    std::vector<Event> events;
    std::mutex events_mutex;
    // Subscribed before the job is queued, so that the first event in the list is the one for its
    // queueing. The lock is needed because the job runs on another thread than the test's.
    hub.subscribe([&](const Event& event) {
        std::lock_guard lock(events_mutex);
        events.push_back(event);
    });
    install_operation_observer(*engine, ObserverOutlets{&hub, nullptr, nullptr, nullptr, {}});
    testing::JobWaiter waiter(hub);
    auto service = ops::start_operation_service(engine);
    ASSERT_TRUE(service);
    auto queued = engine->enqueue_operation(ops::OperationRequest{});
    ASSERT_TRUE(queued);
    const auto ended = waiter.until_final(*engine, queued->id);
    ASSERT_EQ(ended.status, JobStatus::completed);
    // The service ends before the events are read, so that nothing is still being published. The
    // lock is taken after this, since a publish on its way needs the same mutex.
    service->reset();

    std::lock_guard lock(events_mutex);
    // Half of the 1000 intervals, 500 events, is enough: the bound shows that progress went out
    // during the run and was not saved up for the end.
    ASSERT_GE(events.size(), kItems / kPerInterval / 2);
    EXPECT_EQ(events.front().payload, ops::serialize_operation_job(*queued)) << "the queued job goes whole";
    EXPECT_EQ(json::parse(events.back().payload).value()["status"], "completed") << "the end goes whole";
    EXPECT_GT(events.back().payload.size(), kItems * 100);
    std::size_t largest = 0;
    // Leaves out the first and the last event, the two that carry the job whole.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        EXPECT_FALSE(events[i].latest) << "a change replaces no other";
        largest = std::max(largest, events[i].payload.size());
    }
    EXPECT_LE(largest, kMaxChangeBytes);
}

class ShellWindows final : public ApplicationWindows {
public:
    core::Result<void> create_app_window(std::string_view) override { return {}; }
    // The attention requests are expected for these labels, in this order.
    std::vector<std::string> window_labels() override { return {"main", "win-1-1"}; }
    void destroy_window(std::string_view) override {}
    bool show_window(std::string_view) override { return false; }
};

class ShellFrames final : public testing::IdleWindowOperations {
public:
    // Answers false for each label, yet both labels are expected in the list, so one window's
    // refusal must not stop the round.
    bool request_attention(std::string_view label) override {
        asked.emplace_back(label);
        return false;
    }
    std::vector<std::string> asked;
};

// Holds what is posted until the test runs it, as the shell's loop would later.
class HeldLoop final : public MainLoopPoster {
public:
    // Reports the work as taken without running it, so the test can check what was posted apart
    // from what it does.
    bool post(std::function<void()> work) override {
        held.push_back(std::move(work));
        return true;
    }
    std::vector<std::function<void()>> held;
};

TEST(OperationObserver, AFinishedJobPostsOneAttentionRequestForEveryWindowToTheShellsLoop) {
    struct Case {
        const char* label;
        bool flash;
        bool shell;
        std::size_t posted;
        std::vector<std::string> asked;
    };
    // With the setting on and a shell attached, a single posted work asks both windows. If either
    // condition is missing, nothing is posted.
    const Case cases[] = {
        {"on", true, true, 1, {"main", "win-1-1"}},
        {"off", false, true, 0, {}},
        {"no shell", true, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test_support::TempDir dir;
        AppState state(core::AppDirectories{});
        Settings settings;
        settings.integrations.flash_taskbar_on_completion = c.flash;
        state.settings = std::make_shared<SettingsStore>(dir.path(), settings, false);
        ShellWindows windows;
        ShellFrames frames;
        HeldLoop loop;
        // Installed in the case without a shell too, and ahead of the attach, which looks up the
        // slot among the services.
        install_subsystem(state, kWindowsSubsystem);
        if (c.shell) state.services.get<ShellWindowsSlot>().attach(windows, frames, &loop);
        ops::OperationEngine engine(std::make_shared<ops::TaskPlanner>(), nullptr, nullptr);
        RecordingSink sink;
        install_operation_observer(engine, sink, state);

        // A job completed with errors gives no completion notice, but it still asks for attention.
        // Its second publish adds no work, so the count stays at 1.
        OperationJob completed = job(JobStatus::completed_with_errors);
        engine.publish_job_update(completed);
        engine.publish_job_update(completed);
        ASSERT_EQ(loop.held.size(), c.posted);
        EXPECT_TRUE(frames.asked.empty()) << "the windows are asked on the shell's loop only";
        for (auto& work : loop.held) work();
        EXPECT_EQ(frames.asked, c.asked);
    }
}

class ObserverNotifications : public testing::StoreTest {};

TEST_F(ObserverNotifications, AFinishedCopyNotifiesTheServerOnThePrivateSessionBus) {
    const test_support::PrivateSessionBus bus;
    const auto server = test_support::notification_server(bus);
    testing::write_file(root() / "config" / "settings.json", R"({"operations":{"osNotifications":true}})");
    testing::write_file(root() / "a.txt", "a");
    fs::create_directories(root() / "dst");
    // The address in the tool's environment sends it to the private bus and not to the session bus
    // of whoever runs the test.
    testing::RunningInvoke tool(root(), {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()});
    ASSERT_TRUE(tool.started());
    tool.send(R"({"command":"start_operation","args":{"request":{"kind":"copy","sources":[)" +
              json::quote_json_string((root() / "a.txt").string()) + R"(],"destination":)" +
              json::quote_json_string((root() / "dst").string()) + "}}}");
    ASSERT_TRUE(tool.line_where(testing::update_in("completed"))) << testing::joined(tool.seen);
    // The notification is shown on the thread that published the final snapshot, after its
    // event; the tool's end waits for that thread.
    EXPECT_EQ(tool.finish(), 0);

    const auto calls = server->calls();
    // One finished copy makes two calls, in this order; a repeated notice would raise the count.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "GetCapabilities");
    EXPECT_EQ(calls[1].method, "Notify");
    // The whole argument tuple as text: it replaces no earlier notification (0), has no icon,
    // actions or hints, and leaves the display time to the server (-1).
    EXPECT_EQ(calls[1].parameters,
              "('Tervane', 0, '', 'Tervane \u2014 Copy complete', '1 item(s) processed.', [], {}, -1)");
}

}  // namespace
}  // namespace tervane::desktop
