/*
 * Moves real files into a temporary home Trash with recycle_path and checks both the returned
 * entry and what is on disk. The fixture points XDG_DATA_HOME into a temporary folder, fixes the
 * clock and supplies an empty mount table. An item ends up as data under "files" and a metadata
 * file under "info", with a further line in "directorysizes" for a folder. The tests follow that
 * through name clashes, links, long names and a missing item, and use list_recycle_bin to read
 * entries back.
 */
#include "tervane/ops/trash_recycle.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tervane/ops/trash_listing.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// The 123 ms are there to be lost: metadata holds whole seconds, so the entry's time is expected
// as 1705309200000.
constexpr std::int64_t kNowMs = 1705309200123;  // 2024-01-15T09:00:00.123Z

class Recycle : public ::testing::Test {
protected:
    Recycle() {
        environment_.set("XDG_DATA_HOME", (dir_ / "data").string());
        context_.environment = &environment_;
        context_.clock = std::make_shared<core::ManualClock>(kNowMs, 3600);
        // With no mounts listed, the tests do not depend on the machine's own file systems.
        context_.read_mount_table = [] { return std::string(); };
    }
    fs::path home() const { return dir_ / "data" / "Trash"; }

    TempDir dir_;
    core::MapEnvironment environment_;
    TrashContext context_;
};

TEST_F(Recycle, MovesAFileAndAnswersItsNewEntry) {
    const fs::path item = dir_ / "docs" / "a b%c.txt";
    write_file(item, "hello");
    auto entry = recycle_path(context_, *linux_file_system(), item);
    ASSERT_TRUE(entry) << entry.error().message;

    const fs::path info = home() / "info" / "a b%c.txt.trashinfo";
    // The entry's id is the path of its metadata file, and the size is the five bytes of "hello".
    EXPECT_EQ(*entry, (TrashItem{info.string(), "a b%c.txt", "file", item.string(), std::nullopt,
                                 home() / "files" / "a b%c.txt", info, 1705309200000, 5}));
    EXPECT_FALSE(fs::exists(item));
    EXPECT_EQ(read_file(home() / "files" / "a b%c.txt"), "hello");
    // The path is percent-encoded with its slashes kept: the space becomes %20 and the percent
    // sign %25. The date is local time, 09:00 UTC plus the clock's 3600 seconds.
    EXPECT_EQ(read_file(info),
              "[Trash Info]\nPath=" + (dir_ / "docs").string() + "/a%20b%25c.txt\nDeletionDate=2024-01-15T10:00:00\n");
    // The Trash is open to its owner alone, mode 0700.
    EXPECT_EQ(fs::status(home()).permissions() & fs::perms::all, fs::perms::owner_all);
    // The listing reads the metadata back from disk, so equality shows that the returned entry
    // holds nothing the files do not.
    EXPECT_EQ(list_recycle_bin(context_), std::vector<TrashItem>{*entry});
}

TEST_F(Recycle, AHomeTrashThatIsALinkIsSetAsideForARealOne) {
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directories(elsewhere / "files");
    fs::create_directories(elsewhere / "info");
    fs::create_directories(home().parent_path());
    fs::create_directory_symlink(elsewhere, home());
    // A Trash reached through a link is not listed, even though both of its folders exist at the
    // link's target.
    EXPECT_TRUE(list_recycle_bin(context_).empty());
    const fs::path item = dir_ / "a.txt";
    write_file(item, "hello");
    auto entry = recycle_path(context_, *linux_file_system(), item);
    ASSERT_TRUE(entry) << entry.error().message;
    // symlink_status does not follow links; plain status would report a directory for the old link
    // too.
    EXPECT_EQ(fs::symlink_status(home()).type(), fs::file_type::directory);
    EXPECT_EQ(read_file(home() / "files" / "a.txt"), "hello");
    EXPECT_TRUE(fs::is_empty(elsewhere / "files"));
    // The link is renamed, not deleted, and the clock's milliseconds become part of its new name,
    // so whatever it led to can still be found.
    const fs::path aside = home().string() + ".link-" + std::to_string(kNowMs);
    EXPECT_EQ(fs::read_symlink(aside), elsewhere);
}

// A new entry never takes over the name of an older one. The number goes before the extension, and
// data and metadata share the numbered name.
TEST_F(Recycle, ARecreatedPathGetsAnEntryOfItsOwn) {
    const fs::path item = dir_ / "report.pdf";
    std::vector<std::string> ids;
    for (std::string content : {"first", "second", "third"}) {
        write_file(item, content);
        auto entry = recycle_path(context_, *linux_file_system(), item);
        ASSERT_TRUE(entry) << entry.error().message;
        EXPECT_EQ(read_file(*entry->data_path), content);
        EXPECT_EQ(entry->original_path, item.string());
        ids.push_back(entry->id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{(home() / "info" / "report.pdf.trashinfo").string(),
                                             (home() / "info" / "report (1).pdf.trashinfo").string(),
                                             (home() / "info" / "report (2).pdf.trashinfo").string()}));
    // A data item without metadata, left by some other program, keeps its name too.
    write_file(home() / "files" / "orphan", "old");
    write_file(dir_ / "orphan", "new");
    auto entry = recycle_path(context_, *linux_file_system(), dir_ / "orphan");
    ASSERT_TRUE(entry);
    // The name is free in "info" but taken in "files", and that is enough to move on to "orphan
    // (1)"; otherwise the old data would be overwritten.
    EXPECT_EQ(entry->id, (home() / "info" / "orphan (1).trashinfo").string());
    EXPECT_EQ(read_file(home() / "files" / "orphan"), "old");
}

TEST_F(Recycle, FoldersGetTheirSizeLine) {
    // The second round trashes a folder of the same name, which gives "my dir (1)" and a second
    // line in the size file. Both hold 300 + 40 = 340 bytes.
    for (int round = 0; round < 2; ++round) {
        write_file(dir_ / "my dir" / "a", std::string(300, 'a'));
        write_file(dir_ / "my dir" / "sub" / "b", std::string(40, 'b'));
        auto entry = recycle_path(context_, *linux_file_system(), dir_ / "my dir");
        ASSERT_TRUE(entry) << entry.error().message;
        EXPECT_EQ(entry->kind, "folder");
        EXPECT_EQ(entry->size, 340u);
    }
    // Each size line carries the modification time of the entry's metadata file, which is known
    // only from the disk. The name in the line is the one inside the Trash, percent-encoded, so
    // the brackets of "(1)" become %28 and %29.
    struct stat first{}, second{};
    ASSERT_EQ(::stat((home() / "info" / "my dir.trashinfo").c_str(), &first), 0);
    ASSERT_EQ(::stat((home() / "info" / "my dir (1).trashinfo").c_str(), &second), 0);
    EXPECT_EQ(read_file(home() / "directorysizes"), "340 " + std::to_string(first.st_mtime) + " my%20dir\n340 " +
                                                        std::to_string(second.st_mtime) + " my%20dir%20%281%29\n");
}

TEST_F(Recycle, ALinkToABigFolderIsTrashedAsALinkOfSizeZero) {
    const fs::path big = dir_ / "big";
    write_file(big / "huge", std::string(100000, 'h'));
    fs::create_directory_symlink(big, dir_ / "shortcut");
    auto entry = recycle_path(context_, *linux_file_system(), dir_ / "shortcut");
    ASSERT_TRUE(entry) << entry.error().message;
    EXPECT_EQ(entry->kind, "file");
    // The 100000 bytes behind the link are not counted, as they stay where they are. A link is no
    // folder either, so it gets no line in "directorysizes".
    EXPECT_EQ(entry->size, 0u);
    EXPECT_TRUE(fs::is_symlink(*entry->data_path));
    EXPECT_EQ(fs::read_symlink(*entry->data_path), big);
    EXPECT_EQ(read_file(big / "huge").size(), 100000u);
    EXPECT_FALSE(fs::exists(home() / "directorysizes"));
}

TEST_F(Recycle, AMissingItemIsNotFound) {
    auto missing = recycle_path(context_, *linux_file_system(), dir_ / "none");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(missing.error().message, "The item could not be found.");
    EXPECT_EQ(missing.error().location, (dir_ / "none").string());
    // The failure comes without a leftover entry: no metadata may remain for an item that was not
    // there.
    EXPECT_TRUE(list_recycle_bin(context_).empty());
}

TEST_F(Recycle, ALongNameIsShortenedInTheTrashOnly) {
    // The cut falls inside the two bytes of "é", which go as a whole.
    const std::string name = std::string(224, 'x') + "\xC3\xA9" + std::string(20, 'y') + ".txt";
    // The name has 224 + 2 + 20 + 4 = 250 bytes, within the usual limit of 255, but ".trashinfo"
    // would take it to 260. In the Trash it becomes 224 + 4 = 228 bytes with its extension kept;
    // the full name survives in the stored path, from which a restore can take it.
    write_file(dir_ / name, "long");
    auto entry = recycle_path(context_, *linux_file_system(), dir_ / name);
    ASSERT_TRUE(entry) << entry.error().message;
    EXPECT_EQ(entry->original_path, (dir_ / name).string());
    EXPECT_EQ(entry->name, name);
    EXPECT_EQ(entry->data_path->filename(), std::string(224, 'x') + ".txt");
    EXPECT_EQ(read_file(*entry->data_path), "long");
}

}  // namespace
}  // namespace tervane::ops
