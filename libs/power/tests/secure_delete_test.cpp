// Secure delete of real files: zeros reach the file (read through a descriptor held open), every
// refusal leaves its item as it was, and faults at each step are reported per file.

#include "tervane/power/secure_delete.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "power_fixture.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::power {
namespace {

namespace fs = std::filesystem;
using testing::fault;
using testing::read_file;

class SecureDeleteTest : public ::testing::Test, protected testing::PowerFixture {
protected:
    // Only a refused request as a whole is an error here. Files that could not be deleted are
    // listed in the result's failures, so a run in which every file fails still returns a result.
    SecureDeleteResult run(const std::vector<std::string>& paths) {
        auto result = secure_delete_paths(*file_system, paths);
        EXPECT_TRUE(result) << result.error().message;
        return result ? *result : SecureDeleteResult{};
    }
};

TEST_F(SecureDeleteTest, ZerosReachTheFileBeforeItGoes) {
    const std::string big = file("big", std::string(5 * (1 << 19), 'S'));  // 2.5 MiB
    const std::string empty = file("empty", "");
    // Opened before the delete on purpose: the descriptor keeps the inode alive after its name is
    // gone, so the overwritten bytes can still be read.
    core::UniqueFd held(::open(big.c_str(), O_RDONLY));
    // The repeated path is handled in order. The file is gone by its second turn, which becomes a
    // failure of that item alone. The empty file is deleted and adds nothing to the bytes
    // overwritten.
    const auto result = run({big, empty, big});
    EXPECT_EQ(result.deleted, (std::vector<std::string>{big, empty}));
    EXPECT_EQ(result.bytes_overwritten, 5u * (1 << 19));
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].error, "The item or folder could not be found.");
    // Pins the length of the text shown to the user, so rewording it means changing this number
    // too.
    EXPECT_EQ(result.disclaimer.size(), 264u);
    // Filled with a letter first, so the zeros compared below can only have come from the file.
    std::string seen(5 * (1 << 19), 'x');
    ASSERT_EQ(::pread(held.get(), seen.data(), seen.size(), 0), static_cast<ssize_t>(seen.size()));
    EXPECT_EQ(seen, std::string(seen.size(), '\0'));
    EXPECT_TRUE(names().empty());
}

TEST_F(SecureDeleteTest, RefusalsLeaveItemsAsTheyWere) {
    const std::string target = file("target", "keep");
    fs::create_directories(root() / "folder");
    fs::create_symlink(target, root() / "link");
    ASSERT_EQ(::mkfifo((root() / "fifo").c_str(), 0600), 0);
    const std::string linked = file("linked", "shared");
    // Both names share one inode, so zeros written through one would destroy the content seen
    // through the other.
    fs::create_hard_link(linked, root() / "other-name");
    const std::string readonly = file("readonly", "ro");
    // Takes the write permission from the owner too; the file is refused and its mode is not
    // widened to get at it.
    fs::permissions(readonly, fs::perms(0444));
    const auto result = run(
        {(root() / "folder").string(), (root() / "link").string(), (root() / "fifo").string(), linked, readonly});
    EXPECT_TRUE(result.deleted.empty());
    const std::vector<std::string> messages = {
        "Secure delete only supports regular files.",
        "Secure delete does not follow symbolic links.",
        "Secure delete only supports regular files.",
        "Secure delete does not overwrite files that have other hard links.",
        "You do not have permission to access this item.",
    };
    ASSERT_EQ(result.failures.size(), messages.size());
    // Failures come in the order of the request, so each message can be matched by its index.
    for (std::size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(result.failures[i].error, messages[i]);
    // Read through the original names: the target shows that nothing was written through the link.
    EXPECT_EQ(read_file(target) + read_file(linked) + read_file(readonly), "keepsharedro");
    EXPECT_EQ(names(),
              (std::vector<std::string>{"fifo", "folder", "link", "linked", "other-name", "readonly", "target"}));
}

TEST_F(SecureDeleteTest, FaultsAtEachStepAreReportedPerFile) {
    const std::string a = file("a", "AAAA");
    const std::string b = file("b", "BBBB");
    const std::string c = file("c", "CCCC");
    // Each rule stops its file at a different step: a when it is opened, b while its data is
    // written, and c when it is removed. The last pattern names the shred name because the file is
    // renamed before it is unlinked.
    with_faults({fault(ops::FsOp::open, "*/a", EBUSY), fault(ops::FsOp::data, "*/b", ENOSPC),
                 fault(ops::FsOp::remove, "*/.tervane-shred-*", EIO)});
    const auto result = run({a, b, c});
    EXPECT_TRUE(result.deleted.empty());
    ASSERT_EQ(result.failures.size(), 3u);
    EXPECT_EQ(result.failures[0].error, "The file is open in another program.");
    EXPECT_EQ(result.failures[1].error, "There is not enough space on the destination drive.");
    EXPECT_EQ(result.failures[2].error, "The disk reported an input/output error.");
    EXPECT_EQ(read_file(a), "AAAA");
    // The zeroed file stays under its shred name when it cannot be unlinked.
    const auto left = names();
    // The names are sorted and "." comes before letters, so the first is the renamed file. That
    // all three are still there shows that no failure removed anything.
    ASSERT_EQ(left.size(), 3u);
    EXPECT_TRUE(left[0].starts_with(".tervane-shred-"));
}

TEST_F(SecureDeleteTest, RequestLimits) {
    EXPECT_EQ(secure_delete_paths(*file_system, {}).error().message, "Select at least one file to securely delete.");
    EXPECT_EQ(secure_delete_paths(*file_system, std::vector<std::string>(501, "/x")).error().message,
              "Secure delete supports at most 500 files at a time.");
    // 500 is the largest accepted count. Equal paths are not merged: each of the 500 gets its own
    // failure.
    EXPECT_EQ(run(std::vector<std::string>(500, (root() / "gone").string())).failures.size(), 500u);
}

}  // namespace
}  // namespace tervane::power
