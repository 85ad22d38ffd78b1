/*
 * Runs the file copy against a real temporary folder, with faults injected where a failure has to
 * come at a chosen step. The fixture builds a copy context whose callbacks record the part files
 * that are registered and released, and tests compare the two lists afterwards. Callbacks on
 * progress also serve as hooks into the middle of a copy: they cancel it, change the source or put
 * a foreign file at the destination. Most checks then look at three things: the error, the
 * destination's content and whether temporary names are left in the folder.
 */
#include "tervane/ops/file_copy.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "tervane/ops/fault_file_system.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// These 36 characters, hyphens included, pass the name filter unchanged, so tests can look for the
// id as it stands in part and backup names.
constexpr std::string_view kJobId = "0f8e1c2a-3b4d-4e5f-8a9b-0c1d2e3f4a5b";

struct stat stat_of(const fs::path& path) {
    // Uses lstat, so a symbolic link would be described itself and not its target. The struct
    // starts zeroed, which keeps the result defined when the call fails.
    struct stat info{};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

// The folder's names that are part files or backups.
std::vector<std::string> temporary_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(kPartPrefix) || name.starts_with(kBackupPrefix)) names.push_back(name);
    }
    return names;
}

class FileCopyTest : public ::testing::Test {
protected:
    // Without rules the copy works on the plain Linux file system; with rules it gets a new fault
    // layer, whose counts start afresh. The callbacks hold `this`, so a context must not be used
    // after the fixture is gone.
    FileCopyContext context(std::vector<FaultRule> rules = {}) {
        FileCopyContext copy;
        copy.file_system = rules.empty() ? linux_file_system()
                                         : std::make_shared<FaultFileSystem>(linux_file_system(), std::move(rules));
        copy.job_id = std::string(kJobId);
        copy.register_part = [this](const fs::path& part) {
            // A part must be registered before it exists, so that a crash in between cannot leave
            // a file the journal does not know. symlink_status is used so that even a dangling
            // link would count as existing.
            EXPECT_FALSE(fs::exists(fs::symlink_status(part))) << "journalled after it was made";
            std::lock_guard lock(mutex);
            journalled.push_back(part);
        };
        copy.release_part = [this](const fs::path& part) {
            // The reverse order holds here: the entry may go only once the file has been renamed
            // or removed, or a leftover part would be forgotten.
            EXPECT_FALSE(fs::exists(fs::symlink_status(part))) << "released while it still stands";
            std::lock_guard lock(mutex);
            released.push_back(part);
        };
        return copy;
    }

    TempDir dir;
    std::mutex mutex;
    // Both are appended to under the mutex. Equal lists mean that each registered part was also
    // released, in the same order.
    std::vector<fs::path> journalled, released;
};

TEST_F(FileCopyTest, PartNamesFilterTheTextAndCountUp) {
    const fs::path first = part_file_path(dir / "a.txt", kJobId);
    const fs::path second = part_file_path(dir / "b.txt", kJobId);
    EXPECT_EQ(first.parent_path(), dir.path());
    const std::string prefix = std::string(kPartPrefix) + std::string(kJobId) + "-";
    ASSERT_TRUE(first.filename().string().starts_with(prefix));
    // The number after the prefix goes up by one per name, so this holds only while nothing else
    // asks for a name between the two calls.
    EXPECT_EQ(std::stoull(second.filename().string().substr(prefix.size())),
              std::stoull(first.filename().string().substr(prefix.size())) + 1);

    // The filter drops `_`, `.` and `/`, leaving `abcd`, then cuts the text at 40 characters: 4
    // letters and 36 of the 50 x's.
    const std::string long_text = "ab_c.d/" + std::string(50, 'x');
    const std::string filtered = part_file_path("x", long_text).filename().string();
    EXPECT_TRUE(filtered.starts_with(std::string(kPartPrefix) + "abcd" + std::string(36, 'x') + "-")) << filtered;
    // A bare file name has an empty parent path; the part then goes to `.`, the folder the name
    // refers to.
    EXPECT_EQ(part_file_path("x", "case").parent_path(), ".");
    EXPECT_TRUE(backup_path(dir / "a", kJobId)
                    .filename()
                    .string()
                    .starts_with(std::string(kBackupPrefix) + std::string(kJobId) + "-"));
}

TEST_F(FileCopyTest, KeepsPermissionBitsTimesAndUserAttributes) {
    struct Case {
        mode_t mode;
        bool preserve_timestamps;
    };
    // Through a part name and through a file without a name.
    for (const bool unnamed : {false, true}) {
        for (const Case c : {Case{0644, true}, Case{0755, false}, Case{0444, true}, Case{0600, false}}) {
            SCOPED_TRACE(::testing::Message() << c.mode << (unnamed ? " unnamed" : " part"));
            const std::string suffix = std::to_string(c.mode) + (unnamed ? "-unnamed" : "");
            const fs::path source = dir / ("src-" + suffix);
            const fs::path target = dir / ("dst-" + suffix);
            write_file(source, "content");
            ASSERT_EQ(::setxattr(source.c_str(), "user.tag", "red", 3, 0), 0);
            // The trusted namespace needs CAP_SYS_ADMIN on Linux, so this step fails for an
            // ordinary user. It plants an attribute outside `user.` that the copy must leave
            // behind.
            ASSERT_EQ(::setxattr(source.c_str(), "trusted.kept", "no", 2, 0), 0);
            // Access time comes first, modification time second. The nanoseconds differ so that
            // swapped times or ones cut to whole seconds are noticed.
            const std::timespec times[2] = {{1'600'000'000, 123'456'789}, {1'500'000'000, 987'654'321}};
            ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
            // The mode is set last, since 0444 takes away the write permission that the steps
            // above may need.
            ASSERT_EQ(::chmod(source.c_str(), c.mode), 0);

            auto copy = context();
            copy.preserve_timestamps = c.preserve_timestamps;
            const auto before = std::time(nullptr);
            ASSERT_TRUE(unnamed ? copy_new_file_unnamed(source, target, copy) : copy_file(source, target, copy));

            const struct stat info = stat_of(target);  // before a read moves the access time
            EXPECT_EQ(read_file(target), "content");
            // The mask takes in setuid, setgid and sticky as well, so the copy must not gain any
            // of them.
            EXPECT_EQ(info.st_mode & 07777, c.mode);
            if (c.preserve_timestamps) {
                EXPECT_EQ(info.st_mtim.tv_sec, times[1].tv_sec);
                EXPECT_EQ(info.st_mtim.tv_nsec, times[1].tv_nsec);
                EXPECT_EQ(info.st_atim.tv_nsec, times[0].tv_nsec);
            } else {
                // The source's time lies years back, so a copy that kept it by mistake would fail
                // here.
                EXPECT_GE(info.st_mtim.tv_sec, before);
            }
            char value[8] = {};
            EXPECT_EQ(::getxattr(target.c_str(), "user.tag", value, sizeof value), 3);
            EXPECT_EQ(std::string(value, 3), "red");
            EXPECT_LT(::getxattr(target.c_str(), "trusted.kept", value, sizeof value), 0);
        }
    }
    // The comparison covers all eight copies of the loops; the four through a part name account
    // for every entry.
    EXPECT_EQ(journalled, released);
    EXPECT_EQ(journalled.size(), 4u) << "a file without a name has nothing to journal";
    EXPECT_TRUE(temporary_names(dir.path()).empty());
}

// A kernel file says it holds 0 bytes: its content is copied to its end all the same.
TEST_F(FileCopyTest, KernelFilesAreCopiedToTheirEndWhateverTheirSizeSays) {
    struct Case {
        fs::path source;
        std::string_view starts;
    };
    for (const Case& c : {Case{"/proc/self/status", "Name:\t"}, Case{"/proc/version", "Linux version "}}) {
        for (const bool unnamed : {false, true}) {
            SCOPED_TRACE(c.source.string() + (unnamed ? " unnamed" : " part"));
            const fs::path target = dir / (c.source.filename().string() + (unnamed ? "-unnamed" : "-part"));
            std::uint64_t reported = 0;
            auto copy = context();
            // Each call reports the bytes added since the last one, not a running total, so the
            // test sums them.
            copy.bytes_copied = [&reported](std::uint64_t bytes) { reported += bytes; };
            ASSERT_TRUE(unnamed ? copy_new_file_unnamed(c.source, target, copy) : copy_file(c.source, target, copy));
            const std::string copied = read_file(target);
            EXPECT_TRUE(copied.starts_with(c.starts)) << copied;
            // Measured against the copy, because the size the source reports is of no use and its
            // content can differ from one read to the next.
            EXPECT_EQ(reported, copied.size());
        }
    }
}

// Nothing but the source and what stood at the destination before is ever left in the folder.
TEST_F(FileCopyTest, AFileWithoutANameIsNamedOnlyWhenWholeAndOnlyWhereNothingStands) {
    // The rest of the test needs a folder that takes unnamed files, so it stops here if the
    // temporary folder does not. A create refused with EOPNOTSUPP must give the answer no.
    ASSERT_TRUE(takes_unnamed_files(*linux_file_system(), dir.path()));
    EXPECT_FALSE(takes_unnamed_files(*context({{FsOp::create, "*", EOPNOTSUPP, {}, {}}}).file_system, dir.path()));
    // One full chunk and 100 bytes more make two data steps, so that a failure can fall between
    // them.
    write_file(dir / "src", std::string(kCopyChunkBytes + 100, 's'));
    // Lists everything in the folder, not just temporary names, and sorts it because directory
    // order is unspecified.
    const auto names = [&] {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.path())) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    struct Case {
        std::string name;
        std::vector<FaultRule> rules;
        core::ErrorCode code;
        // With `taken`, a foreign file appears at the destination during the copy; with `verify`,
        // the source is rewritten during it.
        bool taken = false;
        bool verify = false;
    };
    const std::vector<Case> cases = {
        {"refused file", {{FsOp::create, "*", EACCES, {}, {}}}, core::ErrorCode::AccessDenied},
        {"full mid-file",
         {{FsOp::data, "*", std::nullopt, 1, {}}, {FsOp::data, "*", ENOSPC, {}, {}}},
         core::ErrorCode::DiskFull},
        {"refused name", {{FsOp::rename, "*/dst", EIO, {}, {}}}, core::ErrorCode::Internal},
        {"taken name", {}, core::ErrorCode::AlreadyExists, true},
        {"verification", {}, core::ErrorCode::Internal, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the foreign file that the `taken name` case leaves; where there is none, remove
        // just returns false.
        fs::remove(dir / "dst");
        auto copy = context(c.rules);
        copy.verify_copy = c.verify;
        std::uint64_t bytes = 0;
        copy.bytes_copied = [&](std::uint64_t copied) {
            bytes += copied;
            // The sum passes one chunk only with the last 100 bytes. The foreign file thus appears
            // when the data is complete but the name has not been given.
            if (c.taken && bytes > kCopyChunkBytes) write_file(dir / "dst", "theirs");
            // The new content has the same length, so the size cannot give the change away. The
            // first chunk was already copied as `s`, and the hashes must differ.
            if (c.verify) write_file(dir / "src", std::string(kCopyChunkBytes + 100, 'v'));
        };
        auto copied = copy_new_file_unnamed(dir / "src", dir / "dst", copy);
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error().code, c.code);
        if (c.verify) {
            EXPECT_EQ(copied.error().message, kVerifyFailed);
        }
        // Must be true for the foreign file alone; the other failures are not to be mistaken for a
        // name conflict.
        EXPECT_EQ(is_destination_taken(copied.error(), dir / "dst"), c.taken);
        const std::vector<std::string> left = c.taken ? std::vector<std::string>{"dst", "src"}
                                                      : std::vector<std::string>{"src"};
        EXPECT_EQ(names(), left);
        if (c.taken) {
            EXPECT_EQ(read_file(dir / "dst"), "theirs");
        }
        if (c.verify) write_file(dir / "src", std::string(kCopyChunkBytes + 100, 's'));
    }
    auto verified = context();
    verified.verify_copy = true;
    ASSERT_TRUE(copy_new_file_unnamed(dir / "src", dir / "dst", verified));
    EXPECT_EQ(read_file(dir / "dst"), read_file(dir / "src"));
    // A FIFO has no data for such a file: it goes through a journalled part name.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0640), 0);
    ASSERT_TRUE(copy_new_file_unnamed(dir / "fifo", dir / "fifo-copy", context()));
    EXPECT_TRUE(S_ISFIFO(stat_of(dir / "fifo-copy").st_mode));
    // The one entry comes from the FIFO; the unnamed copies above, failed or not, added none.
    EXPECT_EQ(journalled.size(), 1u);
    EXPECT_EQ(journalled, released);
}

TEST_F(FileCopyTest, ReplacesAReadOnlyFileByASwapAndKeepsTheNameStanding) {
    write_file(dir / "new", "new");
    write_file(dir / "old", "old");
    ASSERT_EQ(::chmod((dir / "old").c_str(), 0444), 0);
    auto copy = context();
    // Without a commit mode the copy refuses an existing destination; replacing has to be asked
    // for.
    EXPECT_EQ(copy_file(dir / "new", dir / "old", copy).error().code, core::ErrorCode::AlreadyExists);
    EXPECT_EQ(read_file(dir / "old"), "old");
    ASSERT_TRUE(copy_file(dir / "new", dir / "old", copy, CopyCommit::replace));
    EXPECT_EQ(read_file(dir / "old"), "new");
    EXPECT_TRUE(temporary_names(dir.path()).empty());

    // Without a swap the old file is set aside under a backup name, then removed.
    write_file(dir / "newer", "newer");
    // The first rename that touches `old` fails with EINVAL, as where swapping is not supported.
    // The count of 1 matters: moving `old` to its backup name matches the same pattern and has to
    // get through.
    ASSERT_TRUE(
        copy_file(dir / "newer", dir / "old", context({{FsOp::rename, "*/old", EINVAL, 1, {}}}), CopyCommit::replace));
    EXPECT_EQ(read_file(dir / "old"), "newer");
    EXPECT_TRUE(temporary_names(dir.path()).empty());
}

TEST_F(FileCopyTest, FailuresLeaveNoPartAndTheDestinationAsItWas) {
    struct Case {
        std::string name;
        std::vector<FaultRule> rules;
        core::ErrorCode code;
    };
    const std::vector<Case> cases = {
        {"refused open", {{FsOp::open, "*/src", EACCES, {}, {}}}, core::ErrorCode::AccessDenied},
        {"refused part", {{FsOp::create, "*.tervane-part-*", EACCES, {}, {}}}, core::ErrorCode::AccessDenied},
        // The first chunk goes through, the second meets a full disk.
        {"full mid-file",
         {{FsOp::data, "*", std::nullopt, 1, {}}, {FsOp::data, "*", ENOSPC, {}, {}}},
         core::ErrorCode::DiskFull},
        {"busy source", {{FsOp::open, "*/src", EBUSY, {}, {}}}, core::ErrorCode::FileInUse},
        {"refused swap", {{FsOp::rename, "*/dst", EIO, {}, {}}}, core::ErrorCode::Internal},
    };
    // Two chunks long, so the `full mid-file` case has a part with data in it when the error
    // comes.
    write_file(dir / "src", std::string(kCopyChunkBytes + 100, 's'));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so a destination damaged by one case cannot upset the next.
        write_file(dir / "dst", "old");
        auto copied = copy_file(dir / "src", dir / "dst", context(c.rules), CopyCommit::replace);
        ASSERT_FALSE(copied);
        EXPECT_EQ(copied.error().code, c.code);
        EXPECT_EQ(read_file(dir / "dst"), "old");
        EXPECT_TRUE(temporary_names(dir.path()).empty());
    }
    EXPECT_EQ(journalled, released);
}

TEST_F(FileCopyTest, CancelMidFileKeepsTheOldDestination) {
    write_file(dir / "src", std::string(3 * kCopyChunkBytes, 'n'));
    write_file(dir / "dst", "old");
    auto flags = std::make_shared<JobFlags>();
    auto copy = context();
    std::uint64_t copied_bytes = 0;
    copy.checkpoint = [flags]() -> core::Result<void> {
        // The copy asks this between steps. The flag is set by the progress callback below, so the
        // first chunk is written and reported before the next checkpoint stops the job.
        if (flags->cancel.load()) return core::fail(core::ErrorCode::Cancelled, "The operation was cancelled.");
        return {};
    };
    copy.bytes_copied = [&](std::uint64_t bytes) {
        copied_bytes += bytes;
        flags->cancel = true;
    };
    auto copied = copy_file(dir / "src", dir / "dst", copy, CopyCommit::replace);
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error().code, core::ErrorCode::Cancelled);
    // Exactly one of the three chunks: the cancel took effect before a second one was reported.
    EXPECT_EQ(copied_bytes, kCopyChunkBytes);
    EXPECT_EQ(read_file(dir / "dst"), "old");
    EXPECT_TRUE(temporary_names(dir.path()).empty());
    EXPECT_EQ(journalled, released);
}

TEST_F(FileCopyTest, ACommitRefusedByAFileThatAppearedKeepsThatFile) {
    write_file(dir / "src", "mine");
    for (const bool fallback : {false, true}) {
        SCOPED_TRACE(fallback ? "link in place of the refusing rename" : "refusing rename");
        fs::remove(dir / "dst");
        // Where the file system cannot refuse a rename, the link that stands in refuses.
        auto copy = context(fallback ? std::vector<FaultRule>{{FsOp::rename, "*/dst", EINVAL, 1, {}}}
                                     : std::vector<FaultRule>{});
        // The name is free when the copy starts and taken by the time it commits, so only the
        // commit itself can notice the foreign file.
        copy.bytes_copied = [&](std::uint64_t) { write_file(dir / "dst", "theirs"); };
        auto copied = copy_file(dir / "src", dir / "dst", copy);
        ASSERT_FALSE(copied);
        EXPECT_TRUE(is_destination_taken(copied.error(), dir / "dst"));
        EXPECT_EQ(read_file(dir / "dst"), "theirs");
        EXPECT_TRUE(temporary_names(dir.path()).empty());

        // The same commit with the name left free must succeed. It needs a new context, because
        // the single EINVAL of the first one is already spent.
        fs::remove(dir / "dst");
        ASSERT_TRUE(copy_file(dir / "src", dir / "dst",
                              context(fallback ? std::vector<FaultRule>{{FsOp::rename, "*/dst", EINVAL, 1, {}}}
                                               : std::vector<FaultRule>{})));
        EXPECT_EQ(read_file(dir / "dst"), "mine");
        EXPECT_TRUE(temporary_names(dir.path()).empty());
    }
}

TEST_F(FileCopyTest, VerificationCatchesASourceThatChangedAfterTheCopy) {
    write_file(dir / "src", "before");
    write_file(dir / "dst", "old");
    auto copy = context();
    copy.verify_copy = true;
    // The source is still unchanged here, so verification passes. The `fresh` copy later supplies
    // the hash of the old content.
    ASSERT_TRUE(copy_file(dir / "src", dir / "fresh", copy));
    EXPECT_EQ(read_file(dir / "fresh"), "before");

    // `before` and `after!` are both six bytes long, so only their content tells them apart.
    copy.bytes_copied = [&](std::uint64_t) { write_file(dir / "src", "after!"); };
    auto copied = copy_file(dir / "src", dir / "dst", copy, CopyCommit::replace);
    ASSERT_FALSE(copied);
    EXPECT_EQ(copied.error().code, core::ErrorCode::Internal);
    EXPECT_EQ(copied.error().message, kVerifyFailed);
    EXPECT_EQ(copied.error().location, (dir / "dst").string());
    EXPECT_FALSE(copied.error().retryable);
    // By now the source holds `after!`, while `fresh` holds the `before` that the refused copy had
    // written. Hashing the two gives the pair of checksums expected in the detail.
    auto source_hash = hash_file(*linux_file_system(), dir / "src", never_stopped);
    auto copy_hash = hash_file(*linux_file_system(), dir / "fresh", never_stopped);
    EXPECT_EQ(copied.error().detail,
              fmt::format("checksum mismatch: source 0x{:x}, copy 0x{:x}", *source_hash, *copy_hash));
    EXPECT_EQ(read_file(dir / "dst"), "old");
    EXPECT_TRUE(temporary_names(dir.path()).empty());
}

TEST_F(FileCopyTest, HashIsFnv1a64) {
    write_file(dir / "empty", "");
    write_file(dir / "a", "a");
    // With no input the hash is the FNV-1a 64-bit offset basis itself. The single byte `a` below
    // goes through one round of xor, then multiply.
    EXPECT_EQ(*hash_file(*linux_file_system(), dir / "empty", never_stopped), 0xcbf29ce484222325ULL);
    EXPECT_EQ(*hash_file(*linux_file_system(), dir / "a", never_stopped), 0xaf63dc4c8601ec8cULL);
}

TEST_F(FileCopyTest, SpecialFilesAreRecreatedOrRefusedNeverOpened) {
    // Opening a FIFO for reading blocks until a writer comes, so a copy that opened this one could
    // hang. It has to make a new FIFO with the same mode.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0640), 0);
    ASSERT_TRUE(copy_file(dir / "fifo", dir / "fifo-copy", context()));
    EXPECT_TRUE(S_ISFIFO(stat_of(dir / "fifo-copy").st_mode));
    EXPECT_EQ(stat_of(dir / "fifo-copy").st_mode & 0777, 0640u);

    fs::create_directory(dir / "folder");
    auto folder = copy_file(dir / "folder", dir / "folder-copy", context());
    EXPECT_EQ(folder.error().message, kExpectedFile);
    EXPECT_EQ(folder.error().location, (dir / "folder").string());

    // A device is refused and not recreated, and no file may appear under the target name.
    auto device = copy_file("/dev/null", dir / "null-copy", context());
    EXPECT_EQ(device.error().code, core::ErrorCode::InvalidInput);
    EXPECT_FALSE(fs::exists(dir / "null-copy"));
    EXPECT_TRUE(temporary_names(dir.path()).empty());
}

}  // namespace
}  // namespace tervane::ops
