// The index change watcher on real temporary locations and on scripted sources: changes below a
// location reach the index within a window, removals spare siblings, lost events become one full
// job, a busy worker gets one full job; and the settings rules that start and stop it.

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "recording_event_sink.hpp"
#include "search/index_settings.hpp"
#include "search/index_watcher.hpp"
#include "search/index_worker.hpp"
#include "settings/settings_store.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/search/index_locations.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Hands out what the test pushes; waits out the timeout when there is nothing.
class ScriptedSource final : public ChangeSource {
public:
    void push(Received message) {
        // The test's thread pushes while the watcher reads through `next`, so both take this lock
        // around the queue.
        std::lock_guard lock(mutex_);
        messages_.push_back(std::move(message));
    }
    // Messages come out in the order they were pushed, one per call. With an empty queue the
    // answer is a default `Received` after a short sleep.
    Received next(std::chrono::milliseconds timeout) override {
        {
            std::lock_guard lock(mutex_);
            if (!messages_.empty()) {
                auto message = std::move(messages_.front());
                messages_.pop_front();
                return message;
            }
        }
        // The lock is already released here, so `push` never waits for the sleep. A push does not
        // wake the sleep either, so it is capped at 20 ms: with a timeout of 150 ms the caller
        // gets control back after 20 and finds the new message on its next call.
        std::this_thread::sleep_for(std::min(timeout, std::chrono::milliseconds(20)));
        return {};
    }

private:
    std::mutex mutex_;
    std::deque<Received> messages_;
};

// Builds the message a notifier would send for one modified path.
Received change(std::string path) {
    return {.type = Received::Type::event,
            .event = {.kind = DirectoryChangeKind::modified, .paths = {std::move(path)}}};
}

class IndexWatcherTest : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The program's own folders lie below `root()` beside the locations the tests make, so a
        // test can also turn `app` itself into a location and check that they are left out.
        dirs_.config = root() / "app" / "config";
        dirs_.data = root() / "app" / "data";
        settings_ = std::make_shared<SettingsStore>(dirs_.config, default_settings(), false);
        auto index = search::open_index_store(dirs_.data / "index.db", {.clock = clock_}).value();
        // The null argument is the place of the content store, which these tests do without.
        service_ = std::make_shared<SearchService>(dirs_, index, settings_, nullptr, clock_);
        // A short window keeps the tests quick: the three seconds of polling below span about
        // twenty windows of 150 ms. It is set before a test starts the watcher.
        service_->intervals().change_window = 150ms;
        service_->attach_events(&sink_);
        // Records the present settings as already applied, so a later `apply_search_settings` has
        // them to compare with and a test sees just the effect of its own change.
        service_->applied_settings().replace(search_settings_snapshot(settings_->snapshot()));
    }
    void TearDown() override {
        // The service holds a pointer to `sink_`, which is declared after it and would be
        // destroyed first. Dropping the fixture's reference here happens while the sink still
        // exists.
        service_.reset();
        StoreTest::TearDown();
    }
    // Creates the folder and enters it straight into the index's table. The settings list is not
    // touched and no job is sent, so a test decides itself when anything is scanned. `EXPECT_TRUE`
    // is used because the fatal `ASSERT` macros cannot stand in a function that returns a value.
    fs::path location(const std::string& name) {
        const fs::path where = root() / name;
        fs::create_directories(where);
        EXPECT_TRUE(search::insert_index_location(*service_->index(), where.string(), *clock_));
        return where;
    }
    // Returns files and folders alike, as paths relative to `under`, in the order of their full
    // paths. The store stays locked until the last row is read.
    std::vector<std::string> indexed(const fs::path& under) {
        auto locked = service_->index()->lock();
        auto select = locked->prepare("SELECT path FROM files ORDER BY path").value();
        std::vector<std::string> paths;
        while (select.step().value()) paths.push_back(fs::relative(select.column_text(0), under).string());
        return paths;
    }
    // Polls the index until it holds `wanted`, for up to three seconds.
    bool eventually_indexed(const fs::path& under, const std::vector<std::string>& wanted) {
        for (int i = 0; i < 300; ++i) {
            // The whole list has to match, so one row too many, such as an excluded file, keeps
            // this from succeeding just as a missing row does.
            if (indexed(under) == wanted) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    std::vector<std::vector<std::string>> changed_paths() {
        std::vector<std::vector<std::string>> lists;
        for (const auto& event : sink_.named(kIndexUpdatedEvent)) {
            const auto payload = core::json::parse(event.payload).value();
            // Other kinds are skipped before `paths` is read, because a payload such as that of a
            // reindex has no such list to convert.
            if (payload["kind"] != "changed") continue;
            lists.push_back(payload["paths"].get<std::vector<std::string>>());
        }
        return lists;
    }
    std::size_t updated_of_kind(std::string_view kind) {
        std::size_t count = 0;
        for (const auto& event : sink_.named(kIndexUpdatedEvent))
            if (core::json::parse(event.payload).value()["kind"] == kind) ++count;
        return count;
    }
    void wait_idle() {
        for (int i = 0; i < 300; ++i) {
            const auto progress = service_->last_progress().snapshot();
            // Both conditions count: the flag alone is also false before the first job has begun.
            // As long as no progress was published the optional is empty, and a worker that has
            // not run yet is not taken for one that finished.
            if (!service_->indexing().load() && progress && progress->phase == kIdlePhase) return;
            std::this_thread::sleep_for(10ms);
        }
        FAIL() << "the worker did not finish";
    }
    // Watches through a scripted source; the test then plays the notifier.
    std::shared_ptr<ScriptedSource> script() {
        // Has to be called before `start_index_watcher`, since it replaces the function that
        // supplies the watch.
        auto source = std::make_shared<ScriptedSource>();
        service_->watch_trees() = [source](const std::vector<std::string>& roots) -> core::Result<TreeWatch> {
            // `TreeWatch` takes sole ownership of its source, while the test must go on pushing
            // into it. This small forwarder is what gets handed over, and it shares the scripted
            // source, which therefore lives as long as either side needs it.
            struct Forward final : ChangeSource {
                std::shared_ptr<ScriptedSource> to;
                Received next(std::chrono::milliseconds timeout) override { return to->next(timeout); }
            };
            auto forward = std::make_unique<Forward>();
            forward->to = source;
            return TreeWatch{std::move(forward), {}, roots.size()};
        };
        return source;
    }

    core::AppDirectories dirs_;
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(1'700'000'000'000);
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<SearchService> service_;
    testing::RecordingSink sink_;
};

TEST_F(IndexWatcherTest, ChangesInAFolderMadeAfterTheStartComeAndGo) {
    const fs::path docs = location("docs");
    Settings excluding = settings_->snapshot();
    excluding.search.exclusion_patterns = {"node_modules"};
    // The exclusion is saved before the watcher starts, so it holds for the first change already.
    ASSERT_TRUE(apply_settings_update(*settings_, excluding));
    start_index_watcher(*service_);
    // A filled slot means a watcher is running; the tests below read it the same way.
    ASSERT_TRUE(service_->watcher().with([](auto& slot) { return slot != nullptr; }));
    fs::create_directories(docs / "new" / "deeper");
    testing::write_file(docs / "new" / "a.txt", "one");
    testing::write_file(docs / "new" / "a.txt", "two");
    testing::write_file(docs / "new" / "deeper" / "b.txt", "b");
    testing::write_file(docs / ".hidden.txt", "dot");
    fs::create_directories(docs / "node_modules" / "pkg");
    testing::write_file(docs / "node_modules" / "pkg" / "x.js", "x");
    // `a.txt` was written twice and still has one row. `new/deeper` has a row, `new` itself has
    // none, and neither the dot file nor anything of `node_modules` may appear.
    ASSERT_TRUE(eventually_indexed(docs, {"new/a.txt", "new/deeper", "new/deeper/b.txt"}));
    for (const auto& list : changed_paths()) {
        // A set drops repeats, so equal sizes prove that no path stands twice in one event,
        // although `a.txt` changed twice in quick succession.
        std::set<std::string> once(list.begin(), list.end());
        EXPECT_EQ(once.size(), list.size());
    }

    // Changed in a watched folder made after the start, then removed.
    testing::write_file(docs / "new" / "deeper" / "c.md", "c");
    ASSERT_TRUE(eventually_indexed(docs, {"new/a.txt", "new/deeper", "new/deeper/b.txt", "new/deeper/c.md"}));
    fs::remove(docs / "new" / "a.txt");
    ASSERT_TRUE(eventually_indexed(docs, {"new/deeper", "new/deeper/b.txt", "new/deeper/c.md"}));

    // A rename drops the old rows and rescans the new folder.
    fs::rename(docs / "new", docs / "moved");
    // The files were not written again: their rows under `moved` can come just from scanning the
    // renamed folder, and the exact match shows that the rows under `new` are gone.
    ASSERT_TRUE(eventually_indexed(docs, {"moved/deeper", "moved/deeper/b.txt", "moved/deeper/c.md"}));

    // Stopping has to interrupt the watcher's wait rather than sit it out, hence the bound of half
    // a second.
    const auto started = std::chrono::steady_clock::now();
    stop_index_watcher(*service_);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);
    EXPECT_FALSE(service_->watcher().with([](auto& slot) { return slot != nullptr; }));
}

// In an SQL `LIKE` pattern `_` matches any one character and ASCII letters match in either case,
// so a removal by the pattern `my_data/%` would also take `myxdata/b.txt` and `My_data/c.txt`.
// `my_data2` covers the plain prefix. The names need a file system that tells upper from lower
// case.
TEST_F(IndexWatcherTest, RemovingAFolderSparesASiblingWhoseNameDiffersAtAWildcard) {
    const fs::path docs = location("docs");
    for (const auto* name : {"my_data/a.txt", "myxdata/b.txt", "My_data/c.txt", "my_data2/d.txt"}) {
        fs::create_directories((docs / name).parent_path());
        testing::write_file(docs / name, "x");
    }
    // Runs the job on the test's own thread, so the rows are there when the call returns.
    run_index_job(*service_, IndexJob{});
    fs::remove_all(docs / "my_data");
    // The path no longer exists on disk, which is what makes this change a removal of the folder
    // and everything below it.
    apply_index_changes(*service_, {(docs / "my_data").string()});
    EXPECT_EQ(indexed(docs), (std::vector<std::string>{"My_data", "My_data/c.txt", "my_data2", "my_data2/d.txt",
                                                       "myxdata", "myxdata/b.txt"}));
    EXPECT_EQ(changed_paths(), std::vector<std::vector<std::string>>{{(docs / "my_data").string()}});

    // A link is never followed, even to the root of the file system.
    fs::create_directory_symlink("/", docs / "to-root");
    // Still six rows, three folders and three files: the link brings in nothing from its target
    // and gets no row of its own.
    apply_index_changes(*service_, {(docs / "to-root").string()});
    EXPECT_EQ(indexed(docs).size(), 6u);

    // Outside every location, or inside the program's own folders: nothing, and no event.
    location("app");
    fs::create_directories(dirs_.data);
    // The first path is in no location. The second is in one, since `app` was just added, but
    // belongs to the program's data folder; indexing it would make each write to the index a new
    // change.
    apply_index_changes(*service_, {(root() / "elsewhere.txt").string(), (dirs_.data / "index.db-wal").string()});
    // The two lists are those of `my_data` and of the link, which was announced although no row
    // changed.
    EXPECT_EQ(changed_paths().size(), 2u);
}

// Files are written in chunks while the next ones are read; a removal between them waits for the
// chunks before it, and the changed list keeps the batch's order.
TEST_F(IndexWatcherTest, ManyFilesAreWrittenInChunksInTheBatchsOrder) {
    const fs::path docs = location("docs");
    testing::write_file(docs / "b" / "old.txt", "o");
    // Gives `old.txt` a row first, so that the big batch has something to remove.
    apply_index_changes(*service_, {(docs / "b" / "old.txt").string()});
    fs::remove(docs / "b" / "old.txt");
    std::set<std::string> batch{(docs / "b" / "old.txt").string()};
    // With k for `kMaxScanBatch`, folder `a` gives two full chunks and 100 files over, and `c` one
    // full chunk and one file. The set sorts `b/old.txt` between them, so the removal falls after
    // a chunk that is only partly filled.
    for (const auto& [folder, count] :
         {std::pair{"a", 2 * search::kMaxScanBatch + 100}, {"c", search::kMaxScanBatch + 1}})
        for (std::size_t i = 0; i < count; ++i) {
            // Five digits with leading zeros make the order of the names the order of the numbers:
            // `f00010` follows `f00009`.
            const fs::path file = docs / folder / fmt::format("f{:05}.txt", i);
            testing::write_file(file, "x");
            batch.insert(file.string());
        }
    apply_index_changes(*service_, batch);
    const auto lists = changed_paths();
    // One list from the setup call and one for the whole batch: the chunks are not announced one
    // by one.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists.back(), std::vector<std::string>(batch.begin(), batch.end()));
    const auto rows = indexed(docs);
    // The batch holds 3k + 102 paths, and all but the removed one end as rows.
    EXPECT_EQ(rows.size(), batch.size() - 1);
    // The search needs sorted rows, which `indexed` supplies.
    EXPECT_FALSE(std::ranges::binary_search(rows, "b/old.txt"));
}

TEST_F(IndexWatcherTest, LostEventsAndABusyWorkerGiveOneFullJobAndNoWrites) {
    const fs::path docs = location("docs");
    testing::write_file(docs / "a.txt", "a");
    const auto source = script();
    start_index_watcher(*service_);
    // Two errors right after each other fall into one window, so they should cost one job and one
    // warning together.
    source->push({.type = Received::Type::error, .event = {}});
    source->push({.type = Received::Type::error, .event = {}});
    for (int i = 0; i < 300 && updated_of_kind("reindex") == 0; ++i) std::this_thread::sleep_for(10ms);
    // The event count alone does not show that the worker is done. Its flag must be down before
    // the next part sets it by hand.
    wait_idle();
    EXPECT_EQ(updated_of_kind("reindex"), 1u);
    EXPECT_EQ(std::ranges::count(log_->warning_messages(), kIndexEventsLostWarning), 1);

    // While a job runs, a batch only asks for one more full job.
    service_->indexing() = true;
    testing::write_file(docs / "b.txt", "b");
    source->push(change((docs / "b.txt").string()));
    source->push(change((docs / "a.txt").string()));
    // No job is really running, only the flag says so; the worker is free to take the job the
    // batch asks for.
    for (int i = 0; i < 300 && updated_of_kind("reindex") < 2; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(updated_of_kind("reindex"), 2u);
    // With no `changed` event, neither batch was written directly: `b.txt` was left to the full
    // job.
    EXPECT_TRUE(changed_paths().empty());
}

TEST_F(IndexWatcherTest, APolledTreeReportsWhatChangedInFoldersWhoseTimeMoved) {
    const fs::path tree = root() / "remote";
    fs::create_directories(tree / "sub");
    testing::write_file(tree / "sub" / "old.txt", "x");
    auto source = poll_trees({tree.string()}, 30ms);
    const auto reported = [&] {
        std::set<std::string> paths;
        // Twenty calls of up to 20 ms cover several polling rounds of 30 ms, and the set joins
        // what different rounds report.
        for (int i = 0; i < 20; ++i) {
            auto message = source->next(20ms);
            if (message.type == Received::Type::event)
                paths.insert(message.event.paths.begin(), message.event.paths.end());
        }
        return paths;
    };
    // What is there at the start is the baseline and is not reported as a change.
    EXPECT_TRUE(reported().empty());
    testing::write_file(tree / "sub" / "new.txt", "n");
    fs::create_directories(tree / "made" / "inner");
    fs::remove(tree / "sub" / "old.txt");
    // A new folder is reported by its own path, without `made/inner`, and the removed file by the
    // path it had. `sub` is missing from the list although its time moved.
    EXPECT_EQ(reported(), (std::set<std::string>{(tree / "made").string(), (tree / "sub" / "new.txt").string(),
                                                 (tree / "sub" / "old.txt").string()}));
    // The folder taken in is polled from then on.
    testing::write_file(tree / "made" / "inner" / "deep.txt", "d");
    EXPECT_EQ(reported(), std::set<std::string>{(tree / "made" / "inner" / "deep.txt").string()});
}

TEST_F(IndexWatcherTest, NothingToWatchLeavesNoThread) {
    start_index_watcher(*service_);
    // Here there is no location at all; below there is one, but indexing is switched off. Either
    // is enough to start nothing.
    EXPECT_FALSE(service_->watcher().with([](auto& slot) { return slot != nullptr; }));
    const fs::path docs = location("docs");
    Settings off = settings_->snapshot();
    off.search.index_locations_enabled = false;
    ASSERT_TRUE(apply_settings_update(*settings_, off));
    start_index_watcher(*service_);
    EXPECT_FALSE(service_->watcher().with([](auto& slot) { return slot != nullptr; }));
    (void)docs;
}

TEST_F(IndexWatcherTest, SettingsChangesQueueWhatTheyNeed) {
    const fs::path docs = location("docs");
    const fs::path more = root() / "more";
    fs::create_directories(more);
    // The watcher may start in some cases, and the scripted source keeps real file events out of
    // them.
    script();
    // The worker counts as started, so the jobs wait in the channel for the test to read.
    service_->worker_started() = true;
    struct Case {
        std::string what;
        std::function<void(Settings&)> change;
        std::vector<IndexJob> jobs;
        bool watching;
    };
    // The cases build on each other's settings, so their order matters. A pattern or content
    // change expects a full job with `true`, a new list or switching on again one with `false`.
    // While indexing is off, a changed pattern expects no job.
    const Case cases[] = {
        {"battery only", [](Settings& s) { s.search.battery_aware = !s.search.battery_aware; }, {}, false},
        {"a pattern",
         [](Settings& s) { s.search.exclusion_patterns.push_back("*.tmp"); },
         {{std::nullopt, true}},
         false},
        {"content", [](Settings& s) { s.search.content_indexing = true; }, {{std::nullopt, true}}, false},
        {"the list",
         [&](Settings& s) { s.search.indexed_locations = {docs.string(), more.string()}; },
         {{std::nullopt, false}},
         true},
        {"off", [](Settings& s) { s.search.index_locations_enabled = false; }, {}, false},
        {"a pattern while off", [](Settings& s) { s.search.exclusion_patterns.clear(); }, {}, false},
        {"on again", [](Settings& s) { s.search.index_locations_enabled = true; }, {{std::nullopt, false}}, true},
    };
    for (const auto& c : cases) {
        Settings next = settings_->snapshot();
        c.change(next);
        ASSERT_TRUE(apply_settings_update(*settings_, next)) << c.what;
        apply_search_settings(*service_);
        // Draining empties the channel, so each case sees just the jobs it caused itself.
        EXPECT_EQ(service_->jobs().drain(), c.jobs) << c.what;
        EXPECT_EQ(service_->watcher().with([](auto& slot) { return slot != nullptr; }), c.watching) << c.what;
        // Stopped again so that the next case shows whether its own change starts a watcher.
        if (c.watching) stop_index_watcher(*service_);
    }
    // `more` was never entered by the test, so its row comes from the settings list. Both rows
    // also outlast switching off and on.
    EXPECT_EQ(search::list_location_paths(*service_->index()),
              (std::vector<std::string>{docs.string(), more.string()}));
}

}  // namespace
}  // namespace tervane::desktop
