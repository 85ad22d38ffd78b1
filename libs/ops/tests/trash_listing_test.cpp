/*
 * Lays out Trash folders by hand in a temporary directory and checks the entries read from them.
 * An entry is a file in "info" ending in .trashinfo, paired by name with its data in "files". The
 * fixture points XDG_DATA_HOME into the temporary directory and supplies an empty mount table, so
 * listings see just the home Trash built by the test. Mount rules and the depth limit are tested
 * by calling the lower-level functions directly.
 */
#include "tervane/ops/trash_listing.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using test_support::write_file;

constexpr std::string_view kDate = "2024-01-15T09:00:00";
// This is kDate read at offset zero, as the default ManualClock does, so the two constants must
// change together.
constexpr std::int64_t kDateMs = 1705309200000;

// The path is inserted as given, so callers write the escapes themselves. An empty path still
// yields a "Path=" line, which is a different case from having no Path key.
std::string info_text(std::string_view path, std::string_view date = kDate) {
    return "[Trash Info]\nPath=" + std::string(path) + "\nDeletionDate=" + std::string(date) + "\n";
}

class TrashListing : public ::testing::Test {
protected:
    TrashListing() {
        environment_.set("XDG_DATA_HOME", (dir_ / "data").string());
        // The context keeps a pointer to the fixture's environment, so environment_ is declared
        // before context_ and is destroyed after it.
        context_.environment = &environment_;
        context_.clock = clock_;
        context_.read_mount_table = [] { return std::string(); };
    }
    fs::path home() const { return dir_ / "data" / "Trash"; }
    // An entry of the home Trash: its metadata and, when given, a file as its data.
    void add_entry(std::string_view name, std::string_view info, std::optional<std::string_view> data = "data") {
        write_file(home() / "info" / (std::string(name) + ".trashinfo"), info);
        // Passing nullopt leaves the data missing, which a test may want as it is, or may fill
        // with a folder or a link of the same name.
        if (data) write_file(home() / "files" / name, *data);
    }

    TempDir dir_;
    core::MapEnvironment environment_;
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>();
    TrashContext context_;
};

TEST_F(TrashListing, ReadsASoundEntry) {
    add_entry("a b.txt", info_text("/home/u/docs/a%20b.txt"), "12345");
    const auto items = list_recycle_bin(context_);
    ASSERT_EQ(items.size(), 1u);
    const fs::path info = home() / "info" / "a b.txt.trashinfo";
    // The id is the full path of the metadata file, and the size of 5 is the length of "12345".
    EXPECT_EQ(items[0], (TrashItem{info.string(), "a b.txt", "file", "/home/u/docs/a b.txt", std::nullopt,
                                   home() / "files" / "a b.txt", info, kDateMs, 5}));
    // The JSON has no member for the absent error, and the data and metadata paths stay out of it.
    EXPECT_EQ(
        core::json::to_compact(items[0]),
        R"({"id":")" + info.string() +
            R"(","name":"a b.txt","kind":"file","originalPath":"/home/u/docs/a b.txt","deletedMs":1705309200000,"size":5})");
}

// What each metadata text gives in the home Trash and in a mount's Trash with top folder /mnt/usb.
TEST_F(TrashListing, OriginalPathsStayWhereTheirTrashAllows) {
    struct Case {
        std::string_view path;
        std::string_view home_original, topdir_original;  // empty: unusable
    };
    // The home Trash takes absolute paths from anywhere but no relative ones. A mount's Trash
    // resolves relative paths against its top folder and takes absolute ones only below it. The
    // check goes by whole path components: /mnt/usbx begins with the text /mnt/usb but lies
    // outside that folder. Paths with "." or ".." components are refused in both.
    const Case cases[] = {
        {"/home/u/x.txt", "/home/u/x.txt", ""},
        {"/mnt/usb/in%20side.txt", "/mnt/usb/in side.txt", "/mnt/usb/in side.txt"},
        {"docs/r%C3%A9sum%C3%A9.pdf", "", "/mnt/usb/docs/r\xC3\xA9sum\xC3\xA9.pdf"},
        {"../etc/passwd", "", ""},
        {"docs/../../etc/passwd", "", ""},
        {"/mnt/usb/../../etc/passwd", "", ""},
        {"/mnt/usbx/evil", "/mnt/usbx/evil", ""},
        {"./x", "", ""},
        {"/etc/shadow", "/etc/shadow", ""},
        {"a%2", "", ""},
        {"a%00b", "", ""},
        {"", "", ""},
    };
    // Having no top folder is what marks a TrashDirectory as the home Trash here.
    const TrashDirectory home_trash{dir_ / "home", std::nullopt};
    const TrashDirectory usb_trash{dir_ / "usb", fs::path("/mnt/usb")};
    for (const auto& c : cases) {
        for (const auto& [trash, expected] :
             {std::pair{home_trash, c.home_original}, std::pair{usb_trash, c.topdir_original}}) {
            // Each case overwrites the same entry "e", so a result depends only on the metadata
            // just written.
            write_file(trash.path / "info" / "e.trashinfo", info_text(c.path));
            write_file(trash.path / "files" / "e", "x");
            const TrashItem item = read_trash_entry(*linux_file_system(), trash, "e.trashinfo", *clock_);
            EXPECT_EQ(item.original_path, expected) << c.path << " in " << trash.path;
            if (expected.empty()) {
                EXPECT_EQ(item.error, "Recycle Bin metadata has an unusable original path.") << c.path;
                // The date in the text is valid, yet an unusable path discards it as well. The
                // name then falls back to that of the data, and data_path stays set.
                EXPECT_EQ(item.deleted_ms, 0) << c.path;
                EXPECT_EQ(item.name, "e");
                EXPECT_EQ(item.data_path, trash.path / "files" / "e") << c.path;
            } else {
                EXPECT_EQ(item.error, std::nullopt) << c.path;
            }
        }
    }
}

TEST_F(TrashListing, EntriesWithoutUsableMetadataAreErrorEntries) {
    struct Case {
        std::string_view name, info;
        std::string_view error;
    };
    const Case cases[] = {
        {"nogroup", "Path=/a\nDeletionDate=2024-01-15T09:00:00\n", "Recycle Bin metadata has no original path."},
        {"nopath", "[Trash Info]\nDeletionDate=2024-01-15T09:00:00\n", "Recycle Bin metadata has no original path."},
        {"elsewhere", "[Trash Info]\n[Other]\nPath=/a\n", "Recycle Bin metadata has no original path."},
        {"empty", "", "Recycle Bin metadata has no original path."},
    };
    for (const auto& c : cases) add_entry(c.name, c.info);
    // Both the path and the data are missing here. The metadata error is the one reported, and
    // data_path is empty.
    add_entry("nodata", "[Trash Info]\n", std::nullopt);
    // A directory cannot be read as a metadata file, but it must still appear as an entry with an
    // error.
    fs::create_directories(home() / "info" / "folder.trashinfo");

    // All these entries have date 0, so they are told apart by the stem of their id and not by
    // position.
    for (const TrashItem& item : list_recycle_bin(context_)) {
        EXPECT_EQ(item.kind, "file") << item.id;
        EXPECT_EQ(item.original_path, "") << item.id;
        EXPECT_EQ(item.deleted_ms, 0) << item.id;
        // The size stays 0 even where four bytes of data exist, because the data is not measured
        // once the metadata has failed.
        EXPECT_EQ(item.size, 0u) << item.id;
        EXPECT_EQ(item.metadata_path, fs::path(item.id));
        const std::string name = fs::path(item.id).stem().string();
        EXPECT_EQ(item.name, name);
        if (name == "nodata") {
            EXPECT_EQ(item.data_path, std::nullopt);
            EXPECT_EQ(item.error, "Recycle Bin metadata has no original path.");
        } else if (name == "folder") {
            EXPECT_TRUE(item.error->starts_with("Metadata is unreadable: ")) << *item.error;
        } else {
            EXPECT_EQ(item.data_path, home() / "files" / name);
            for (const auto& c : cases) {
                if (c.name != name) continue;
                EXPECT_EQ(item.error, c.error) << name;
            }
        }
    }
    // Four table rows plus "nodata" and "folder" make six. Without this count the loop above would
    // also pass on an empty list.
    EXPECT_EQ(list_recycle_bin(context_).size(), 6u);
}

TEST_F(TrashListing, MissingDataKeepsWhatTheMetadataSays) {
    add_entry("gone.txt", info_text("/home/u/gone.txt"), std::nullopt);
    add_entry("nodate.txt", "[Trash Info]\nPath=/home/u/nodate.txt\nDeletionDate=yesterday\n");
    const auto items = list_recycle_bin(context_);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].original_path, "/home/u/gone.txt");
    EXPECT_EQ(items[0].deleted_ms, kDateMs);
    EXPECT_EQ(items[0].kind, "file");
    EXPECT_TRUE(items[0].error->starts_with("Recycle Bin data is unavailable: ")) << *items[0].error;
    // With a usable path the expected data location is kept although nothing is there, unlike
    // "nodata" in the previous test.
    EXPECT_EQ(items[0].data_path, home() / "files" / "gone.txt");
    EXPECT_EQ(items[1].original_path, "/home/u/nodate.txt");
    // "yesterday" cannot be parsed, so the date is 0, which sorts the entry last. That alone is
    // not an error.
    EXPECT_EQ(items[1].deleted_ms, 0);
    EXPECT_EQ(items[1].error, std::nullopt);
}

TEST_F(TrashListing, NewestFirstThenByIdAndOnlyTrashInfoFiles) {
    // "b" is written before "a" with the same date, so only the ordering by id can put "a" first.
    add_entry("b", info_text("/x/b", "2024-01-15T09:00:00"));
    add_entry("a", info_text("/x/a", "2024-01-15T09:00:00"));
    add_entry("new", info_text("/x/new", "2024-01-16T09:00:00"));
    add_entry("old", info_text("/x/old", "2023-01-16T09:00:00"));
    // None of these three may be listed: the first has no name before the suffix, and the other
    // two do not end in .trashinfo.
    write_file(home() / "info" / ".trashinfo", info_text("/x/bare"));
    write_file(home() / "info" / "stray.txt", info_text("/x/stray"));
    write_file(home() / "info" / "tmp.trashinfo.part", info_text("/x/part"));
    std::vector<std::string> order;
    for (const auto& item : list_recycle_bin(context_)) order.push_back(item.original_path);
    EXPECT_EQ(order, (std::vector<std::string>{"/x/new", "/x/a", "/x/b", "/x/old"}));
}

TEST_F(TrashListing, FoldersAreMeasuredWithoutFollowingLinks) {
    add_entry("tree", info_text("/x/tree"), std::nullopt);
    const fs::path tree = home() / "files" / "tree";
    write_file(tree / "a", std::string(100, 'a'));
    write_file(tree / "sub" / "b", std::string(20, 'b'));
    write_file(dir_ / "big" / "huge", std::string(5000, 'h'));
    fs::create_directory_symlink(dir_ / "big", tree / "sub" / "to-big");
    fs::create_symlink(dir_ / "big" / "huge", tree / "to-huge");
    const auto items = list_recycle_bin(context_);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].kind, "folder");
    // The two regular files give 100 + 20 = 120. Following either link would add 5000.
    EXPECT_EQ(items[0].size, 120u);
    EXPECT_EQ(items[0].name, "tree");

    // A trashed link to a folder is a file of size 0.
    add_entry("link", info_text("/x/link", "2025-01-01T00:00:00"), std::nullopt);
    fs::create_directory_symlink(dir_ / "big", home() / "files" / "link");
    // The link's 2025 date puts it ahead of "tree" from 2024, hence index 0.
    const auto link = list_recycle_bin(context_)[0];
    EXPECT_EQ(link.original_path, "/x/link");
    EXPECT_EQ(link.kind, "file");
    EXPECT_EQ(link.size, 0u);
}

TEST(TrashedFolderSize, ReadsFortyNineLevels) {
    TempDir dir;
    fs::path at = dir / "top";
    for (std::uint32_t level = 0; level <= kTrashedFolderDepth; ++level) {
        write_file(at / "f", "1");  // one byte at every level from 0 to 48
        at /= "d";
    }
    write_file(at / "f", "too deep");
    // Levels 0 to 48 hold one byte each, so the sum is 49. The loop leaves the path at level 49,
    // whose 8 bytes must not be counted; a missing folder measures 0.
    EXPECT_EQ(trashed_folder_size(*linux_file_system(), dir / "top"), kTrashedFolderDepth + 1);
    EXPECT_EQ(trashed_folder_size(*linux_file_system(), dir / "none"), 0u);
}

TEST_F(TrashListing, RootPathsTakeTheDataName) {
    add_entry("rootitem", info_text("/"));
    const auto items = list_recycle_bin(context_);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].original_path, "/");
    // "/" has no last component to use as a name.
    EXPECT_EQ(items[0].name, "rootitem");
}

}  // namespace
}  // namespace tervane::ops
