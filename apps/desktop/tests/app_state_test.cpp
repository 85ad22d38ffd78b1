/*
 * Builds a whole AppState over the fixture's own folders and checks what a start does: the order
 * its stores open in, the fallbacks for damaged or locked files, the clean-up after a crash, and
 * the engine running jobs. Clock, process id and environment are fixed, so names made from them
 * are known beforehand. A test arranges files, options_ and report_ first and then calls build(),
 * which hands them over as they stand. Results are read from the service registry, the disk and
 * the captured warnings.
 */
#include <pthread.h>

#include <array>
#include <future>

#include <gtest/gtest.h>

#include "browsing/browser_data.hpp"
#include "browsing/view_memory_db.hpp"
#include "content/content_store.hpp"
#include "dispatch/command_adapter.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "dispatched_answer.hpp"
#include "network/network_injected.hpp"
#include "operations/journal_db.hpp"
#include "operations/operation_journal.hpp"
#include "operations/operations_injected.hpp"
#include "search/search_service.hpp"
#include "state/app_state.hpp"
#include "stores_fixture.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/testing/hang_guard.hpp"
#include "updates/pending_update.hpp"
#include "windows/windows_injected.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// Epoch milliseconds. The value ends up in names the tests compare, such as
// session-4242-1750000000000 and index.corrupt-1750000000000.db.
constexpr std::int64_t kNow = 1'750'000'000'000;
// Used in place of the real process id, so the session folder's name does not change from run to
// run.
constexpr std::int64_t kPid = 4242;

// Plans every request as one body that the test writes.
class BodyPlanner final : public ops::OperationPlanner {
    // Reports success as soon as the test's function returns, so that function cannot fail a job
    // through a result.
    struct Body final : ops::TaskBody {
        explicit Body(std::function<void(ops::RunContext&)> fn) : run_fn(std::move(fn)) {}
        core::Result<void> run(ops::RunContext& context) override {
            run_fn(context);
            return {};
        }
        std::function<void(ops::RunContext&)> run_fn;
    };

public:
    // One body is shared by all jobs of this planner: queueing several would run the same
    // function, with the same captured variables, for each.
    explicit BodyPlanner(std::function<void(ops::RunContext&)> body) : body_(std::make_shared<Body>(std::move(body))) {}
    core::Result<ops::PlannedJob> plan(const ops::OperationRequest& request, std::string_view) override {
        // Sources and destination pass through unchecked, so a test can name paths such as /a and
        // /b that do not exist.
        return ops::PlannedJob{request.sources, request.destination, {}, body_};
    }

private:
    std::shared_ptr<Body> body_;
};

ops::OperationRequest request_of(ops::OperationKind kind, std::vector<std::string> sources, std::string destination) {
    ops::OperationRequest request;
    request.kind = kind;
    request.sources = std::move(sources);
    request.destination = std::move(destination);
    return request;
}

// Queues the request on the state's engine and answers the job once it is final.
std::optional<ops::OperationJob> run_to_end(AppState& state, const ops::OperationRequest& request) {
    // Shared with the listener, which stays set on the engine after this function has returned and
    // may still be called then.
    auto finished = std::make_shared<std::promise<ops::OperationJob>>();
    // A promise takes one value, and a second set_value would throw; the flag lets only the first
    // final update through.
    auto once = std::make_shared<std::once_flag>();
    auto& engine = state.services.get<ops::OperationEngine>();
    // Set before the request is queued, or a quick job could end unseen and the wait below would
    // get no answer.
    engine.set_job_listener([finished, once](const ops::JobUpdate& update) {
        const ops::OperationJob& job = update.change.job;
        // Job ids are not compared, so the first job to end is the one answered. Nothing else may
        // be queued on the engine meanwhile.
        if (ops::is_final(job.status)) std::call_once(*once, [&] { finished->set_value(job); });
    });
    // A refused request has no job to wait for; the callers assert on the empty answer.
    if (!engine.enqueue_operation(request)) return std::nullopt;
    // get() blocks until the job ends, so it runs under the hang guard. A shared future keeps the
    // lambda copyable.
    return test_support::returns_within([future = finished->get_future().share()] { return future.get(); });
}

// Prepares folders, environment and options but builds no state, which leaves each test free to
// damage files or replace options before the start.
class AppStateTest : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        dirs_ = {root() / "config", root() / "data", root() / "cache", root() / "logs", false};
        ASSERT_TRUE(core::create_app_directories(dirs_));
        // HOME points to a folder under the test's root, so locations derived from it stay away
        // from the real home.
        fs::create_directories(root() / "home");
        environment_.set("HOME", (root() / "home").string());
        options_.clock = clock_;
        // Only the address is handed over: the environment is a fixture member and so outlives the
        // states that the tests keep as locals.
        options_.environment = &environment_;
        options_.nearby.host_name = [] { return std::optional<std::string>("test-box"); };
        options_.process_id = kPid;
        // Keeps the wait on a locked database short; the test with the locked index has to sit it
        // out.
        options_.busy_timeout = std::chrono::milliseconds(20);
    }

    std::unique_ptr<AppState> build(Settings settings = default_settings()) {
        auto store = std::make_shared<SettingsStore>(dirs_.config, std::move(settings), true);
        return build_app_state(store, dirs_, report_, options_);
    }
    // Where the archive service should unpack for this run, worked out from the fixed process id
    // and time.
    fs::path session_folder() const {
        return dirs_.cache / "archive-temp" / ("session-" + std::to_string(kPid) + "-" + std::to_string(kNow));
    }

    core::AppDirectories dirs_;
    core::MapEnvironment environment_;
    // No test here moves it, so any time read during a start is kNow.
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(kNow);
    AppStateOptions options_;
    std::optional<SettingsLoadReport> report_;
};

TEST_F(AppStateTest, StoresAreOpenedInTheirFixedOrder) {
    // At each step, which of the files the steps create already exist: each appears exactly after
    // the step that makes it. The index opens on a thread of its own from the start on, beside the
    // stores before it, and is there once its own step has run.
    const std::vector<std::pair<std::string, fs::path>> made = {
        {"device id", dirs_.config / "nearby-device-id"},
        {"view memory", dirs_.config / "view_memory.sqlite3"},
        {"content", dirs_.config / "content.db"},
        {"previews", dirs_.cache / "previews"},
        {"session", session_folder()},
        {"journal", dirs_.config / "app.db"},
    };
    const fs::path index = dirs_.data / "index.db";
    std::vector<std::pair<std::string, std::size_t>> seen;
    std::vector<std::string> index_missing;
    options_.on_step = [&](std::string_view step) {
        std::size_t existing = 0;
        // Counts files, not steps. When "content" is announced, the device id and the view memory
        // exist, which gives 2; its own file is not there yet, because the hook runs before the
        // step's work.
        for (const auto& [name, path] : made) existing += fs::exists(path) ? 1 : 0;
        seen.emplace_back(step, existing);
        // The index is noted apart from the count, as the moment it appears depends on its thread.
        if (!fs::exists(index)) index_missing.emplace_back(step);
    };
    auto state = build();

    // The installed subsystems' stores open at their stages among the start's own steps.
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"settings", 0},
        {"nearby service", 0},
        {"browsing", 1},
        {"content", 2},
        {"search", 3},
        {"caches", 3},
        {"archive service", 4},
        {"operations", 5},
        {"windows", 6},
        {"shell integration", 6},
        {"network and cloud", 6},
        {"power tools", 6},
        {"media tools", 6},
        {"preview", 6},
        {"updates", 6},
        {"empty members", 6},
    };
    EXPECT_EQ(seen, expected);
    ASSERT_FALSE(index_missing.empty());
    // Only the first step is sure to find no index. How many later ones miss it varies, so the
    // loop below accepts the steps up to "search" and demands none of them.
    EXPECT_EQ(index_missing.front(), "settings");
    for (const auto& step : index_missing)
        EXPECT_TRUE(step == "settings" || step == "nearby service" || step == "browsing" || step == "content" ||
                    step == "search")
            << step;
}

// A subsystem's installer fills the registry, and a handler that takes the service gets it.
TEST_F(AppStateTest, InstalledServicesReachHandlersThroughInjection) {
    auto state = build();
    const NetworkCloudStore* installed = state->services.find<NetworkCloudStore>();
    // Asserted rather than expected, since the next check reads through the pointer.
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->network_path, dirs_.config / kNetworkFileName);

    const CommandEntry table[] = {
        {"network_file", CommandKind::blocking,
         adapt([](const NetworkCloudStore& store) { return store.network_path.string(); })},
    };
    EXPECT_EQ(table[0].handler.reaches(), Reach::disk);
    EventHub events;
    TaskPools pools{1, 1};
    MainLoopThread main_loop;
    {
        // Lives in a block of its own, so it is destroyed before the pools it was given are
        // stopped.
        Dispatcher dispatcher{table, *state, events, pools, main_loop};
        // The request carries no arguments, so the path in the answer can only come from the
        // injected store.
        EXPECT_EQ(testing::dispatched_answer(dispatcher, "network_file", "{}").json,
                  core::json::to_compact((dirs_.config / kNetworkFileName).string()));
    }
    pools.stop(std::chrono::seconds(10));
}

TEST_F(AppStateTest, FreshHomeGetsEveryStoreWithItsSchemaAndNoWarning) {
    Settings settings = default_settings();
    // Given as an id; the locations query below shows it stored as the real folder under HOME.
    settings.search.indexed_locations = {"home"};
    settings.operations.verify_copy = true;
    // The report is only passed along: the same value must come back from settings_report at the
    // end.
    report_ = SettingsLoadReport{true, std::nullopt, "settings.json was missing; restored from backup", false};
    auto state = build(settings);

    const auto device_id = testing::read_file(dirs_.config / "nearby-device-id");
    const auto& nearby = state->services.get<NearbyService>();
    // The file ends in a newline that the service's own id does not have.
    EXPECT_EQ(device_id, nearby.device_id() + "\n");
    EXPECT_TRUE(nearby.enabled());
    // The name comes from the host_name option set by the fixture, not from the machine.
    EXPECT_EQ(nearby.node().value()->config().identity.name, "test-box");

    const auto& services = state->services;
    EXPECT_TRUE(services.get<BrowserDataStore>().favorites.snapshot().empty());
    EXPECT_TRUE(services.get<BrowserDataStore>().sessions.snapshot().empty());
    EXPECT_EQ(services.get<ContentStore>().lock()->query_text("SELECT COUNT(*) FROM tags WHERE builtin = 1").value(),
              "7");
    {
        // The block releases the index lock before the checks after it use the same index again.
        auto index = state->services.get<SearchService>().index()->lock();
        EXPECT_EQ(index->query_text("SELECT value FROM meta WHERE key = 'schema_version'").value(), "1");
        EXPECT_EQ(index->query_text("SELECT path FROM locations").value(), (root() / "home").string());
        EXPECT_EQ(index->query_text("SELECT path FROM gallery_sources WHERE is_default = 1").value(),
                  (root() / "home" / "Pictures").string());
    }
    EXPECT_TRUE(state->services.get<SearchService>().index()->fts_available());
    EXPECT_EQ(state->services.get<SearchService>().applied_settings().snapshot(), search_settings_snapshot(settings));
    EXPECT_EQ(services.get<ViewMemoryStore>()
                  .lock()
                  ->query_text("SELECT value FROM meta WHERE key = 'schema_version'")
                  .value(),
              "1");
    EXPECT_EQ(
        services.get<OperationJournalDatabase>().lock()->query_text("SELECT COUNT(*) FROM operation_jobs").value(),
        "0");

    for (const char* folder : {"previews", "rotate-undo"}) EXPECT_TRUE(fs::is_directory(dirs_.cache / folder));
    EXPECT_EQ(state->icon_cache->memory.capacity(), 2048u);
    EXPECT_EQ(state->thumbnail_cache->memory.capacity(), 512u);
    EXPECT_EQ(state->preview_cache->memory_figures().cap, 33'554'432u);
    EXPECT_FALSE(fs::exists(dirs_.cache / "thumbnails"));
    EXPECT_EQ(state->archive->temp_root(), session_folder());
    EXPECT_TRUE(fs::is_directory(session_folder()));

    // The recovery, launch and update slots start out empty: no earlier job was left unfinished,
    // and nothing has been put in yet.
    EXPECT_EQ(services.get<OperationRecoverySlot>().snapshot(), std::nullopt);
    EXPECT_EQ(services.get<PendingLaunchRequest>().snapshot(), std::nullopt);
    EXPECT_EQ(services.get<PendingUpdateSlot>().snapshot(), PendingUpdate{});
    EXPECT_EQ(state->cancellations.size(), 0u);
    EXPECT_EQ(state->settings_report.snapshot(), report_);
    // With options_.opener left unset, the start has to choose the platform's opener itself.
    EXPECT_NE(dynamic_cast<platform::GioExternalOpener*>(state->opener.get()), nullptr);
    // The message is evaluated only when the check fails, so the first element is not read from an
    // empty list.
    EXPECT_TRUE(log_->warnings().empty()) << log_->warning_messages()[0];
}

TEST_F(AppStateTest, TestsPutInTheirOwnOpener) {
    auto opener = std::make_shared<platform::FakeExternalOpener>();
    options_.opener = opener;
    // Compares pointers, so the state must hold the very object it was given and not another of
    // the same type. The state itself is gone at the end of the line.
    EXPECT_EQ(build()->opener, opener);
}

TEST_F(AppStateTest, EveryFallbackLogsItsWarningAndTheProgramStillStarts) {
    // Repeated letters carry no SQLite header, so the file exists but does not open as a database.
    // The index and the journal get the same treatment.
    testing::write_file(dirs_.config / "view_memory.sqlite3", std::string(4096, 'V'));
    fs::create_directories(dirs_.config / "content.db");  // a folder: the database cannot open
    testing::write_file(dirs_.data / "index.db", std::string(4096, 'I'));
    testing::write_file(dirs_.config / "app.db", std::string(4096, 'J'));
    testing::write_file(dirs_.config / "favorites.json", "{");
    // Well-formed JSON, unlike the favorites above, but an array; it has to count as corrupt all
    // the same.
    testing::write_file(dirs_.config / "cloud.json", "[1]");
    // Makes the certificate step fail, which should turn Nearby off and leave the rest of the
    // start running.
    options_.nearby.make_tls = []() -> core::Result<transfer::NearbyTlsIdentity> {
        return core::fail(core::ErrorCode::Internal, transfer::kCertificateFailure);
    };

    // The warnings are compared as a list, so their order counts too: it follows the opening
    // steps, from Nearby to the cloud file. The index warning stands between content and journal
    // although the index opens on another thread.
    auto state = build();

    // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one message, split over two lines
    EXPECT_EQ(log_->warning_messages(), (std::vector<std::string>{
                                            "Nearby Transfer TLS identity could not be created; nearby transfer is "
                                            "disabled for this run",
                                            "browser data file is corrupt; using defaults",
                                            "view memory database unavailable; using in-memory fallback",
                                            "content database unavailable; tags and comments made in this run will "
                                            "not be kept",
                                            "search index database was corrupt and has been rebuilt",
                                            "operation journal database unavailable; using in-memory fallback",
                                            "phase 10 data file corrupt; using defaults",
                                        }));
    EXPECT_FALSE(state->services.get<NearbyService>().enabled());
    EXPECT_TRUE(state->services.get<ViewMemoryStore>().lock()->is_memory());
    EXPECT_TRUE(state->services.get<ContentStore>().lock()->is_memory());
    EXPECT_TRUE(state->services.get<OperationJournalDatabase>().lock()->is_memory());
    // The damaged index is the exception among the databases: it is set aside under a name with
    // the clock's time, and a new one takes its place.
    EXPECT_TRUE(fs::exists(dirs_.data / ("index.corrupt-" + std::to_string(kNow) + ".db")));
    EXPECT_TRUE(state->services.get<SearchService>().index()->rebuilt());
    // The damaged files themselves are left where they were.
    EXPECT_EQ(testing::read_file(dirs_.config / "app.db"), std::string(4096, 'J'));
    EXPECT_EQ(testing::read_file(dirs_.config / "favorites.json"), "{");
}

TEST_F(AppStateTest, LockedIndexIsKeptAndTheRunIndexesInMemory) {
    fs::create_directories(dirs_.data);
    // A second connection to the same file plays the other program that keeps the index busy.
    auto holder = core::sqlite::Database::open(dirs_.data / "index.db").value();
    // The insert is committed before the exclusive transaction begins, while the delete stays
    // open. The start therefore meets a sound but locked file, which it must not take for a
    // corrupt one.
    ASSERT_TRUE(
        holder.execute("CREATE TABLE smart_folders (id TEXT); INSERT INTO smart_folders VALUES ('mine');"
                       "BEGIN EXCLUSIVE; DELETE FROM smart_folders;"));

    auto state = build();
    EXPECT_EQ(log_->warning_messages(),
              std::vector<std::string>{"search index database unavailable; using in-memory fallback"});
    EXPECT_FALSE(state->services.get<SearchService>().index()->rebuilt());
    // Takes back the open delete. The row can only return if the start left the file in place.
    ASSERT_TRUE(holder.execute("ROLLBACK"));
    EXPECT_EQ(holder.query_text("SELECT id FROM smart_folders").value(), "mine");
    for (const auto& entry : fs::directory_iterator(dirs_.data))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

TEST_F(AppStateTest, StartAfterCrashReportsAndCleansTheUnfinishedCopy) {
    const auto partial = root() / "home" / ".tervane-part-photo.jpg";
    testing::write_file(partial, "half");
    {
        // The block closes this journal before the start opens the same file.
        auto journal = open_operation_journal(dirs_.config).value();
        SqliteOperationJournal writer(journal);
        ops::OperationJob job;
        job.id = "job-9";
        // Final jobs leave the journal, so one still marked as running is what an interrupted run
        // leaves behind. The kind is not set; the "copy" in the message below is its default.
        job.status = ops::JobStatus::running;
        ASSERT_TRUE(writer.save_job(job));
        // Recording the path is what lets the next start find the partial file and remove it.
        ASSERT_TRUE(writer.add_temp_file("job-9", partial.string()));
    }
    auto state = build();
    const auto recovery = state->services.get<OperationRecoverySlot>().snapshot();
    ASSERT_TRUE(recovery);
    EXPECT_EQ(recovery->message,
              "Tervane found 1 unfinished operation(s) from a previous session: copy. No files were permanently "
              "deleted. 1 temporary partial file(s) were cleaned up.");
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_EQ(log_->warning_messages(), std::vector<std::string>{"incomplete operation detected after restart"});
}

TEST_F(AppStateTest, EngineRunsJobsOnTervaneOpsWithTheSettingsCopyDefaults) {
    Settings settings = default_settings();
    // The two options get opposite values, so the comparison at the end would notice if they were
    // swapped.
    settings.operations.preserve_timestamps = false;
    settings.operations.verify_copy = true;
    std::string worker;
    std::pair<bool, bool> copy_options;
    // Runs on the engine's worker and writes to the test's locals by reference. They are read only
    // after run_to_end has returned, when the job is over.
    options_.operations.planner = std::make_shared<BodyPlanner>([&](ops::RunContext& context) {
        // Thread names on Linux take at most 16 bytes including the closing null, so any name
        // fits.
        std::array<char, 16> name{};
        pthread_getname_np(pthread_self(), name.data(), name.size());
        worker = name.data();
        copy_options = {context.control.preserve_timestamps, context.control.verify_copy};
    });
    auto state = build(settings);
    const auto job = run_to_end(*state, request_of(ops::OperationKind::copy, {"/a"}, "/b"));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status, ops::JobStatus::completed);
    EXPECT_EQ(worker, "tervane-ops");
    EXPECT_EQ(copy_options, std::make_pair(false, true));
    EXPECT_EQ(state->services.get<OperationJournalDatabase>()
                  .lock()
                  ->query_text("SELECT COUNT(*) FROM operation_jobs")
                  .value(),
              "0")
        << "a final job leaves the journal";
}

TEST_F(AppStateTest, TheEnginePlansRequestsAndRunsThemOnDisk) {
    // No planner is put in, so this state plans and moves real files with the engine's own.
    auto state = build();
    testing::write_file(root() / "work" / "a", "a");
    fs::create_directories(root() / "work" / "b");
    // The target folder does not exist. The refusal must leave the source untouched, because the
    // second request moves that same file.
    EXPECT_FALSE(state->services.get<ops::OperationEngine>().enqueue_operation(
        request_of(ops::OperationKind::move, {(root() / "work" / "a").string()}, (root() / "nowhere").string())))
        << "a request that does not plan is refused";
    const auto job = run_to_end(*state, request_of(ops::OperationKind::move, {(root() / "work" / "a").string()},
                                                   (root() / "work" / "b").string()));
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status, ops::JobStatus::completed);
    EXPECT_EQ(testing::read_file(root() / "work" / "b" / "a"), "a");
    EXPECT_FALSE(fs::exists(root() / "work" / "a"));
}

TEST_F(AppStateTest, WorkerThatCannotStartEndsTheStart) {
    // Stands in for starting the worker thread and fails every time.
    options_.operations.spawn_worker = [](const std::function<void()>&) -> core::Result<std::thread> {
        return core::fail(core::ErrorCode::Internal, "no threads");
    };
    try {
        build();
        FAIL() << "construction went on without its worker";
    } catch (const core::PanicError& panic) {
        // The panic names the step that failed, not the "no threads" text of the error beneath it.
        EXPECT_STREQ(panic.what(), "spawn operation engine worker");
    }
}

TEST_F(AppStateTest, DestroyingTheStateKeepsTheSessionFolder) {
    auto state = build();
    testing::write_file(session_folder() / "opened.txt", "x");
    // Destroyed by hand, so that the check below sees the disk after the destructors have run.
    state.reset();
    EXPECT_TRUE(fs::exists(session_folder() / "opened.txt")) << "a later start removes it once it is old";
}

}  // namespace
}  // namespace tervane::desktop
