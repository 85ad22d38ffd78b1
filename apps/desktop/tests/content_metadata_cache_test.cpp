/*
 * Runs the cached metadata lookup against real files in a test folder and against rows written by
 * hand, and checks when a stored record is reused and when the file is read again. A lookup
 * compares the file's current time and size with those stored in its row; on a match the stored
 * record is returned, otherwise the file is extracted and the row rewritten. Hits and misses are
 * told apart by the number of content opens. The later tests follow the same rows through the
 * many-path command and through listing enrichment.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "browsing/listing_enrichment.hpp"
#include "content/listing_content_lookups.hpp"
#include "content/metadata_cache.hpp"
#include "content/metadata_command.hpp"
#include "content_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/metadata/extract.hpp"

namespace tervane::desktop {
namespace {

using tervane::test_support::write_file;
using testing::ContentTest;

// The host's files, counting every open for content.
class CountingFiles final : public metadata::MetadataFiles {
public:
    // Counted before the host is asked, so an open that fails counts as well. Both ways of
    // reaching content share one counter.
    core::Result<std::string> read_file_head(const std::string& path, std::size_t limit) const override {
        ++opens;
        return metadata::host_metadata_files()->read_file_head(path, limit);
    }
    // Left uncounted, because asking for a size is not an open for content.
    std::optional<std::uint64_t> file_size_of(const std::string& path) const override {
        return metadata::host_metadata_files()->file_size_of(path);
    }
    core::Result<core::UniqueFd> open_file(const std::string& path) const override {
        ++opens;
        return metadata::host_metadata_files()->open_file(path);
    }
    // Mutable because the interface's methods are const. Tests compare it before and after a call
    // and do not fix how many opens one extraction takes.
    mutable int opens = 0;
};

// Sets access and modification time alike. The ASSERT leaves this helper only, so a failure is
// recorded and the calling test runs on.
void set_mtime(const std::string& path, std::int64_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class MetadataCacheTest : public ContentTest {
protected:
    std::optional<metadata::ExtractedMetadata> get(const std::string& file, bool force = false) {
        return get_cached_metadata(*store_, files_, file, force);
    }
    // Gives time, size and extraction time joined by '|', or an empty string when the path has no
    // row. SQL quote() turns a NULL into the text NULL, which keeps an absent time apart from a
    // stored 0.
    std::string row(const std::string& file) {
        const auto found = rows(
            "SELECT quote(modified_ms), quote(size), extracted_at FROM metadata_cache "
            "WHERE path_key = '" +
            content_path_key(file) + "'");
        return found.empty() ? "" : found.front();
    }
    CountingFiles files_;
};

TEST(MetadataVersion, WindowsAndPosixTimesInWholeMilliseconds) {
    // Ticks are 100 ns long, so 10,000 make one millisecond and the remainder is dropped:
    // 123456789 ticks past the value that maps to 0 give 12345. One tick below that value is
    // before 1970 and has no time at all.
    const std::pair<std::uint64_t, std::optional<std::int64_t>> filetimes[] = {
        {116444736000000000ull, 0}, {116444736000000000ull - 1, std::nullopt},
        {0, std::nullopt},          {116444736000009999ull, 0},
        {116444736000010000ull, 1}, {116444736123456789ull, 12345},
    };
    for (const auto& [filetime, ms] : filetimes) EXPECT_EQ(modified_ms_from_filetime(filetime), ms) << filetime;
    // 999,999 ns is one short of a millisecond and is cut off, leaving 1000; one nanosecond more
    // gives 1001.
    EXPECT_EQ(modified_ms_from_timespec({1, 999999}), 1000);
    EXPECT_EQ(modified_ms_from_timespec({1, 1000000}), 1001);
    // Half a second before 1970 is absent too, not -500 and not rounded to 0.
    EXPECT_EQ(modified_ms_from_timespec({-1, 500000000}), std::nullopt);
}

TEST_F(MetadataCacheTest, UnchangedFileHitsUnopenedAndChangesMiss) {
    const auto file = path("notes.txt");
    write_file(file, "hello");
    // A fixed time makes the stored one predictable: 1,700,000,000 s and 100,000,000 ns become
    // 1700000000100 ms.
    set_mtime(file, 1'700'000'000, 100'000'000);
    const auto first = get(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->encoding, "UTF-8");
    const int opened = files_.opens;
    EXPECT_EQ(row(file), "1700000000100|5|" + std::to_string(testing::kContentNow));

    EXPECT_EQ(get(file), first);
    EXPECT_EQ(files_.opens, opened) << "a hit does not open the file";

    // 100,999,999 ns still cuts to 100 ms, so the version is the same and the row answers.
    set_mtime(file, 1'700'000'000, 100'999'999);  // below one millisecond
    EXPECT_EQ(get(file), first);
    EXPECT_EQ(files_.opens, opened);

    // Moving the clock gives the rewritten row a different extraction time, which proves that it
    // was replaced.
    clock_->advance_ms(5);
    set_mtime(file, 1'700'000'000, 101'000'000);
    (void)get(file);
    EXPECT_GT(files_.opens, opened);
    EXPECT_EQ(row(file), "1700000000101|5|" + std::to_string(testing::kContentNow + 5));

    const int before_size = files_.opens;
    // A lone 0xE9 byte is not valid UTF-8, so the detected encoding changes as well. The time is
    // put back to the stored millisecond, leaving the size, 5 against 1, as the sole difference in
    // version.
    write_file(file, "\xe9");
    set_mtime(file, 1'700'000'000, 101'000'000);
    EXPECT_EQ(get(file)->encoding, "Windows-1252");
    EXPECT_GT(files_.opens, before_size);

    const int before_force = files_.opens;
    (void)get(file, true);
    EXPECT_GT(files_.opens, before_force) << "forceRefresh extracts a current row again";
}

TEST_F(MetadataCacheTest, VersionRulesOfStoredRows) {
    const auto file = path("a.txt");
    metadata::ExtractedMetadata record;
    record.title = "stored";
    // A record can be stored for a path with no file behind it, since the version is passed in and
    // not read from disk.
    write_metadata_cache(*store_, file, {std::nullopt, std::nullopt}, record);
    EXPECT_EQ(row(file), "NULL|NULL|" + std::to_string(testing::kContentNow));
    EXPECT_EQ(read_metadata_cache(*store_, file, {std::nullopt, 77}), record) << "a NULL size never misses";
    // Time 0 is a real time, the epoch itself, and must not be confused with an absent one.
    EXPECT_FALSE(read_metadata_cache(*store_, file, {0, 77})) << "a NULL time matches only an absent one";

    write_metadata_cache(*store_, file, {10, std::nullopt}, record);
    EXPECT_EQ(read_metadata_cache(*store_, file, {10, 5}), record);
    // The time rule works in both directions: a stored 10 is not matched by an absent time,
    // although an absent size would be let through.
    EXPECT_FALSE(read_metadata_cache(*store_, file, {std::nullopt, 5}));
    write_metadata_cache(*store_, file, {10, 5}, record);
    EXPECT_EQ(read_metadata_cache(*store_, file, {10, std::nullopt}), record) << "an unknown size never misses";
    // With both sizes known they must be equal, so 5 against 6 misses even though the times agree.
    EXPECT_FALSE(read_metadata_cache(*store_, file, {10, 6}));

    // Two forms of one path share a row; on the host a key keeps case.
    EXPECT_EQ(read_metadata_cache(*store_, path("") + "/a.txt", {10, 5}), record);
    EXPECT_FALSE(read_metadata_cache(*store_, path("A.txt"), {10, 5}));
}

TEST_F(MetadataCacheTest, ManyFilesAreAnsweredInOrderEachByItsOwnVersion) {
    const std::vector<std::string> paths = {path("a.txt"), path("b.txt"), path("c.txt")};
    // Versions pair with paths by index. The third asks for time 20, while its row is written
    // below with time 10.
    const std::vector<FileVersion> versions = {{10, 5}, {10, 5}, {20, 5}};
    EXPECT_EQ(read_metadata_cache_rows(*store_, paths, versions),
              (std::vector<std::optional<metadata::ExtractedMetadata>>(3)))
        << "an empty cache answers every file with nothing";

    metadata::ExtractedMetadata first, third;
    first.title = "first";
    third.title = "third";
    write_metadata_cache(*store_, paths[0], {10, 5}, first);
    write_metadata_cache(*store_, paths[2], {10, 5}, third);
    const auto found = read_metadata_cache_rows(*store_, paths, versions);
    // The answer keeps one slot per path, so a miss leaves an empty slot and does not shift the
    // later ones.
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], first);
    EXPECT_FALSE(found[1]) << "no row";
    EXPECT_FALSE(found[2]) << "a row of another version";
}

TEST_F(MetadataCacheTest, RowsThatDoNotReadStrictlyAreMisses) {
    const auto file = path("b.txt");
    // In turn: text after the object, a string where a number belongs, a repeated member, a number
    // one above the largest unsigned 32-bit value, and text that is not JSON. Each makes the whole
    // row a miss, and no partly filled record comes back.
    for (std::string_view json : {R"({"title":"x"} trailing)", R"({"width":"wide"})", R"({"title":"a","title":"b"})",
                                  R"({"width":4294967296})", "not json"}) {
        // Clears the previous round, so the row under test is the only one.
        exec("DELETE FROM metadata_cache");
        // Inserted by SQL, bypassing the cache's own writer, to get such text into the table. Time
        // 1 and size 2 match the version asked for, so a miss can come only from the JSON.
        ASSERT_TRUE(store_->lock()->run("INSERT INTO metadata_cache VALUES (?1, 'path:x', 1, 2, ?2, 3)",
                                        content_path_key(file), std::string(json)));
        EXPECT_FALSE(read_metadata_cache(*store_, file, {1, 2})) << json;
    }
    exec("DELETE FROM metadata_cache");
    // Strictness stops short of surrounding white space and unknown members: both are accepted,
    // and the known title is still read.
    ASSERT_TRUE(store_->lock()->run("INSERT INTO metadata_cache VALUES (?1, 'path:x', 1, 2, ?2, 3)",
                                    content_path_key(file), std::string(" {\"title\":\"ok\",\"future\":1}\n")));
    EXPECT_EQ(read_metadata_cache(*store_, file, {1, 2})->title, "ok");
}

TEST_F(MetadataCacheTest, PreEpochUnreadableAndFolders) {
    const auto old = path("old.txt");
    write_file(old, "abc");
    // One day before 1970. The time cannot be represented and is stored as NULL, while the size 3
    // is kept.
    set_mtime(old, -86400, 0);
    ASSERT_TRUE(get(old));
    EXPECT_EQ(row(old), "NULL|3|" + std::to_string(testing::kContentNow));
    const int opened = files_.opens;
    EXPECT_TRUE(get(old));
    EXPECT_EQ(files_.opens, opened) << "a pre-1970 file hits with no time on both sides";

    // The file is not created. The record then rests on the extension alone, and it is cached with
    // neither time nor size.
    const auto missing = path("gone.mp3");
    const auto record = get(missing);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->details, (std::vector<metadata::MetadataField>{{"Kind", "MP3 Audio"}}));
    EXPECT_EQ(row(missing), "NULL|NULL|" + std::to_string(testing::kContentNow));
    const int before = files_.opens;
    EXPECT_EQ(get(missing), record);
    EXPECT_EQ(files_.opens, before) << "an unreadable path hits its row while it stays unreadable";

    // A folder gets no record and leaves no row behind.
    std::filesystem::create_directories(path("folder"));
    EXPECT_FALSE(get(path("folder")));
    EXPECT_EQ(row(path("folder")), "");
}

TEST_F(MetadataCacheTest, ExtractMetadataAnswersOneMemberPerFilePath) {
    write_file(path("x.txt"), "x");
    std::filesystem::create_directories(path("dir"));
    // Four paths give two members: the repeated x.txt collapses into one, the folder is left out,
    // and the absent PNG is still described by its extension.
    std::vector<std::string> paths{path("x.txt"), path("dir"), path("x.txt"), path("nothing.png")};
    const auto answer = extract_metadata_for_paths(*store_, files_, paths, false);
    EXPECT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer.at(path("x.txt")).encoding, "UTF-8");
    EXPECT_EQ(core::json::to_compact(answer.at(path("nothing.png"))),
              R"({"mime":"image/png","kindLabel":"PNG Image","details":[{"label":"Kind","value":"PNG Image"}]})");
    std::vector<std::string> many;
    many.reserve(1001);
    // The names are all distinct, so merging cannot lower the count; the answer stops at the
    // limit.
    for (int i = 0; i < 1001; ++i) many.push_back(path("m" + std::to_string(i) + ".txt"));
    EXPECT_EQ(extract_metadata_for_paths(*store_, files_, many, false).size(), kExtractMetadataMaxPaths);
    EXPECT_TRUE(extract_metadata_for_paths(*store_, files_, {}, false).empty());
}

// Discards what it is sent, because the test reads the entries that enrich_items returns.
class NullSink final : public BatchSink {
public:
    bool send(std::string) override { return true; }
};

TEST_F(MetadataCacheTest, ListingBatchCarriesACachedFilesDimensions) {
    const auto photo = path("photo.png");
    metadata::ExtractedMetadata record;
    record.mime = "image/png";
    record.kind_label = "PNG Image";
    record.dimensions = "640 \u00d7 480";
    // No photo is written to disk, so the dimensions can come only from this row. Its version
    // equals the time 1234 and size 10 given to the item below.
    write_metadata_cache(*store_, photo, {1234, 10}, record);
    const auto undated = path("undated.txt");
    metadata::ExtractedMetadata titled;
    titled.title = "no time";
    write_metadata_cache(*store_, undated, {std::nullopt, std::nullopt}, titled);

    StoreContentLookups lookups(*store_);
    NullSink sink;
    DirectoryItem item;
    item.path = photo;
    item.name = "photo.png";
    item.kind = EntryKind::file;
    item.extension = "png";
    item.size = 10;
    item.modified_ms = 1234;
    DirectoryItem changed = item;
    // One millisecond off the stored time is enough to lose the dimensions.
    changed.modified_ms = 1235;
    // Unknown size and time are asked as absent, so the row without a version answers.
    DirectoryItem unknown;
    unknown.path = undated;
    unknown.name = "undated.txt";
    unknown.kind = EntryKind::file;
    unknown.extension = "txt";
    const auto entries = enrich_items({lookups, no_link_info(), false, path(""), "r", sink}, {item, changed, unknown});
    EXPECT_EQ(entries.at(0).dimensions, "640 \u00d7 480");
    EXPECT_FALSE(entries.at(1).dimensions);
    EXPECT_EQ(entries.at(2).title, "no time");
}

}  // namespace
}  // namespace tervane::desktop
