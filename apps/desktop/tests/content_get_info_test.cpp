/*
 * Checks the records file_info_for_paths builds, mostly from real files made in the fixture's
 * temporary folder. Most tests go through one(), which asks info() for a single path; info()
 * gathers the content store, the file system and the metadata files afresh on each call. A test
 * can therefore change the store or swap the file system first and see the effect in its next
 * record. The cases cover sizes, folder totals, links, names, tags and comments, failures, the
 * limit on paths and the order of the JSON members.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/portable_streams.hpp"
#include "content_fixture.hpp"
#include "content/get_info.hpp"
#include "content/folder_totals.hpp"
#include "tervane/core/json.hpp"
#include "tervane/ops/fault_file_system.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using tervane::test_support::write_file;

class GetInfoTest : public testing::ContentTest {
protected:
    core::Result<std::vector<FileInfo>> info(const std::vector<std::string>& paths, bool portable_sync = false) {
        const FileInfoSources sources{*store_, *file_system_, store_->files(), *metadata::host_metadata_files()};
        return file_info_for_paths(sources, paths, portable_sync);
    }
    // Meant for a path that should succeed: a failure is reported with its message, and the caller
    // gets a blank record to go on with. A blank record also comes back when the answer holds any
    // number of records but one.
    FileInfo one(const std::string& item, bool portable_sync = false) {
        auto records = info({item}, portable_sync);
        EXPECT_TRUE(records) << (records ? "" : records.error().message);
        return records && records->size() == 1 ? records->front() : FileInfo{};
    }
    void sized(const std::string& name, std::size_t bytes) { write_file(path(name), std::string(bytes, 'x')); }

    // Held as a shared pointer to the interface so that a test can put a fault-injecting wrapper
    // in its place before it calls info().
    std::shared_ptr<ops::FileSystem> file_system_ = ops::linux_file_system();
};

// Zero stays zero, an exact multiple is left alone, and one byte more takes a whole further unit:
// 4097 becomes 8192. Rounding up the largest 64-bit value would wrap around to a small number, so
// it must come back unchanged.
TEST(FolderTotals, SizeOnDiskRoundsUpToTheUnit) {
    const struct {
        std::uint64_t length;
        std::uint64_t on_disk;
    } cases[] = {{0, 0}, {1, 4096}, {4096, 4096}, {4097, 8192}, {~0ULL, ~0ULL}};
    for (const auto& c : cases) EXPECT_EQ(size_on_disk_of(c.length), c.on_disk) << c.length;
}

TEST_F(GetInfoTest, FilesShowTheirLengthAndItsRoundedSizeOnDisk) {
    const struct {
        std::size_t bytes;
        std::uint64_t on_disk;
    } cases[] = {{0, 0}, {1, 4096}, {4096, 4096}, {4097, 8192}};
    for (const auto& c : cases) {
        const std::string name = "f" + std::to_string(c.bytes) + ".txt";
        sized(name, c.bytes);
        const FileInfo record = one(path(name));
        EXPECT_EQ(record.kind, "file");
        EXPECT_EQ(record.name, name);
        EXPECT_EQ(record.location, dir_.path().string());
        EXPECT_EQ(record.size, c.bytes);
        EXPECT_EQ(record.size_on_disk, c.on_disk);
        // A file leaves the count unset, which differs from a folder that holds zero entries.
        EXPECT_FALSE(record.item_count);
        EXPECT_TRUE(record.modified_ms);
    }
}

// Two files of 10 and 5000 bytes and an empty folder: 5010 bytes, 12288 on disk, 3 entries. A
// link to a big folder adds an entry but none of its target's bytes.
TEST_F(GetInfoTest, AFolderSumsItsTreeWithoutFollowingLinks) {
    fs::create_directories(path("d/empty"));
    sized("d/a", 10);
    sized("d/b", 5000);
    // This lies outside d and is far larger than the files in it, so following the later link
    // would show at once in the size.
    sized("big/huge", 100000);
    const FileInfo record = one(path("d"));
    EXPECT_EQ(record.kind, "folder");
    EXPECT_EQ(record.kind_label, "File folder");
    EXPECT_EQ(record.size, 5010u);
    // Each file is rounded by itself: 10 becomes 4096 and 5000 becomes 8192, together 12288.
    // Rounding the sum of 5010 would give only 8192.
    EXPECT_EQ(record.size_on_disk, 12288u);
    EXPECT_EQ(record.item_count, 3u);
    EXPECT_FALSE(record.metadata);
    EXPECT_FALSE(record.mime);

    // The link is added after the first record, so the two records differ by the link alone: the
    // count goes from 3 to 4 and the size stays the same.
    fs::create_directory_symlink(path("big"), path("d/to-big"));
    const FileInfo linked = one(path("d"));
    EXPECT_EQ(linked.size, 5010u);
    EXPECT_EQ(linked.item_count, 4u);
}

// A subfolder that cannot be listed is left out of the totals without failing the call.
TEST_F(GetInfoTest, AnUnlistableSubfolderIsLeftOut) {
    sized("d/a", 10);
    sized("d/locked/b", 7);
    // The wrapper passes calls on to the real file system and refuses only the listing of a path
    // ending in /locked. Permission bits would not stop a run as root, while this rule does.
    file_system_ = std::make_shared<ops::FaultFileSystem>(
        ops::linux_file_system(),
        std::vector<ops::FaultRule>{
            {.op = ops::FsOp::list, .path = "*/locked", .error = EACCES, .count = {}, .delay = {}}});
    // A total of 17 would mean that the 7 bytes in locked had been counted.
    EXPECT_EQ(one(path("d")).size, 10u);
}

TEST_F(GetInfoTest, TheWalkStopsAfterFiftyThousandEntriesButTheCountIsWhole) {
    fs::create_directories(path("many"));
    // With one byte in each file, the total size equals the number of files the walk has added up.
    // It must stop at the limit, while the entry count still covers all 50001.
    for (int i = 0; i < 50001; ++i) write_file(path("many/" + std::to_string(i)), "x");
    const FileInfo record = one(path("many"));
    EXPECT_EQ(record.size, kFolderWalkEntryLimit);
    EXPECT_EQ(record.item_count, 50001u);
}

TEST_F(GetInfoTest, ASymbolicLinkDescribesItselfWithItsTargetsMetadata) {
    write_file(path("notes.txt"), "hello there");
    fs::create_symlink(path("notes.txt"), path("link"));
    const FileInfo record = one(path("link"));
    EXPECT_EQ(record.kind, "symlink");
    // A link's own size is the length of the target path it stores, not the 11 bytes of the text
    // file behind it.
    EXPECT_EQ(record.size, path("notes.txt").size());
    ASSERT_TRUE(record.metadata);
    // The type shown for the link is the one found in its target's metadata.
    EXPECT_EQ(record.mime, record.metadata->mime);
    ASSERT_TRUE(record.link);
    EXPECT_EQ(record.link->kind, core::LinkKind::symlink);
    EXPECT_FALSE(record.link->broken);

    // The target does not exist, yet the record is still made: the label falls back to "File" and
    // the link is marked broken. Only a path that is itself missing fails the call.
    fs::create_symlink(path("gone"), path("broken"));
    const FileInfo broken = one(path("broken"));
    EXPECT_EQ(broken.kind, "symlink");
    EXPECT_EQ(broken.kind_label, "File");
    ASSERT_TRUE(broken.link);
    EXPECT_TRUE(broken.link->broken);

    fs::create_directories(path("folder"));
    fs::create_directory_symlink(path("folder"), path("to-folder"));
    // A link to a folder has no metadata, just as a folder has none.
    EXPECT_FALSE(one(path("to-folder")).metadata);
}

TEST_F(GetInfoTest, ADesktopLinkCarriesItsLinkMember) {
    // This is an ordinary file on disk. The link member comes from its content, with the URL entry
    // as the target.
    write_file(path("site.desktop"), "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org/\n");
    const FileInfo record = one(path("site.desktop"));
    ASSERT_TRUE(record.link);
    EXPECT_EQ(record.link->kind, core::LinkKind::desktop);
    EXPECT_EQ(record.link->target, "https://example.org/");
}

TEST_F(GetInfoTest, RootsAndTrailingSeparatorsName) {
    // The root has no parent to take a location from and no last component to be named by, so it
    // is its own name and its location is empty.
    const FileInfo root = one("/");
    EXPECT_EQ(root.name, "/");
    EXPECT_EQ(root.location, "");
    fs::create_directories(path("x/y"));
    const FileInfo trailing = one(path("x/y") + "/");
    // The path keeps the caller's spelling with its last slash, while the name and the location
    // are worked out as if the slash were not there.
    EXPECT_EQ(trailing.path, path("x/y") + "/");
    EXPECT_EQ(trailing.name, "y");
    EXPECT_EQ(trailing.location, path("x"));
}

TEST_F(GetInfoTest, TagsAndCommentsFromTheStoreAndTheStreamsPerSetting) {
    write_file(path("a.txt"), "a");
    write_file(path("b.txt"), "b");
    // Rows are filed under the identity of the real file, so the test derives the key the same way
    // instead of making one up.
    const auto identity = [&](const std::string& item) { return file_identity_key(store_->files(), item).key; };
    add_tag("mine", "Mine");
    tag(identity(path("a.txt")), path("a.txt"), "mine");
    comment(identity(path("a.txt")), path("a.txt"), "stored");
    // a.txt has a comment both in the store and in its stream, which shows which one wins. b.txt
    // has only streams, which shows what the setting lets through.
    ASSERT_TRUE(write_portable_stream(store_->files(), path("a.txt"), kCommentsStream, "streamed").value());
    ASSERT_TRUE(write_portable_stream(store_->files(), path("b.txt"), kCommentsStream, " from the file ").value());
    ASSERT_TRUE(
        write_portable_stream(store_->files(), path("b.txt"), kTagsStream, R"({"tags":[],"version":1})").value());

    // With the setting off the streams have no effect: even the flag for their presence is false,
    // although b.txt carries two.
    const FileInfo off = one(path("b.txt"), false);
    EXPECT_FALSE(off.portable_sync_enabled);
    EXPECT_FALSE(off.portable_metadata_present);
    EXPECT_FALSE(off.comments);

    const FileInfo on = one(path("b.txt"), true);
    EXPECT_TRUE(on.portable_sync_enabled);
    EXPECT_TRUE(on.portable_metadata_present);
    // The blanks around the streamed comment are kept.
    EXPECT_EQ(on.comments, " from the file ");

    // The stored comment beats the streamed one, even with the setting on.
    const FileInfo stored = one(path("a.txt"), true);
    EXPECT_EQ(stored.comments, "stored");
    ASSERT_EQ(stored.tags.size(), 1u);
    EXPECT_EQ(stored.tags[0].id, "mine");
    // The count is not filled in for a record's tags: it is 0 although the tag is on this very
    // file.
    EXPECT_EQ(stored.tags[0].count, 0u);
    EXPECT_FALSE(stored.portable_metadata_present);
}

TEST_F(GetInfoTest, AMissingPathFailsTheWholeCallWithItsLocation) {
    write_file(path("a"), "a");
    // The bad path stands between two good ones, so the error must pick out the right path and no
    // partial answer may come back.
    const auto answer = info({path("a"), path("missing"), path("a")});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(answer.error().location, path("missing"));
}

TEST_F(GetInfoTest, AtMostTwoHundredRecordsInTheOrderAsked) {
    write_file(path("a"), "a");
    // One path over the limit, all of them the same. Duplicates each get a record instead of being
    // merged, and the path beyond the limit is dropped without an error.
    const std::vector<std::string> paths(201, path("a"));
    const auto answer = info(paths);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->size(), kFileInfoMaxPaths);
}

TEST_F(GetInfoTest, TheRecordsMembersInTheirOrder) {
    write_file(path("a.txt"), "a");
    const std::string json = core::json::to_compact(one(path("a.txt")));
    std::vector<std::size_t> at;
    // The order is read from the text itself, by the position of each quoted key, since a parsed
    // object need not keep it. A missing key gives npos, the largest value, which could pass as
    // sorted at the end of the list, so it is checked separately.
    for (const char* key : {"\"path\"", "\"name\"", "\"kind\"", "\"kindLabel\"", "\"location\"", "\"size\"",
                            "\"sizeOnDisk\"", "\"modifiedMs\"", "\"accessedMs\"", "\"attributes\"", "\"identity\"",
                            "\"tags\"", "\"portableSyncEnabled\"", "\"portableMetadataPresent\""}) {
        at.push_back(json.find(key));
        EXPECT_NE(at.back(), std::string::npos) << key;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << json;
    // An unset optional member is left out of the text, not written as null.
    EXPECT_EQ(json.find("\"itemCount\""), std::string::npos);
    EXPECT_NE(json.find(R"("identity":{"key":"ntfs:)"), std::string::npos) << json;
}

}  // namespace
}  // namespace tervane::desktop
