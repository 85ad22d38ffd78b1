// Walks below one folder: the child-folder list, the folder tree text and folder sizes.

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browsing/child_folders.hpp"
#include "browsing/folder_sizes.hpp"
#include "browsing/folder_structure.hpp"
#include "scripted_folder_source.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using tervane::test_support::TempDir;
using tervane::test_support::write_file;
using testing::ScriptedFolderSource;

// The walks run over real files in a temporary folder, read through a scripted source that can
// refuse to open chosen folders or run a hook before an entry.
class FolderWalks : public ::testing::Test {
protected:
    // Gives the full path as text, the form in which the tests script failures and look up
    // results.
    std::string at(const fs::path& relative) const { return (dir_.path() / relative).string(); }

    TempDir dir_{"tervane-walks"};
    ScriptedFolderSource source_;
};

std::vector<std::string> names_of(const std::vector<ChildFolder>& folders) {
    std::vector<std::string> out;
    out.reserve(folders.size());
    for (const auto& folder : folders) out.push_back(folder.name);
    return out;
}

TEST_F(FolderWalks, ChildFoldersAreSortedFilteredAndCapped) {
    // The folders are made in an order that differs from the expected one, so the result has to be
    // sorted.
    for (const char* name : {"b", "A", "a", ".git"}) fs::create_directories(dir_ / "top" / name);
    write_file(dir_ / "top" / "file.txt", "x");
    // A link to a folder is listed like a folder. A link whose target is missing and a link to a
    // file are both left out, without an error.
    fs::create_directory_symlink(dir_ / "top" / "b", dir_ / "top" / "to-b");
    fs::create_directory_symlink(dir_ / "top" / "gone", dir_ / "top" / "dangling");
    fs::create_symlink(dir_ / "top" / "file.txt", dir_ / "top" / "to-file");

    const auto shown = list_child_folders(source_, at("top"), false);
    ASSERT_TRUE(shown);
    EXPECT_EQ(names_of(*shown), (std::vector<std::string>{"A", "a", "b", "to-b"}));
    EXPECT_EQ(shown->front().path, at("top/A"));
    const auto all = list_child_folders(source_, at("top"), true);
    ASSERT_TRUE(all);
    EXPECT_EQ(names_of(*all), (std::vector<std::string>{".git", "A", "a", "b", "to-b"}));
    EXPECT_EQ(core::json::to_compact(all->at(1)), R"({"name":"A","path":")" + at("top/A") + R"("})");

    // All names have four digits, so sorting by text gives the same order as sorting by number.
    // With 600 folders and room for 500, the last one kept is d1499. A file system may list them
    // in another order, so the cut has to come after the sort.
    for (int i = 0; i < 600; ++i) fs::create_directories(dir_ / "many" / ("d" + std::to_string(1000 + i)));
    const auto capped = list_child_folders(source_, at("many"), false);
    ASSERT_TRUE(capped);
    ASSERT_EQ(capped->size(), kMaxChildFolders);
    EXPECT_EQ(capped->front().name, "d1000");
    EXPECT_EQ(capped->back().name, "d1499");

    // "top/a" has nothing in it. That is a success with an empty list, unlike the two errors
    // below.
    const auto only_files = list_child_folders(source_, at("top/a"), false);
    ASSERT_TRUE(only_files);
    EXPECT_TRUE(only_files->empty());
    const auto file = list_child_folders(source_, at("top/file.txt"), false);
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error().code, core::ErrorCode::NotADirectory);
    EXPECT_EQ(file.error().location, at("top/file.txt"));
    EXPECT_EQ(list_child_folders(source_, at("nothing"), false).error().code, core::ErrorCode::NotFound);
}

TEST_F(FolderWalks, TreeTextDrawsTheFolderWithItsSkipsAndLinks) {
    write_file(dir_ / "proj" / "src" / "main.cpp", "");
    write_file(dir_ / "proj" / "README.md", "");
    write_file(dir_ / "proj" / ".git" / "HEAD", "");
    // This spelling is walked like an ordinary folder: "kept.js" has to appear in the tree.
    write_file(dir_ / "proj" / "Node_Modules" / "kept.js", "");
    fs::create_directory_symlink(dir_ / "proj" / "src", dir_ / "proj" / "src-link");

    const auto tree = folder_structure(source_, at("proj"));
    ASSERT_TRUE(tree) << tree.error().message;
    EXPECT_EQ(tree->root_name, "proj");
    // Folders come before files. The link stands among the files although it leads to a folder,
    // and it is not entered, so "main.cpp" appears once. The folder ".git" gets a line, but its
    // content is not shown.
    EXPECT_EQ(tree->text,
              "proj/\n"
              "├── .git/ (skipped)\n"
              "├── Node_Modules/\n"
              "│   └── kept.js\n"
              "├── src/\n"
              "│   └── main.cpp\n"
              "├── README.md\n"
              "└── src-link (symlink)");
    // Every line below the root counts, including the skipped folder and the link: three folders,
    // the files "kept.js", "main.cpp" and "README.md", and one link.
    EXPECT_EQ(tree->entries, 7u);
    EXPECT_FALSE(tree->truncated);
    EXPECT_EQ(core::json::to_compact(*tree).substr(0, 21), R"({"rootName":"proj","t)");
    EXPECT_NE(core::json::to_compact(*tree).find(R"("truncated":false,"maxDepth":5,"maxEntries":500})"),
              std::string::npos);

    // An unreadable folder contributes nothing and marks nothing.
    source_.failing_opens[at("proj/src")] = testing::permission_denied();
    const auto unreadable = folder_structure(source_, at("proj"));
    ASSERT_TRUE(unreadable);
    // The line for "src" stays and only "main.cpp" is lost, so seven becomes six.
    EXPECT_EQ(unreadable->entries, 6u);
    EXPECT_FALSE(unreadable->truncated);
}

TEST_F(FolderWalks, TreeTextStopsAtItsLimits) {
    // The Part's example: one subfolder holding a file, then a file.
    write_file(dir_ / "small" / "sub" / "inner.txt", "");
    write_file(dir_ / "small" / "z.txt", "");
    const auto small = folder_structure(source_, at("small"));
    ASSERT_TRUE(small);
    // The bar before "inner.txt" is there because "sub" has a sibling after it. The last entry of
    // a folder gets the closing corner.
    EXPECT_EQ(small->text, "small/\n├── sub/\n│   └── inner.txt\n└── z.txt");
    EXPECT_EQ(small->entries, 3u);

    for (int i = 0; i < 600; ++i) write_file(dir_ / "wide" / ("f" + std::to_string(1000 + i)), "");
    const auto wide = folder_structure(source_, at("wide"));
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->entries, 500u);
    EXPECT_TRUE(wide->truncated);
    // The 500 entries are f1000 to f1499. The last one shown keeps the open branch, since more
    // siblings follow it, and the note about the cut is not counted as an entry.
    EXPECT_TRUE(wide->text.ends_with("├── f1499\n… (truncated)"));

    // Six nested folders, each with a file: the fifth is shown but not listed.
    fs::path deep = dir_ / "deep";
    // Each folder holds its own file and the next folder, so "f4" and "d5" both sit five levels
    // below the root, while "f5" and "d6" would be on the sixth.
    for (int level = 1; level <= 6; ++level) {
        deep /= "d" + std::to_string(level);
        write_file(deep / ("f" + std::to_string(level)), "");
    }
    const auto nested = folder_structure(source_, at("deep"));
    ASSERT_TRUE(nested);
    EXPECT_TRUE(nested->truncated);
    EXPECT_NE(nested->text.find("d5/"), std::string::npos);
    EXPECT_NE(nested->text.find("f4"), std::string::npos);
    EXPECT_EQ(nested->text.find("d6"), std::string::npos);
    EXPECT_EQ(nested->text.find("f5"), std::string::npos);
    EXPECT_TRUE(nested->text.ends_with("\n… (truncated)"));
    EXPECT_EQ(nested->entries, 9u);  // d1..d5 and f1..f4

    // The fifth folder is made again without content. The walk must therefore look inside a folder
    // at the limit before it reports that something was cut off.
    fs::remove_all(dir_ / "deep" / "d1" / "d2" / "d3" / "d4" / "d5");
    fs::create_directory(dir_ / "deep" / "d1" / "d2" / "d3" / "d4" / "d5");
    const auto empty_fifth = folder_structure(source_, at("deep"));
    ASSERT_TRUE(empty_fifth);
    EXPECT_FALSE(empty_fifth->truncated) << "an empty folder at the limit hides nothing";

    // The real root folder differs between machines, so only its name and first line are checked.
    // The name is already a slash, and no second one may be added.
    const auto root = folder_structure(source_, "/");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->root_name, "/");
    EXPECT_TRUE(root->text.starts_with("/\n"));
}

TEST_F(FolderWalks, TreeTextRefusesBlankPathsAndFiles) {
    write_file(dir_ / "file.txt", "");
    struct Case {
        std::string path;
        core::ErrorCode code;
        std::string message;
    };
    // A blank path is refused as bad input and not reported as a missing folder. The messages are
    // fixed texts that do not contain the path.
    const Case cases[] = {
        {"  ", core::ErrorCode::InvalidInput, "The folder path is empty."},
        {at("file.txt"), core::ErrorCode::NotADirectory, "The location is not a folder."},
        {at("gone"), core::ErrorCode::NotFound, "The item or folder could not be found."},
    };
    for (const auto& c : cases) {
        const auto tree = folder_structure(source_, c.path);
        ASSERT_FALSE(tree) << c.path;
        EXPECT_EQ(tree.error().code, c.code);
        EXPECT_EQ(tree.error().message, c.message);
    }
}

TEST_F(FolderWalks, FolderSizesCountFilesAndNeverFollowLinks) {
    write_file(dir_ / "tree" / "a.bin", std::string(100, 'a'));
    write_file(dir_ / "tree" / ".hidden", std::string(10, 'h'));
    write_file(dir_ / "tree" / "sub" / "b.bin", std::string(1000, 'b'));
    // This link leads back to its own ancestor. Following it would count the same files again at
    // each round.
    fs::create_directory_symlink(dir_ / "tree", dir_ / "tree" / "sub" / "loop");
    fs::create_symlink(dir_ / "tree" / "a.bin", dir_ / "tree" / "a-link");
    fs::create_directories(dir_ / "tree" / "locked");
    write_file(dir_ / "tree" / "locked" / "secret.bin", std::string(5000, 's'));
    source_.failing_opens[at("tree/locked")] = testing::permission_denied();
    fs::create_directories(dir_ / "only-locked" / "locked");
    source_.failing_opens[at("only-locked/locked")] = testing::permission_denied();

    // "tree" is listed twice on purpose: the result is a map by path, so it must appear there
    // once.
    const std::vector<std::string> paths = {at("tree"), at("tree/a.bin"),  at("tree/a-link"),
                                            at("gone"), at("only-locked"), at("tree")};
    const std::atomic<bool> never{false};
    const FolderSizes sizes = measure_folder_sizes(source_, paths, never);
    // The size of "tree" is 100 + 10 + 1000 = 1110: the hidden file counts, while the links and
    // the 5000 bytes in the locked folder do not. A locked folder further down only lowers the
    // sum, so "only-locked" gives 0. Null is for a path that cannot be measured itself, such as a
    // link or a missing item.
    EXPECT_EQ(sizes.sizes, (std::map<std::string, std::optional<std::uint64_t>>{
                               {at("tree"), 1110},
                               {at("tree/a.bin"), 100},
                               {at("tree/a-link"), std::nullopt},
                               {at("gone"), std::nullopt},
                               {at("only-locked"), 0},
                           }));
    EXPECT_EQ(core::json::to_compact(FolderSizes{{{"/x", 1}, {"/y", std::nullopt}}}), R"({"/x":1,"/y":null})");
    EXPECT_EQ(core::json::to_compact(measure_folder_sizes(source_, {}, never)), "{}");

    std::vector<std::string> many(250, at("tree/a.bin"));
    // The paths must all differ, because repeats would fall together in the map. None of them
    // exists, but each path that is looked at still gets a null member, so the map's size tells
    // how many were taken.
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = at("p" + std::to_string(i));
    EXPECT_EQ(measure_folder_sizes(source_, many, never).sizes.size(), kMaxFolderSizePaths);
}

TEST_F(FolderWalks, FolderSizesStopAtTheDepthCap) {
    fs::path deep = dir_ / "deep";
    // Each level adds one file of one byte, so the size found equals the number of levels counted.
    // The loop goes one level past the cap, and that last byte must be missing from the sum.
    for (std::uint32_t level = 1; level <= kMaxFolderSizeDepth + 1; ++level) {
        deep /= "d";
        write_file(deep / "f", "x");
    }
    const std::atomic<bool> never{false};
    const auto sizes = measure_folder_sizes(source_, std::vector<std::string>{at("deep")}, never);
    // Reaching the cap gives the partial sum and not null, unlike a cancelled walk.
    EXPECT_EQ(sizes.sizes.at(at("deep")), kMaxFolderSizeDepth) << "the folder 65 levels down is not counted";
}

TEST_F(FolderWalks, ACancelMidWalkGivesNullAndNoLaterMembers) {
    for (int i = 0; i < 20; ++i) write_file(dir_ / "big" / ("f" + std::to_string(i)), "x");
    write_file(dir_ / "small" / "f", "x");
    std::atomic<bool> cancelled{false};
    // The hook runs during the walk itself, so the cancel always falls at the same entry and the
    // test does not depend on timing.
    source_.before_entry = [&](const std::string& folder, std::size_t position) {
        if (folder == at("big") && position == 10) cancelled = true;
    };
    const auto sizes = measure_folder_sizes(source_, std::vector<std::string>{at("small"), at("big"), at("small2")},
                                            cancelled);
    // "small" was finished before the cancel and keeps its size. "big" was under way, and its
    // partial sum is thrown away for a null. "small2" does not exist and would have a null member
    // if it had been reached, so its absence shows that the walk stopped.
    EXPECT_EQ(sizes.sizes,
              (std::map<std::string, std::optional<std::uint64_t>>{{at("small"), 1}, {at("big"), std::nullopt}}));
}

}  // namespace
}  // namespace tervane::desktop
