/*
 * Checks how a file name is divided at its extension and how a free name is found in a folder. The
 * second builds on the same division, since the number goes between stem and extension. The
 * fixture works on real files in a temporary folder.
 */
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"

#include "tervane/core/file_names.hpp"

namespace tervane::core {
namespace {

namespace fs = std::filesystem;

TEST(FileNames, SplitNameExtension) {
    struct Case {
        std::string_view name, stem, extension;
    };
    // The last dot divides the name unless it is the first character, so ".env" is all stem. In
    // ".." the last dot is the second one, which gives "." and ".".
    const Case cases[] = {
        {"report.pdf", "report", ".pdf"},
        {"archive.tar.gz", "archive.tar", ".gz"},
        {".env", ".env", ""},
        {"name.", "name", "."},
        {"plain", "plain", ""},
        {"", "", ""},
        {"..", ".", "."},
    };
    for (const auto& c : cases) {
        const auto [stem, extension] = split_name_extension(c.name);
        EXPECT_EQ(stem, c.stem) << c.name;
        EXPECT_EQ(extension, c.extension) << c.name;
    }
}

class UniqueChildPath : public ::testing::Test {
protected:
    void touch(std::string_view name) { std::ofstream(root_ / std::string(name)) << "x"; }
    tervane::test_support::TempDir temp_{"tervane-unique"};
    // Initialized from temp_, so it must stay declared after it.
    fs::path root_ = temp_.path();
};

TEST_F(UniqueChildPath, SkipsTakenNamesAndNumbersBeforeTheExtension) {
    EXPECT_EQ(unique_child_path(root_, "a.txt"), root_ / "a.txt");
    touch("a.txt");
    touch("a (2).txt");
    // Numbering starts at 2; with that taken as well, 3 is the first free one.
    EXPECT_EQ(unique_child_path(root_, "a.txt"), root_ / "a (3).txt");

    touch(".env");
    EXPECT_EQ(unique_child_path(root_, ".env"), root_ / ".env (2)");

    fs::create_directory(root_ / "folder");
    EXPECT_EQ(unique_child_path(root_, "folder"), root_ / "folder (2)");
    EXPECT_FALSE(fs::exists(root_ / "folder (2)"));  // nothing is created
}

TEST_F(UniqueChildPath, ABrokenLinkCountsAsFreeAndALiveOneAsTaken) {
    // The link's target does not exist, and the lookup follows links, so the name counts as free
    // although a directory entry already holds it.
    fs::create_symlink(root_ / "gone", root_ / "broken.lnk");
    EXPECT_EQ(unique_child_path(root_, "broken.lnk"), root_ / "broken.lnk");
    touch("target");
    fs::create_symlink(root_ / "target", root_ / "live");
    EXPECT_EQ(unique_child_path(root_, "live"), root_ / "live (2)");
}

}  // namespace
}  // namespace tervane::core
