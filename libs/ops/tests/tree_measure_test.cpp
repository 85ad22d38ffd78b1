/*
 * Checks measure_tree against small real trees built in a temporary folder. The tests pin down
 * what it adds up (bytes, files, folders and links, in the order of TreeMeasure's values), the
 * deepest tree it accepts and how a stop test ends the walk early. Refusals come back as errors
 * with a code and, for a missing path or a tree that is too deep, the path concerned.
 */
#include "tervane/ops/tree_measure.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

const StopTest kNeverStop = [] { return false; };

// A chain of folders `levels` deep below the top, with one file at the bottom.
fs::path make_chain(const fs::path& top, std::uint32_t levels) {
    fs::path at = top;
    for (std::uint32_t i = 0; i < levels; ++i) at /= "d";
    fs::create_directories(at);
    test_support::write_file(at / "f", "xyz");
    return at;
}

TEST(TreeMeasure, CountsFilesFoldersAndLinks) {
    TempDir dir;
    test_support::write_file(dir / "top" / "a.bin", std::string(10, 'a'));
    test_support::write_file(dir / "top" / "sub" / "b.bin", std::string(5, 'b'));
    fs::create_directories(dir / "top" / "empty");
    fs::create_directory_symlink(dir / "top" / "sub", dir / "top" / "link-to-sub");
    fs::create_symlink(dir / "nowhere", dir / "top" / "dangling");

    // The 15 bytes are 10 + 5, and the three folders are top, sub and empty. Neither link is
    // followed, so b.bin is not counted a second time through link-to-sub.
    EXPECT_EQ(*measure_tree(*linux_file_system(), dir / "top", kNeverStop), (TreeMeasure{15, 2, 3, 2}));
    EXPECT_EQ(*measure_tree(*linux_file_system(), dir / "top" / "a.bin", kNeverStop), (TreeMeasure{10, 1, 0, 0}));
    EXPECT_EQ(*measure_tree(*linux_file_system(), dir / "top" / "link-to-sub", kNeverStop), (TreeMeasure{0, 0, 0, 1}));

    auto missing = measure_tree(*linux_file_system(), dir / "none", kNeverStop);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(missing.error().location, (dir / "none").string());
}

TEST(TreeMeasure, DepthLimitLiesBetween512And513Levels) {
    TempDir dir;
    make_chain(dir / "ok", kMaxTreeDepth);
    // The top folder is counted too but is not a level below itself, so 512 levels give 513
    // folders.
    EXPECT_EQ(*measure_tree(*linux_file_system(), dir / "ok", kNeverStop), (TreeMeasure{3, 1, kMaxTreeDepth + 1, 0}));

    const fs::path deepest = make_chain(dir / "deep", kMaxTreeDepth + 1);
    auto deep = measure_tree(*linux_file_system(), dir / "deep", kNeverStop);
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error().code, core::ErrorCode::InvalidInput);
    EXPECT_EQ(deep.error().message, "The folder tree is too deep to process safely.");
    EXPECT_EQ(deep.error().location, deepest.string());
}

TEST(TreeMeasure, StopTestIsAskedOncePerFolder) {
    TempDir dir;
    make_chain(dir / "top", 3);
    int asked = 0;
    // With the top the chain has four folders; a true answer to the third question ends the walk
    // before the fourth is asked about.
    auto stopped = measure_tree(*linux_file_system(), dir / "top", [&] { return ++asked == 3; });
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().code, core::ErrorCode::Cancelled);
    EXPECT_EQ(stopped.error().message, "The operation was cancelled.");
    EXPECT_EQ(asked, 3);
    asked = 0;
    // The comma expression counts the question and then answers false. The file at the bottom adds
    // no question, hence 4.
    EXPECT_TRUE(measure_tree(*linux_file_system(), dir / "top", [&] { return ++asked, false; }));
    EXPECT_EQ(asked, 4);
}

}  // namespace
}  // namespace tervane::ops
