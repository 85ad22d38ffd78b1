// Background indexing on real folders with a recording event sink: jobs merged as they wait,
// locations scanned, stale rows removed, the status and its overrides, and the index commands'
// answers and refusals.

#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "content/metadata_cache.hpp"
#include "recording_event_sink.hpp"
#include "search/index_commands.hpp"
#include "search/index_worker.hpp"
#include "settings/settings_store.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/search/index_locations.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

class IndexWorkerTest : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        dirs_.config = root() / "app" / "config";
        dirs_.data = root() / "app" / "data";
        settings_ = std::make_shared<SettingsStore>(dirs_.config, default_settings(), false);
        auto index = search::open_index_store(dirs_.data / "index.db", {.clock = clock_}).value();
        service_ = std::make_shared<SearchService>(dirs_, index, settings_, nullptr, clock_);
        // Events go to the sink by pointer, so each payload can be compared afterwards with its
        // exact text.
        service_->attach_events(&sink_);
    }
    void TearDown() override {
        // `sink_` is declared later and so destroyed earlier than `service_`. Letting go of the
        // service here keeps its pointer to the sink from outliving the sink.
        service_.reset();
        StoreTest::TearDown();
    }
    // Each file contains its own relative name. A name may include a folder, as `sub/x.bin` does.
    // A second call with a path below an existing folder, such as `one/sub`, adds to it.
    fs::path folder(const std::string& name, const std::vector<std::string>& files) {
        const fs::path where = root() / name;
        fs::create_directories(where);
        for (const auto& file : files) testing::write_file(where / file, file);
        return where;
    }
    // Bare names from all locations together, folders included. The statement is destroyed before
    // the lock, being declared after it.
    std::vector<std::string> indexed_names() {
        auto locked = service_->index()->lock();
        auto select = locked->prepare("SELECT name FROM files ORDER BY name").value();
        std::vector<std::string> names;
        while (select.step().value()) names.push_back(select.column_text(0));
        return names;
    }
    // A location in the table only, for the tests that run the jobs themselves.
    void add_location(const fs::path& path) {
        ASSERT_TRUE(search::insert_index_location(*service_->index(), path.string(), *clock_));
    }
    // The first `value()` unpacks the result of the read and the second the optional row, so a
    // path without a row throws and fails the test. This is the stored status, without what
    // `get_index_status` lays over it.
    search::IndexLocation location(const fs::path& path) {
        return search::read_location_status(*service_->index(), path.string()).value().value();
    }
    // Waits for the worker to go idle after the jobs sent so far.
    void wait_idle() {
        for (int i = 0; i < 500; ++i) {
            const auto progress = service_->last_progress().snapshot();
            // An empty progress means that no job has reported yet and counts as still busy. An
            // idle progress left from an earlier job passes at once, so a test that waits for a
            // further job clears it first.
            if (!service_->indexing().load() && progress && progress->phase == kIdlePhase) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "the worker did not finish";
    }

    core::AppDirectories dirs_;
    // Stands still until a test advances it, which is why the events can be compared with a fixed
    // `at` of 1700000000000.
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(1'700'000'000'000);
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<SearchService> service_;
    testing::RecordingSink sink_;
};

// An empty scope means all locations and a list means just those paths.
TEST(IndexJobs, WaitingJobsMergeByPathKey) {
    using Scope = std::optional<std::vector<std::string>>;
    struct Case {
        IndexJob first;
        std::vector<IndexJob> waiting;
        IndexJob merged;
    };
    // In the first case `/a/` has the same key as `/a` and the second `/b` repeats the first, so
    // `/a`, `/b` remains, in the order first met. Once a full job is among them the paths no
    // longer matter, and the result in these cases carries that job's flag. With nothing waiting
    // the first job comes back unchanged.
    const Case cases[] = {
        {{Scope{{"/a"}}, false}, {{Scope{{"/b", "/a/"}}, false}, {Scope{{"/b"}}, false}}, {Scope{{"/a", "/b"}}, false}},
        {{Scope{{"/a"}}, false}, {{std::nullopt, true}, {Scope{{"/b"}}, false}}, {std::nullopt, true}},
        {{Scope{{"/a"}}, false}, {{std::nullopt, false}, {Scope{{"/b"}}, false}}, {std::nullopt, false}},
        {{std::nullopt, true}, {{Scope{{"/b"}}, false}}, {std::nullopt, true}},
        {{Scope{{"/a"}}, false}, {}, {Scope{{"/a"}}, false}},
    };
    for (const auto& c : cases) EXPECT_EQ(merge_index_jobs(c.first, c.waiting), c.merged);
}

TEST_F(IndexWorkerTest, AJobScansIndexesStampsAndReports) {
    const fs::path docs = folder("docs", {"a.txt", "b.md", ".hidden"});
    add_location(docs);
    // Called directly, without the worker, so everything the job writes and sends is complete on
    // return.
    run_index_job(*service_, IndexJob{});
    EXPECT_EQ(indexed_names(), (std::vector<std::string>{"a.txt", "b.md"}));
    const auto stored = location(docs);
    EXPECT_EQ(stored.last_indexed_ms, clock_->now_epoch_ms());
    EXPECT_EQ(stored.status, "indexed");
    // Two and not three: the hidden file is neither stored nor counted, here or in the progress
    // events.
    EXPECT_EQ(stored.file_count, 2u);

    const auto progress = sink_.named(kIndexProgressEvent);
    // The checks need a first event, the one before the last and the last. The assertion also
    // keeps `size() - 2` from wrapping around on a short list.
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.front().payload, R"({"location":")" + docs.string() +
                                            R"(","phase":"scanning","scanned":2,"indexed":0,"currentPath":")" +
                                            docs.string() + R"(","done":false})");
    // The location's own closing event comes just before the idle one, which names no location and
    // has its counts back at zero.
    EXPECT_EQ(progress[progress.size() - 2].payload,
              R"({"location":")" + docs.string() +
                  R"(","phase":"done","scanned":2,"indexed":2,"currentPath":"","done":true})");
    EXPECT_EQ(progress.back().payload,
              R"({"location":"","phase":"idle","scanned":0,"indexed":0,"currentPath":"","done":true})");
    const auto updated = sink_.named(kIndexUpdatedEvent);
    ASSERT_EQ(updated.size(), 1u);
    EXPECT_EQ(updated[0].payload, R"({"at":1700000000000,"kind":"reindex"})");

    // A rescan after a file went drops its row.
    fs::remove(docs / "a.txt");
    // The trailing slash is deliberate: the job must still find the location stored without it.
    run_index_job(*service_, IndexJob{std::vector<std::string>{docs.string() + "/"}, false});
    EXPECT_EQ(indexed_names(), std::vector<std::string>{"b.md"});
    auto locked = service_->index()->lock();
    // The full-text table has to shrink together with `files`; a leftover entry for `a.txt` would
    // make this 2.
    EXPECT_EQ(locked->query_text("SELECT COUNT(*) FROM files_fts").value(), "1");
}

TEST_F(IndexWorkerTest, FilesCarryTheirMetadataAndWithContentIndexingTheirText) {
    auto content = open_content_store(dirs_.config, {.clock = clock_}).value();
    // Replaces the fixture's service by one with a content store, on the same index and settings.
    // The sink is not attached to the new one, so this test looks at rows and not at events.
    service_ = std::make_shared<SearchService>(dirs_, service_->index(), settings_, content, clock_);
    const fs::path docs = folder("docs", {"sub/x.bin"});
    testing::write_file(docs / "notes.txt", "alpha words");
    testing::write_file(docs / "page.html", "<p>Bold &amp; plain</p><script>hidden()</script>");
    add_location(docs);
    // The text is optional because a NULL, meaning no text was taken, must stay distinct from an
    // empty text.
    struct Row {
        std::string name, kind, metadata_json;
        std::optional<std::string> content;
        std::string content_indexed;
        bool operator==(const Row&) const = default;
    };
    // Takes the lock for one read and gives it back on return, so the next job can write.
    const auto rows = [&] {
        auto locked = service_->index()->lock();
        auto select = locked
                          ->prepare(
                              "SELECT name, kind, metadata_json, content_text, content_indexed FROM files "
                              "ORDER BY name")
                          .value();
        std::vector<Row> out;
        while (select.step().value())
            out.push_back({select.column_text(0), select.column_text(1), select.column_text(2),
                           select.column_is_null(3) ? std::nullopt : std::optional(select.column_text(3)),
                           select.column_text(4)});
        return out;
    };
    run_index_job(*service_, IndexJob{});
    const auto text_json = metadata::serialize_extracted_metadata(
        get_cached_metadata(*content, *metadata::host_metadata_files(), (docs / "notes.txt").string(), false).value());
    // Guards the comparison below: if extraction had found nothing, `{}` would equal `{}` and
    // prove nothing.
    ASSERT_NE(text_json, "{}");
    const auto without = rows();
    // Sorted by name the rows are `notes.txt`, `page.html`, `sub` and `x.bin`, so index 2 is the
    // folder and index 3 the file without an extractor.
    ASSERT_EQ(without.size(), 4u);
    EXPECT_EQ(without[0], (Row{"notes.txt", "text", text_json, std::nullopt, "0"}));
    EXPECT_EQ(without[2].metadata_json, "{}");  // the folder

    Settings on = settings_->snapshot();
    on.search.content_indexing = true;
    ASSERT_TRUE(apply_settings_update(*settings_, on));
    // No file changed between the two jobs, just the setting, so a scan that skipped unchanged
    // files would leave the text empty.
    run_index_job(*service_, IndexJob{});
    const auto with = rows();
    ASSERT_EQ(with.size(), 4u);
    EXPECT_EQ(with[0].content, "alpha words");
    EXPECT_EQ(with[0].content_indexed, "1");
    // The tags are gone, `&amp;` has become `&`, and the script's source is not part of the text.
    EXPECT_EQ(with[1].content, "Bold & plain");
    EXPECT_EQ(with[2].content, std::nullopt);  // a folder never has text
    EXPECT_EQ(with[3].content, std::nullopt);  // no extractor for .bin
}

TEST_F(IndexWorkerTest, AMissingFolderKeepsItsRowsAndReadsOffline) {
    const fs::path docs = folder("docs", {"a.txt"});
    add_location(docs);
    run_index_job(*service_, IndexJob{});
    fs::remove_all(docs);
    // A folder that is gone as a whole may be on a drive that is not connected, so the job marks
    // it offline and keeps the rows, unlike a single file missing from a folder that can be read.
    run_index_job(*service_, IndexJob{});
    const auto stored = location(docs);
    EXPECT_EQ(stored.status, "offline");
    EXPECT_EQ(stored.last_error, "Folder is not available.");
    EXPECT_EQ(indexed_names(), std::vector<std::string>{"a.txt"});
}

TEST_F(IndexWorkerTest, AnIndexThatCannotBeWrittenReportsTheErrorAndKeepsTheLastGoodRows) {
    const fs::path docs = folder("docs", {"a.txt", "b.md"});
    add_location(docs);
    run_index_job(*service_, IndexJob{});
    const auto good = location(docs);
    ASSERT_EQ(good.file_count, 2u);
    // The database may grow no more: what a full disk does to every new row.
    for (int i = 0; i < 200; ++i) testing::write_file(docs / ("new-" + std::to_string(i) + ".txt"), "x");
    {
        auto locked = service_->index()->lock();
        // Setting the limit to the present page count leaves SQLite no page to add. Rows for the
        // 200 new files need more room, so the write fails with the error for a full database. The
        // block ends before the job runs, because the job needs the lock.
        const auto pages = locked->query_text("PRAGMA page_count").value().value();
        ASSERT_TRUE(locked->execute("PRAGMA max_page_count = " + pages));
    }
    // With the clock moved on, a stamp written by the failed job would differ from the one in
    // `good`.
    clock_->advance_ms(5000);
    // Gives the job a row to delete as well. That `a.txt` is still listed at the end shows that
    // the removal does not remain when the inserts fail.
    fs::remove(docs / "a.txt");
    run_index_job(*service_, IndexJob{});
    const auto failed = build_index_status(*service_).locations.at(0);
    EXPECT_EQ(failed.status, "error");
    EXPECT_EQ(failed.last_error, "There is not enough space on the destination drive.");
    EXPECT_EQ(failed.last_indexed_ms, good.last_indexed_ms);
    EXPECT_EQ(indexed_names(), (std::vector<std::string>{"a.txt", "b.md"}));
}

TEST_F(IndexWorkerTest, PausingMidScanLeavesTheLocationAsItWas) {
    const fs::path one = folder("one", {"a.txt"});
    // A second folder inside the location leaves the scan something to do after the pause has been
    // set.
    folder("one/sub", {"b.txt"});
    const fs::path two = folder("two", {"c.txt"});
    add_location(one);
    add_location(two);
    // Sets the pause from within the first scanning event, which places it in the middle of the
    // job without any timing.
    sink_.on_event = [this](const Event& event) {
        if (event.name == kIndexProgressEvent && event.payload.find("\"phase\":\"scanning\"") != std::string::npos)
            service_->paused() = true;
    };
    run_index_job(*service_, IndexJob{});
    // A scan that was cut short must not count as complete, so no time is stamped.
    EXPECT_EQ(location(one).last_indexed_ms, std::nullopt);
    EXPECT_EQ(location(two).file_count, 0u);  // never visited
    // The job still closes properly, with its one update event and the idle progress, so a
    // listener is not left showing a running scan.
    EXPECT_EQ(sink_.named(kIndexUpdatedEvent).size(), 1u);
    EXPECT_EQ(sink_.named(kIndexProgressEvent).back().payload,
              R"({"location":"","phase":"idle","scanned":0,"indexed":0,"currentPath":"","done":true})");
    const auto status = get_index_status(*service_);
    EXPECT_TRUE(status.paused);
    // The pause covers the status of both locations, also of the one that was not visited.
    for (const auto& l : status.locations) EXPECT_EQ(l.status, "paused");
}

TEST_F(IndexWorkerTest, IndexingOffOnlyPublishesTheIdleProgress) {
    const fs::path docs = folder("docs", {"a.txt"});
    add_location(docs);
    Settings off = settings_->snapshot();
    off.search.index_locations_enabled = false;
    ASSERT_TRUE(apply_settings_update(*settings_, off));
    // Even a full job with the flag set does nothing while indexing is off. The one progress event
    // remains, so whoever waits for idle still gets it.
    run_index_job(*service_, IndexJob{std::nullopt, true});
    EXPECT_TRUE(indexed_names().empty());
    EXPECT_TRUE(sink_.named(kIndexUpdatedEvent).empty());
    EXPECT_EQ(sink_.named(kIndexProgressEvent).size(), 1u);
}

TEST_F(IndexWorkerTest, StatusIsWrittenWithEveryKeyInItsOrder) {
    const auto status = get_index_status(*service_);
    EXPECT_EQ(status.progress, std::nullopt);
    const std::string text = core::json::to_compact(status);
    // The size of the database differs between runs, so it is written from the status itself; the
    // rest of the text is fixed, including the order of the keys.
    const auto db_bytes = core::json::to_compact(status.db_bytes);
    EXPECT_EQ(text, R"({"dbBytes":)" + db_bytes +
                        R"(,"schemaVersion":1,"fileCount":0,"contentCount":0,"folderCount":0,"locations":[],)"
                        R"("paused":false,"indexing":false,"lastIndexedMs":null,"corruptionRecovered":false,)"
                        R"("ftsAvailable":true,"progress":null})");
}

TEST_F(IndexWorkerTest, AddingALocationIsCheckedTrimmedMirroredAndIndexedByTheWorker) {
    const fs::path docs = folder("docs", {"a.txt"});
    struct Refusal {
        std::string path;
        core::ErrorCode code;
        std::string_view message;
        std::optional<std::string> location;
    };
    // Blank input has no path to name, so its error carries none. The third path exists but is a
    // file, and is refused like a missing folder; its trailing space is absent from the error's
    // location, so trimming comes before the check.
    const Refusal refusals[] = {
        {" \t", core::ErrorCode::InvalidInput, kFolderPathRequired, std::nullopt},
        {(root() / "none").string(), core::ErrorCode::NotFound, kFolderDoesNotExist, (root() / "none").string()},
        {(docs / "a.txt").string() + " ", core::ErrorCode::NotFound, kFolderDoesNotExist, (docs / "a.txt").string()},
    };
    for (const auto& r : refusals) {
        auto answer = add_index_location(*service_, r.path);
        ASSERT_FALSE(answer) << r.path;
        EXPECT_EQ(answer.error().code, r.code);
        EXPECT_EQ(answer.error().message, r.message);
        EXPECT_EQ(answer.error().location, r.location);
    }
    auto added = add_index_location(*service_, "  " + docs.string() + " ");
    ASSERT_TRUE(added);
    ASSERT_EQ(added->locations.size(), 1u);
    EXPECT_EQ(added->locations[0].path, docs.string());
    // The command writes the trimmed path to the settings as well, so the table and the settings
    // agree.
    EXPECT_EQ(settings_->snapshot().search.indexed_locations, std::vector<std::string>{docs.string()});
    // The command returns before the scan is done; the rows may be read only after the worker has
    // gone idle.
    wait_idle();
    EXPECT_EQ(indexed_names(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(get_index_status(*service_).locations[0].status, "indexed");

    // Extra slashes at the end do not make it another folder.
    auto again = add_index_location(*service_, docs.string() + "//");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, kFolderAlreadyIndexed);

    auto unknown = set_index_location_enabled(*service_, (root() / "none").string(), true);
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(unknown.error().message, kLocationNotFound);
    // Disabling keeps the location in the list and changes its status.
    auto disabled = set_index_location_enabled(*service_, docs.string(), false);
    ASSERT_TRUE(disabled);
    EXPECT_EQ(disabled->locations[0].status, "disabled");

    auto cleared = clear_index(*service_);
    ASSERT_TRUE(cleared);
    // Clearing drops the files and the last progress but not the location, which can be indexed
    // again.
    EXPECT_EQ(cleared->file_count, 0u);
    EXPECT_EQ(cleared->progress, std::nullopt);
    EXPECT_EQ(cleared->locations.size(), 1u);

    auto removed = remove_index_location(*service_, docs.string());
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->locations.empty());
    EXPECT_TRUE(settings_->snapshot().search.indexed_locations.empty());
    const auto updated = sink_.named(kIndexUpdatedEvent);
    // The worker's own update events come earlier in the list, so the two commands are checked
    // from its end, and there must be two for the subtraction to hold.
    ASSERT_GE(updated.size(), 2u);
    EXPECT_EQ(updated[updated.size() - 2].payload, R"({"at":1700000000000,"kind":"cleared"})");
    EXPECT_EQ(updated.back().payload, R"({"at":1700000000000,"kind":"removed"})");
}

TEST_F(IndexWorkerTest, TheStartQueuesTheFirstFullJobOnlyWhenThereIsALocation) {
    start_search_service(*service_, sink_);
    // The table of locations is empty, so no thread is started; the same call after `add_location`
    // starts the worker.
    EXPECT_FALSE(service_->worker_started().load());
    const fs::path docs = folder("docs", {"a.txt"});
    add_location(docs);
    start_search_service(*service_, sink_);
    wait_idle();
    EXPECT_EQ(indexed_names(), std::vector<std::string>{"a.txt"});
}

TEST_F(IndexWorkerTest, PauseCancelsOnceAndResumeSendsOneJobToAWorkerThatExists) {
    // Never started: resuming sends nothing and starts nothing.
    set_index_paused(*service_, true);
    set_index_paused(*service_, false);
    EXPECT_FALSE(service_->worker_started().load());
    const fs::path docs = folder("docs", {"a.txt"});
    ASSERT_TRUE(add_index_location(*service_, docs.string()));
    wait_idle();
    EXPECT_TRUE(service_->worker_started().load());
    set_index_paused(*service_, true);
    EXPECT_TRUE(get_index_status(*service_).paused);
    // The first job left the progress at idle, and `wait_idle` would return at once on that.
    // Emptied, it is filled again only by the job that resuming sends.
    service_->last_progress().replace(std::nullopt);
    set_index_paused(*service_, false);
    wait_idle();
    // The answer comes back while the rebuild may still be running, so the rows are read after
    // another wait.
    EXPECT_EQ(rebuild_index(*service_).paused, false);
    wait_idle();
    EXPECT_EQ(indexed_names(), std::vector<std::string>{"a.txt"});
}

}  // namespace
}  // namespace tervane::desktop
