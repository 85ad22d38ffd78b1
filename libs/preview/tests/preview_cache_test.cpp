// The preview caches and the request around them: key, memory budget and use order, the disk
// files with their eviction, and what a request keeps (never a cancelled or failed build).

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "tervane/preview/preview_cache.hpp"
#include "tervane/preview/preview_request.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

// The kind is fixed at "text" and the name is the last part of the path, so two of these documents
// differ by path alone. That is enough for tests that only need to tell entries apart.
PreviewDocument doc(const std::string& path) {
    return new_preview_document(PreviewStatus::ready, "text", path, fs::path(path).filename().string());
}

// Eviction goes by modification time, so a test needs ages it can choose. The stream is a
// temporary that closes at the end of its statement; the times are set after that, because a later
// flush would move them back to now.
void write_sized(const fs::path& file, std::size_t bytes, std::int64_t mtime_s) {
    std::ofstream(file, std::ios::binary) << std::string(bytes, 'x');
    // The first element is the access time and the second the modification time, both in whole
    // seconds.
    const timespec times[2] = {{mtime_s, 0}, {mtime_s, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

// Reads raw bytes so that contents can be compared exactly. A file that can't be opened gives an
// empty string, not a failure.
std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test its own folder and an empty cache. dir_ must stay declared before cache_:
// members are built in declaration order and cache_ takes its paths from dir_, and on teardown the
// cache goes before the folder does.
class Cache : public ::testing::Test {
protected:
    // Must name the same folder as the first argument of cache_ below. The fixture doesn't create
    // it, so tests that write files there directly create it first.
    fs::path folder() const { return dir_.path() / "previews"; }
    test_support::TempDir dir_;
    PreviewCache cache_{dir_.path() / "previews", dir_.path() / "rotate-undo"};
};

// A literal hash pins the formula itself: comparing two computed keys would not notice a changed
// separator or field order. The joined text ends in a bare "|" because the office suite path is
// empty by default.
TEST(PreviewCacheKey, Fnv1aOfTheJoinedText) {
    PreviewOptions options;
    // FNV-1a of "/a|1|2|2097152|true|".
    EXPECT_EQ(preview_cache_key("/a", 1, 2, options), "5f92805709734b36");
    const std::string base = preview_cache_key("/a", 1, 2, options);
    // Only the "true" in the joined text changes here, so a document built under other options is
    // not found under the old key.
    options.builtin_office_extraction = false;
    EXPECT_NE(preview_cache_key("/a", 1, 2, options), base);
    // Back to the defaults, so that the office suite path is the one difference from base.
    options = {};
    options.office_suite_path = "/usr/bin/soffice";
    EXPECT_NE(preview_cache_key("/a", 1, 2, options), base);
    EXPECT_NE(preview_cache_key("/A", 1, 2, {}), base);
    // 64 bits written as hex take 16 digits.
    EXPECT_EQ(base.size(), 16u);
}

// The order of use is A, B, C after the inserts and A, C, B after B is looked up. Without that
// lookup, B would go in place of C.
TEST_F(Cache, MemoryEvictsLeastRecentlyUsedFirst) {
    // 33554432 / 3 rounds down to 11184810, so three entries take 33554430 bytes and fit with 2 to
    // spare.
    const std::uint64_t third = kPreviewMemoryBudget / 3;
    cache_.insert_memory("A", doc("/a"), third);
    cache_.insert_memory("B", doc("/b"), third);
    cache_.insert_memory("C", doc("/c"), third);
    const auto b = cache_.memory_lookup("B");
    ASSERT_TRUE(b);
    // The document went in with the flag unset; the lookup sets it on what it hands back.
    EXPECT_TRUE(b.value().cache_hit);
    // Room for D takes A first, then C; B was read last and stays.
    cache_.insert_memory("D", doc("/d"), third + 10);
    // D needs 11184820 bytes. With A gone the sum would be 11184810 + 11184810 + 11184820 =
    // 33554440, still 8 over the budget, so C has to go too. The 10 extra bytes are what force the
    // second eviction.
    const auto figures = cache_.memory_figures();
    EXPECT_EQ(figures.entries, 2u);
    EXPECT_EQ(figures.bytes, third + third + 10);
    EXPECT_FALSE(cache_.memory_lookup("A"));
    EXPECT_FALSE(cache_.memory_lookup("C"));
    EXPECT_TRUE(cache_.memory_lookup("B"));
    EXPECT_TRUE(cache_.memory_lookup("D"));
    EXPECT_EQ(figures.cap, 33554432u);
}

// An entry as large as the whole budget is kept, and one byte more is refused.
TEST_F(Cache, EntryLimitBoundary) {
    cache_.insert_memory("exact", doc("/x"), 33554432);
    EXPECT_TRUE(cache_.memory_lookup("exact"));
    cache_.insert_memory("over", doc("/y"), 33554433);
    EXPECT_FALSE(cache_.memory_lookup("over"));
    // The refusal has to come before any eviction: making room for an entry that can't fit would
    // empty the cache for nothing.
    EXPECT_TRUE(cache_.memory_lookup("exact"));
    cache_.clear_memory();
    EXPECT_EQ(cache_.memory_figures().bytes, 0u);
}

// A disk hit does three things: it marks the document as a hit, renews the file's time and puts
// the document into memory.
TEST_F(Cache, DiskHitTouchesAndPromotes) {
    const PreviewDocument stored = doc("/p/a.txt");
    cache_.store_on_disk("k1", serialize_preview_document(stored), 0);
    const fs::path file = cache_.file_path("k1");
    // Moves the file's time far into the past, so that the renewal shows without waiting for the
    // clock to advance.
    const timespec old[2] = {{1000, 0}, {1000, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), old, 0);
    const auto hit = cache_.disk_lookup("k1");
    ASSERT_TRUE(hit);
    // The stored JSON says "cacheHit":false, so the flag comes from the lookup and not from the
    // file.
    EXPECT_TRUE(hit.value().cache_hit);
    struct stat info{};
    ::stat(file.c_str(), &info);
    // Eviction removes the oldest files first; the new time is what keeps a file in use from being
    // taken early.
    EXPECT_GT(info.st_mtim.tv_sec, 1000);
    // Nothing here called insert_memory, so the entry can only have come from the disk hit.
    EXPECT_TRUE(cache_.memory_lookup("k1"));
    // Only the .json stays: every writer's temporary was renamed.
    EXPECT_EQ(measure_cache_folder(folder()).files, 1u);
}

// The text breaks off after the colon. A file that can't be parsed counts as absent, so the
// preview is built again and not reported as an error.
TEST_F(Cache, CorruptFileIsAMissAndIsReplaced) {
    fs::create_directories(folder());
    std::ofstream(cache_.file_path("bad")) << "{\"status\":";
    EXPECT_FALSE(cache_.disk_lookup("bad"));
    const std::string json = serialize_preview_document(doc("/p/b"));
    cache_.store_on_disk("bad", json, 0);
    // Comparing the whole file shows that the new JSON took the place of the broken text and
    // nothing of it is left.
    EXPECT_EQ(read_file(cache_.file_path("bad")), json);
    EXPECT_TRUE(cache_.disk_lookup("bad"));
}

// Eight threads store under one key, ten times each. The long paths make each JSON more than
// 200000 bytes, so a mix of two writers or a partial write would show up in the comparison.
TEST_F(Cache, ConcurrentStoresOfOneKeyStayWhole) {
    const std::string a = serialize_preview_document(doc("/" + std::string(200000, 'a')));
    const std::string b = serialize_preview_document(doc("/" + std::string(200000, 'b')));
    std::vector<std::thread> writers;
    writers.reserve(8);
    for (int i = 0; i < 8; ++i)
        writers.emplace_back([&, i] {
            for (int round = 0; round < 10; ++round) cache_.store_on_disk("same", i % 2 ? a : b, 0);
        });
    for (auto& w : writers) w.join();
    const std::string written = read_file(cache_.file_path("same"));
    // Which writer comes last is up to the scheduler, so either text is right, as long as it is
    // whole.
    EXPECT_TRUE(written == a || written == b);
    EXPECT_EQ(measure_cache_folder(folder()).files, 1u);
}

// The total starts at 40 MiB. f0 can't be removed and still counts, f1 brings the total to 36 and
// f2 to 32. Being exactly at the limit is enough, so f3 stays.
TEST_F(Cache, EvictionByAgeSkipsWhatCannotBeDeleted) {
    fs::create_directories(folder());
    // 40 MiB in ten files of 4 MiB, oldest first; the limit is 32 MiB.
    for (int i = 0; i < 10; ++i) write_sized(folder() / ("f" + std::to_string(i) + ".json"), 4u << 20, 1000 + i);
    // A subfolder must not reach the remover, where its name would be added to the set.
    fs::create_directory(folder() / "sub");
    std::set<std::string> deleted;
    // Stands in for the real removal to record which files are chosen. Returning false means the
    // file is still there, so its size must not be taken off the total and the next oldest has to
    // be tried.
    const RemoveFile remove = [&](const fs::path& file) {
        if (file.filename() == "f0.json") return false;  // held open elsewhere
        deleted.insert(file.filename().string());
        return remove_cache_file(file);
    };
    evict_cache_folder(folder(), 32u << 20, remove);
    EXPECT_EQ(deleted, (std::set<std::string>{"f1.json", "f2.json"}));
    EXPECT_EQ(measure_cache_folder(folder()).bytes, 32u << 20);
    EXPECT_TRUE(fs::exists(folder() / "f0.json"));
}

// The keys say nothing about the paths, so entries are matched by the path inside the document, in
// memory and on disk. The two names differ in one letter's case, which makes them different files.
TEST_F(Cache, InvalidateByExactPath) {
    cache_.insert_memory("m1", doc("/p/Photo.jpg"), 10);
    cache_.insert_memory("m2", doc("/p/photo.jpg"), 10);
    cache_.store_on_disk("d1", serialize_preview_document(doc("/p/Photo.jpg")), 0);
    cache_.store_on_disk("d2", serialize_preview_document(doc("/p/photo.jpg")), 0);
    cache_.invalidate_path("/p/Photo.jpg");
    EXPECT_FALSE(cache_.memory_lookup("m1"));
    EXPECT_TRUE(cache_.memory_lookup("m2"));
    // Looks at the file itself, since a failed lookup could also mean a file that can't be parsed.
    EXPECT_FALSE(fs::exists(cache_.file_path("d1")));
    EXPECT_TRUE(fs::exists(cache_.file_path("d2")));
}

// Adds a full request on top of the cache. Metadata extraction is replaced by an empty result, so
// the outcomes depend on the handlers and the flag alone.
class Request : public Cache {
protected:
    Request() {
        sources_ = builtin_preview_sources();
        sources_.extract_metadata = [](const std::string&) { return metadata::ExtractedMetadata{}; };
    }
    // Builds a new engine for each call, so handlers a test has changed in sources_ apply from the
    // next run. The archive reader always answers NotFound, as these tests have no archives.
    core::Result<PreviewDocument> run(const std::string& path) {
        const PreviewEngine engine{cache_, sources_,
                                   [](const ArchiveEntryPath&, std::uint64_t,
                                      const std::atomic<bool>&) -> core::Result<std::optional<std::string>> {
                                       return core::unexpected(core::new_tervane_error(
                                           core::ErrorCode::NotFound, "The archive entry could not be found."));
                                   }};
        return run_preview_request(engine, PreviewRequest{path, PreviewOptions{}, 0}, cancelled_);
    }
    PreviewSources sources_;
    // run() doesn't reset this flag; a test that sets it has to clear it before the next run that
    // should go through.
    std::atomic<bool> cancelled_{false};
};

TEST_F(Request, SecondCallIsACacheHitAndAFileAppearingRebuilds) {
    const fs::path file = dir_.path() / "a.txt";
    const auto missing = run(file.string());
    // A missing item is an answer, not an error: the result holds a document whose status is
    // not_found.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, PreviewStatus::not_found);
    EXPECT_TRUE(run(file.string())->cache_hit);  // kept under size 0, time 0
    // The file now has a size of 5 and a real time, so the key differs and the kept not_found
    // answer no longer matches. Nothing has to be invalidated by hand.
    std::ofstream(file) << "hello";
    const auto built = run(file.string());
    EXPECT_EQ(built->status, PreviewStatus::ready);
    EXPECT_FALSE(built->cache_hit);
    EXPECT_TRUE(run(file.string())->cache_hit);
}

// Four ways a build can end without being kept: cancelled midway, failed, ready but marked
// uncacheable, and cancelled before it starts.
TEST_F(Request, CancelledFailedAndCutShortBuildsAreNeverCached) {
    const fs::path file = dir_.path() / "a.txt";
    std::ofstream(file) << "hello";
    // The flag is set while the build runs: the answer says cancelled and nothing is kept.
    sources_.handlers["text"] = [&](HandlerCall call) {
        cancelled_ = true;
        call.base.status = PreviewStatus::unsupported;
        return call.base;
    };
    const auto during = run(file.string());
    EXPECT_EQ(during->status, PreviewStatus::unsupported);  // only `ready` turns into cancelled
    // The same cancellation, but the handler leaves the status at ready, and here the request has
    // to change the answer to cancelled.
    sources_.handlers["text"] = [&](const HandlerCall& call) {
        cancelled_ = true;
        return call.base;
    };
    // The first handler left the flag set; without this the next run would stop before reaching
    // the handler.
    cancelled_ = false;
    const auto late = run(file.string());
    EXPECT_EQ(late->status, PreviewStatus::cancelled);
    EXPECT_EQ(late->kind, "text");
    // The cancelled answer keeps the kind that was found but drops the size.
    EXPECT_FALSE(late->size);
    // Covers both runs above, so the unsupported answer was not kept either, because the flag was
    // set when it came back.
    EXPECT_EQ(cache_.memory_figures().entries, 0u);
    EXPECT_EQ(measure_cache_folder(folder()).files, 0u);

    sources_.handlers["text"] = [](HandlerCall call) {
        call.base.status = PreviewStatus::error;
        return call.base;
    };
    // With the flag cleared, the error status alone has to keep the document out of the cache.
    cancelled_ = false;
    EXPECT_EQ(run(file.string())->status, PreviewStatus::error);
    EXPECT_EQ(cache_.memory_figures().entries, 0u);
    EXPECT_EQ(measure_cache_folder(folder()).files, 0u);

    // A ready answer from a build a time limit cut short: shown, never kept.
    sources_.handlers["text"] = [](HandlerCall call) {
        call.base.uncacheable = true;
        return call.base;
    };
    EXPECT_EQ(run(file.string())->status, PreviewStatus::ready);
    // A second run still finds nothing stored, so the handler is called again.
    EXPECT_FALSE(run(file.string())->cache_hit);
    EXPECT_EQ(cache_.memory_figures().entries, 0u);
    EXPECT_EQ(measure_cache_folder(folder()).files, 0u);

    cancelled_ = true;
    const auto early = run(file.string());
    EXPECT_EQ(early->status, PreviewStatus::cancelled);
    // With the flag set from the start the kind is not even worked out, and the name is the full
    // path instead of its last part.
    EXPECT_EQ(early->kind, "unknown");
    EXPECT_EQ(early->name, file.string());
}

// The address holds two hex strings split by "|": 2f61 is "/a", the archive, and 62 is "b", the
// entry. Digits that aren't hex, a missing separator and bytes that aren't UTF-8 are each refused.
TEST_F(Request, ArchiveEntryPaths) {
    EXPECT_EQ(parse_archive_entry_path("archive-entry:2f61|62"), (ArchiveEntryPath{"/a", "b"}));
    EXPECT_FALSE(parse_archive_entry_path("archive-entry:zz|62"));
    EXPECT_FALSE(parse_archive_entry_path("archive-entry:2f61"));
    EXPECT_FALSE(parse_archive_entry_path("archive-entry:ff|62"));  // not UTF-8
    // An address that can't be parsed still ends in a not_found document, not an error.
    const auto plain = run("archive-entry:zz|yy");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, PreviewStatus::not_found);
}

TEST_F(Request, FiguresAndClearing) {
    const fs::path xdg = dir_.path() / "xdg";
    const auto thumbnails = shared_thumbnail_folders(xdg);
    for (const auto& f : thumbnails) fs::create_directories(f);
    // Lies beside the thumbnail folders but is not one of them, so its 7 bytes must be neither
    // counted nor cleared.
    fs::create_directories(xdg / "thumbnails" / "fail" / "gnome");
    write_sized(thumbnails[0] / "a.png", 10, 1);
    write_sized(thumbnails[3] / "b.png", 5, 1);
    write_sized(xdg / "thumbnails" / "fail" / "gnome" / "c.png", 7, 1);
    fs::create_directories(folder());
    write_sized(folder() / "x.json", 20, 1);
    write_sized(folder() / "y.tmp", 1, 1);
    cache_.insert_memory("m", doc("/m"), 99);
    const PreviewCacheInfo info = preview_cache_info(cache_, thumbnails, 512u << 20);
    // Thumbnails are 10 + 5 = 15 bytes and previews 20 + 1 = 21, with the .tmp file included. The
    // total of 36 covers the disk only; the 99 bytes in memory are listed apart.
    EXPECT_EQ(info, (PreviewCacheInfo{15, 2, 21, 2, 1, 99, 33554432, 36, 536870912}));
    // Compared as text, so key names and key order are both fixed.
    EXPECT_EQ(core::json::to_compact(info),
              R"({"thumbnailBytes":15,"thumbnailFiles":2,"previewBytes":21,"previewEntries":2,"memoryEntries":1,)"
              R"("memoryBytes":99,"memoryCapBytes":33554432,"totalBytes":36,"limitBytes":536870912})");
    // Reports the 36 bytes and 4 files taken from disk. The memory entry is dropped as well but
    // not counted here.
    EXPECT_EQ(clear_preview_files(cache_, thumbnails), (PreviewCacheCleared{36, 4}));
    EXPECT_TRUE(fs::exists(xdg / "thumbnails" / "fail" / "gnome" / "c.png"));
    EXPECT_EQ(cache_.memory_figures().entries, 0u);
    EXPECT_EQ(clear_preview_files(cache_, thumbnails), (PreviewCacheCleared{0, 0}));
}

}  // namespace
}  // namespace tervane::preview
