// The tree scans on real trees: duplicates by size and content with hard links, links, FIFOs,
// hidden names and limits; disk usage with its order, cuts and hard links; folder compare rows.

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "power_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/power/disk_usage.hpp"
#include "tervane/power/duplicates.hpp"
#include "tervane/power/folder_compare.hpp"

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using testing::write_file;

// The child's exit status for "could not set up". It must differ from 0 and 1, which the child
// uses for a passed and a failed body.
constexpr int kNoNamespace = 77;

// Runs the body in a child with a private mount namespace, so its mounts vanish with it.
void in_private_mount_namespace(const std::function<void()>& body) {
    // Failures noted in the child live in its copy of the test state and are lost with it. The
    // exit status is the one thing the parent acts on, and the details reach the reader through
    // the child's printed output.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The order matters: unshare first gives the child its own mount table, and marking
        // everything under "/" private then keeps its mounts from spreading to the parent's. Both
        // steps need privileges that a test run may not have.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kNoNamespace);
        body();
        // _exit does not flush stdio, so failure text still in the buffer would be lost. It also
        // skips destructors and exit handlers, which leaves the fixture's cleanup to the parent.
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The skip returns from this helper and not from the test that called it, so statements after
    // the call would still run.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no mount namespace here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

class ScanTest : public ::testing::Test, protected testing::PowerFixture {
protected:
    // A failed scan marks the test as failed and yields an empty report, so the missing value is
    // not read.
    DuplicateReport duplicates(const DuplicateRequest& request) {
        auto report = find_duplicates(*file_system, request);
        EXPECT_TRUE(report) << report.error().message;
        return report ? *report : DuplicateReport{};
    }
    // The fixture folder as the one root, with the other fields at their defaults, so that a test
    // changes just the limit it is about.
    DuplicateRequest in_root() {
        DuplicateRequest request;
        request.roots = {root().string()};
        return request;
    }
};

TEST_F(ScanTest, DuplicatesByContentWithHardLinksLinksAndFifos) {
    // Every small file in this folder has 10 bytes. other.txt matches the rest in size but not in
    // content, and .env matches in both but is hidden.
    file("t/a.txt", "0123456789");
    file("t/B.txt", "0123456789");
    file("t/sub/c.txt", "0123456789");
    file("t/other.txt", "9876543210");
    file("t/.env", "0123456789");
    // The big pair has equal sizes and differs in the last byte only, after 100000 equal ones, so
    // comparing sizes or beginnings would wrongly pair them.
    file("t/big1", std::string(100000, 'x') + "1");
    file("t/big2", std::string(100000, 'x') + "2");
    file("u/one", "hardlinked");
    // Two names for one inode, followed by a separate copy with the same content: three names but
    // two inodes.
    fs::create_hard_link(root() / "u/one", root() / "u/two");
    file("u/three", "hardlinked");
    // One inode under two names and no other copy. Deleting a name would free nothing, so this
    // must not become a group.
    file("v/only", "singleinode");
    fs::create_hard_link(root() / "v/only", root() / "v/alias");
    fs::create_symlink(root() / "t/a.txt", root() / "t/link");
    ASSERT_EQ(::mkfifo((root() / "t/fifo").c_str(), 0600), 0);
    auto request = in_root();
    request.roots.push_back((root() / "t").string());  // nested: each file counted once
    const auto report = duplicates(request);
    ASSERT_EQ(report.groups.size(), 2u) << core::json::to_compact(report);
    const auto& tens = report.groups[0];
    EXPECT_EQ(tens.size, 10u);
    // Three copies of 10 bytes, of which one has to stay: 2 times 10.
    EXPECT_EQ(tens.reclaimable_bytes, 20u);
    ASSERT_EQ(tens.files.size(), 3u);
    // Names are ordered without regard to case; by byte value "B.txt" would come before "a.txt".
    EXPECT_EQ(tens.files[0].name, "a.txt");
    EXPECT_EQ(tens.files[1].name, "B.txt");
    EXPECT_FALSE(tens.files[0].hardlink_group);
    const auto& linked = report.groups[1];
    // Counted by inode and not by name: two inodes of 10 bytes, one of which stays, give 10.
    EXPECT_EQ(linked.reclaimable_bytes, 10u);
    ASSERT_EQ(linked.files.size(), 3u);
    EXPECT_TRUE(linked.files[0].hardlink_group);                                // one
    EXPECT_EQ(linked.files[0].hardlink_group, linked.files[2].hardlink_group);  // two
    EXPECT_FALSE(linked.files[1].hardlink_group);                               // three
    // Six visible files under t, three under u and two under v. The hidden file, the link and the
    // FIFO are not among them, and the nested root adds nothing.
    EXPECT_EQ(report.scanned_files, 11u);
    EXPECT_EQ(report.symlinks_skipped, 2u);  // met under both roots
    EXPECT_EQ(report.reclaimable_bytes, 30u);
    // Four, two and two. The single inode under v has no partner of its size and is not read.
    EXPECT_EQ(report.hashed_files, 8u);  // the 10-byte files, both inodes of "hardlinked", the big pair
    EXPECT_FALSE(report.truncated);

    request.include_hidden = true;
    // .env now joins the three copies found before.
    EXPECT_EQ(duplicates(request).groups[0].files.size(), 4u);
}

TEST_F(ScanTest, DuplicateLimitsAndRoots) {
    EXPECT_EQ(find_duplicates(*file_system, {}).error().message,
              "Choose at least one folder to search for duplicates.");
    DuplicateRequest many;
    many.roots.assign(33, root().string());
    EXPECT_EQ(find_duplicates(*file_system, many).error().message,
              "Duplicate search supports at most 32 root folders.");
    // 32 is the largest accepted number of roots, and naming the same folder 32 times is no error.
    many.roots.resize(32);
    EXPECT_TRUE(find_duplicates(*file_system, many));
    file("z1", "");
    file("z2", "");
    file("z3", "");
    // At the default minimum size, empty files are not reported as copies of one another. With a
    // minimum of zero they form a group that has nothing to reclaim.
    EXPECT_TRUE(duplicates(in_root()).groups.empty());
    auto zero = in_root();
    zero.min_size = 0;
    const auto empties = duplicates(zero);
    ASSERT_EQ(empties.groups.size(), 1u);
    EXPECT_EQ(empties.groups[0].reclaimable_bytes, 0u);
    auto two = in_root();
    // One less than the three files present, so the scan has to stop early and say so.
    two.max_files = 2;
    const auto cut = duplicates(two);
    EXPECT_TRUE(cut.truncated);
    EXPECT_EQ(cut.scanned_files, 2u);
    auto files_only = in_root();
    // A file given as a root is passed over silently: empty files do count as scanned elsewhere in
    // this test, yet the count here is 0. The missing root gives a warning and does not fail the
    // scan.
    files_only.roots = {(root() / "z1").string(), (root() / "gone").string()};
    const auto small = duplicates(files_only);
    EXPECT_EQ(small.scanned_files, 0u);
    ASSERT_EQ(small.warnings.size(), 1u);
    EXPECT_EQ(small.warnings[0], (root() / "gone").string() + ": The item or folder could not be found.");
    auto depth = in_root();
    // The three empty files and the deep one make four, so the scan still goes down through d1 and
    // d2.
    depth.max_depth = 40;
    file("d1/d2/deep", "x");
    EXPECT_EQ(duplicates(depth).scanned_files, 4u);
}

TEST_F(ScanTest, DiskUsageOrdersCutsAndCountsHardLinksOnce) {
    file("r/c", std::string(10, 'c'));
    file("r/b", std::string(30, 'b'));
    file("r/A", std::string(30, 'a'));
    fs::create_hard_link(root() / "r/A", root() / "r/z-alias");
    file("r/.cache/x", std::string(1000, 'x'));
    file("r/sub/deeper/f", std::string(5, 'f'));
    fs::create_symlink(root() / "r/b", root() / "r/link");
    DiskUsageRequest request;
    request.root = "  " + (root() / "r").string() + " ";
    auto report = scan_disk_usage(*file_system, request);
    ASSERT_TRUE(report) << report.error().message;
    // 30 for A, 30 for b, 10 for c and 5 for f. The second name of A adds nothing, and neither
    // does the hidden .cache with its 1000 bytes.
    EXPECT_EQ(report->total_size, 75u);
    EXPECT_EQ(report->total_files, 4u);
    EXPECT_EQ(report->total_folders, 2u);
    EXPECT_EQ(report->symlinks_skipped, 1u);
    EXPECT_EQ(report->hardlinks_deduped, 1u);
    std::vector<std::string> order;
    for (const auto& child : report->root.children) order.push_back(child.name);
    // Largest first, with equal sizes by name: A and b both have 30 bytes. Neither the second name
    // of A nor the link gets an entry.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "b", "c", "sub"}));
    EXPECT_EQ(report->root.children[0].path, (root() / "r/A").string());
    // A root written with its final slash names its files the same way.
    request.root = (root() / "r").string() + "/";
    EXPECT_EQ(scan_disk_usage(*file_system, request)->root.children[0].path, (root() / "r/A").string());
    request.max_depth = 1;
    auto shallow = scan_disk_usage(*file_system, request);
    ASSERT_TRUE(shallow);
    EXPECT_TRUE(shallow->truncated);
    EXPECT_EQ(shallow->total_folders, 2u);
    // The folder "deeper" is still counted, but its contents are not read, so the 5 bytes of f are
    // missing from 75.
    EXPECT_EQ(shallow->total_size, 70u);

    for (int i = 0; i < 300; ++i) file("many/f" + std::to_string(i), "12");
    DiskUsageRequest wide;
    wide.root = (root() / "many").string();
    auto cut = scan_disk_usage(*file_system, wide);
    ASSERT_TRUE(cut);
    // This cut limits the children that are listed, not the scan: the totals below still cover all
    // 300 files of 2 bytes. The report is marked as truncated all the same.
    EXPECT_EQ(cut->root.children.size(), 256u);
    EXPECT_EQ(cut->root.children.front().name, "f0");  // among equal sizes, name order decides what is kept
    EXPECT_EQ(cut->total_files, 300u);
    EXPECT_EQ(cut->total_size, 600u);
    EXPECT_TRUE(cut->truncated);
    // Unlike the cut of the children, this limit stops the scan itself, so the total is cut as
    // well.
    wide.max_entries = 5;
    EXPECT_EQ(scan_disk_usage(*file_system, wide)->total_files, 5u);

    EXPECT_EQ(scan_disk_usage(*file_system, {.root = "   "}).error().message, "Choose a folder to analyze disk usage.");
    EXPECT_EQ(scan_disk_usage(*file_system, {.root = (root() / "r/c").string()}).error().message,
              "Disk usage analysis requires a folder.");
    EXPECT_EQ(scan_disk_usage(*file_system, {.root = (root() / "gone").string()}).error().location,
              (root() / "gone").string());
}

TEST_F(ScanTest, FolderCompareRows) {
    file("L/same.txt", "abc");
    file("R/same.txt", "abc");
    file("L/diff.txt", "long content");
    file("R/diff.txt", "short");
    file("L/only-left", "x");
    file("R/B", "x");
    // On the left a/b is a folder with a file in it; on the right it is a plain file.
    file("L/a/b/inner", "x");
    file("R/a/b", "file");
    file("L/.git/config", "x");
    fs::create_symlink(root() / "L/same.txt", root() / "L/link");
    // One side has a space in front and the other a final slash. Both are accepted, and the report
    // gives the left path back as it was written.
    FolderCompareRequest request{.left = " " + (root() / "L").string(), .right = (root() / "R").string() + "/"};
    auto report = compare_folders(*file_system, request);
    ASSERT_TRUE(report) << report.error().message;
    std::vector<std::string> rows;
    for (const auto& row : report->entries) rows.push_back(row.relative_path + ":" + row.state);
    // Rows come in byte order, so "B" stands before "a". The contents of a mismatched folder still
    // get rows of their own, while the hidden .git is left out without a warning.
    EXPECT_EQ(rows, (std::vector<std::string>{"B:rightOnly", "a:same", "a/b:typeMismatch", "a/b/inner:leftOnly",
                                              "diff.txt:different", "only-left:leftOnly", "same.txt:same"}));
    const auto& mismatch = report->entries[2];
    // A folder has no size, so the side that is a folder stays empty; the other is the 4 bytes of
    // "file".
    EXPECT_FALSE(mismatch.left_size);
    EXPECT_EQ(mismatch.right_size, 4u);
    EXPECT_EQ(mismatch.detail, "A file on one side matches a folder on the other.");
    EXPECT_TRUE(report->entries[6].left_hash);
    EXPECT_EQ(report->warnings, std::vector<std::string>{"Skipped symbolic link link"});
    EXPECT_EQ(report->left, request.left);
    const std::string json = core::json::to_compact(report->entries[0]);
    // The side where the item does not exist is written with explicit nulls, so the keys are
    // present in the row.
    EXPECT_NE(json.find(R"("leftSize":null,"rightSize":1,"leftModifiedMs":null)"), std::string::npos) << json;

    EXPECT_EQ(compare_folders(*file_system, {.left = "  ", .right = "/x"}).error().message,
              "Choose a left and a right folder to compare.");
    // The two spellings are compared without the final slash, and this refusal comes before any
    // complaint that the folders do not exist.
    EXPECT_EQ(compare_folders(*file_system, {.left = "/a/b", .right = "/a/b/"}).error().message,
              "Choose two different folders to compare.");
    EXPECT_EQ(compare_folders(*file_system, {.left = (root() / "L/same.txt").string(), .right = "/x"}).error().message,
              "Both compare locations must be folders.");
}

TEST_F(ScanTest, AMountBelowARootCountsAsALinkAndAMountedRootIsScanned) {
    file("tree/a", "same bytes");
    fs::create_directories(root() / "tree" / "mnt");
    in_private_mount_namespace([&] {
        // Must come before the file is written, or "b" would land in the folder underneath and be
        // hidden by the mount.
        ASSERT_EQ(::mount("tmpfs", (root() / "tree" / "mnt").c_str(), "tmpfs", 0, "mode=0755"), 0);
        write_file(root() / "tree" / "mnt" / "b", "same bytes");
        // Both files hold the same bytes, so a scan that entered the mount would count two files.
        // Instead "a" is counted and the mount goes to the skipped links.
        const auto report = duplicates(DuplicateRequest{.roots = {(root() / "tree").string()}});
        EXPECT_EQ(report.scanned_files, 1u);
        EXPECT_EQ(report.symlinks_skipped, 1u);
        DiskUsageRequest usage{.root = (root() / "tree").string()};
        EXPECT_EQ(scan_disk_usage(*file_system, usage)->symlinks_skipped, 1u);
        // The right side is the mount that the left side skips. As a root it is opened normally,
        // so the single warning comes from the left.
        FolderCompareRequest compare{.left = (root() / "tree").string(), .right = (root() / "tree" / "mnt").string()};
        auto rows = compare_folders(*file_system, compare);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->warnings, std::vector<std::string>{"Skipped symbolic link mnt"});
        // The mount itself as the root is scanned.
        EXPECT_EQ(duplicates(DuplicateRequest{.roots = {(root() / "tree" / "mnt").string()}}).scanned_files, 1u);
        ::umount((root() / "tree" / "mnt").c_str());
    });
}

}  // namespace
}  // namespace tervane::power
