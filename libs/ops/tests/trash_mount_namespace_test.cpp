// Trash folders on other mounts, tried on tmpfs mounts inside a mount namespace of a child
// process, so nothing is mounted outside it and every mount goes when it ends.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "tervane/ops/trash_listing.hpp"
#include "tervane/ops/trash_recycle.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::TempDir;
using test_support::write_file;

// Exit status by which the child reports that it could not get a namespace; it must differ from 0
// and 1, which report the test result.
constexpr int kNoNamespace = 77;

// Runs the body in a forked child, since unshare changes the calling process. Failures recorded
// there do not reach the parent's test state, so only the exit status tells the parent how it
// went.
void in_private_mount_namespace(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A new namespace starts as a copy whose mounts may still share events with the old one.
        // Making the whole tree private keeps later mounts from spreading back out.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(kNoNamespace);
        body();
        // _exit does not flush stdio, so failure messages still in the buffer would be lost. It
        // also skips destructors, which leaves removing the temporary directory to the parent.
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) GTEST_SKIP() << "no mount namespace here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
}

void make_folder(const fs::path& folder, fs::perms perms) {
    fs::create_directories(folder);
    // Creation is subject to the umask and never sets the sticky bit, so the exact mode is applied
    // afterwards.
    fs::permissions(folder, perms);
}

// An entry some other user planted where only a checked folder may be read.
void plant_entry(const fs::path& trash) {
    // The relative path is valid for a mount's Trash, so this entry would show up in the listing
    // if its folder were read.
    write_file(trash / "info" / "planted.trashinfo", "[Trash Info]\nPath=planted\nDeletionDate=2024-01-15T09:00:00\n");
    write_file(trash / "files" / "planted", "p");
}

// One mount layout and the Trash folder expected for it. An empty setup leaves the mount bare.
struct TopdirCase {
    std::string_view name;
    std::function<void(const fs::path& top, const std::string& uid)> setup;
    std::string_view trash;  // below the top folder; empty when the item must be refused
    bool network = false;    // the mount table calls the mount a network share
};

// The cases follow the order of choice: .Trash/{uid} if the shared folder passes its checks,
// otherwise .Trash-{uid}, and a refusal if that one fails too.
const std::vector<TopdirCase>& topdir_cases() {
    static const std::vector<TopdirCase> cases = {
        {"nothing there yet", {}, ".Trash-{uid}"},
        {"shared with sticky bit",
         [](const fs::path& top, const std::string&) {
             make_folder(top / ".Trash", fs::perms::all | fs::perms::sticky_bit);
         },
         ".Trash/{uid}"},
        {"shared without sticky bit",
         [](const fs::path& top, const std::string& uid) {
             // Without the sticky bit other users could rename or replace the folder inside, so
             // the shared one is passed over and the user's own is created.
             make_folder(top / ".Trash", fs::perms::all);
             plant_entry(top / ".Trash" / uid);
         },
         ".Trash-{uid}"},
        {"shared is a link",
         [](const fs::path& top, const std::string& uid) {
             // The link's target has the right mode and the sticky bit, so being a link is the
             // only reason to pass it over.
             make_folder(top / "real", fs::perms::all | fs::perms::sticky_bit);
             plant_entry(top / "real" / uid);
             fs::create_directory_symlink(top / "real", top / ".Trash");
         },
         ".Trash-{uid}"},
        {"user folder in shared is a link",
         [](const fs::path& top, const std::string& uid) {
             make_folder(top / ".Trash", fs::perms::all | fs::perms::sticky_bit);
             fs::create_directories(top / "elsewhere");
             fs::create_directory_symlink(top / "elsewhere", top / ".Trash" / uid);
         },
         ".Trash-{uid}"},
        {"own is a link",
         [](const fs::path& top, const std::string& uid) {
             // Nothing comes after the user's own folder, so a link here means refusal.
             fs::create_directories(top / "elsewhere");
             fs::create_directory_symlink(top / "elsewhere", top / (".Trash-" + uid));
         },
         ""},
        {"own is a file", [](const fs::path& top, const std::string& uid) { write_file(top / (".Trash-" + uid), "f"); },
         ""},
        {"own belongs to another user",
         [](const fs::path& top, const std::string& uid) {
             fs::create_directories(top / (".Trash-" + uid));
             // Changing the owner needs privilege. A failed ASSERT leaves only this lambda, but it
             // still marks the child's test as failed.
             ASSERT_EQ(::chown((top / (".Trash-" + uid)).c_str(), ::getuid() + 1000, 0), 0);
         },
         ""},
        {"own info is a link",
         [](const fs::path& top, const std::string& uid) {
             fs::create_directories(top / (".Trash-" + uid) / "files");
             fs::create_directories(top / "elsewhere");
             // The folder itself and "files" are in order; a link in place of "info" is enough to
             // refuse it.
             fs::create_directory_symlink(top / "elsewhere", top / (".Trash-" + uid) / "info");
         },
         ""},
        {"network share", {}, "", true},
    };
    return cases;
}

std::string with_uid(std::string_view text, const std::string& uid) {
    std::string out(text);
    // Only the first marker is replaced, 5 being its length. Text without one comes back
    // unchanged.
    if (const auto at = out.find("{uid}"); at != std::string::npos) out.replace(at, 5, uid);
    return out;
}

TEST(TrashOnMounts, EachMountUsesItsCheckedTrashOrRefuses) {
    TempDir dir;
    in_private_mount_namespace([&] {
        core::MapEnvironment environment({{"XDG_DATA_HOME", (dir / "data").string()}});
        TrashContext context;
        context.environment = &environment;
        context.clock = std::make_shared<core::ManualClock>(1705309200000);
        const std::string uid = std::to_string(context.uid);

        std::set<std::string> accepted;
        int index = 0;
        for (const auto& c : topdir_cases()) {
            const fs::path top = dir / ("m" + std::to_string(index++));
            fs::create_directories(top);
            // Each case gets its own tmpfs, so cases cannot disturb each other and the item is on
            // a different file system from the home Trash. The mount comes before setup, which
            // would otherwise write to the folder hidden beneath it.
            ASSERT_EQ(::mount("tmpfs", top.c_str(), "tmpfs", 0, "mode=0755"), 0) << c.name;
            if (c.setup) c.setup(top, uid);
            const fs::path item = top / "docs" / "x.txt";
            write_file(item, "content");

            // The changed mount table goes into a copy, so the other cases and the final listing
            // keep the real one.
            TrashContext used = context;
            if (c.network)
                used.read_mount_table = [top] {
                    // The added line names the same mount point as the real tmpfs line before it,
                    // so the later line has to win for the item to be refused.
                    return read_process_mount_table() + "999 1 0:99 / " + top.string() + " rw - nfs4 srv:/x rw\n";
                };
            auto entry = recycle_path(used, *linux_file_system(), item);
            if (c.trash.empty()) {
                ASSERT_FALSE(entry) << c.name;
                EXPECT_EQ(entry.error().code, core::ErrorCode::AccessDenied) << c.name;
                EXPECT_EQ(entry.error().message,
                          "The item could not be moved to the Trash. It may be too large, on a network or removable "
                          "drive, or protected.");
                // A refusal must leave the item where it was, with its content intact.
                EXPECT_EQ(read_file(item), "content") << c.name;
                continue;
            }
            ASSERT_TRUE(entry) << c.name << ": " << entry.error().message << " " << entry.error().detail.value_or("");
            const fs::path trash = top / with_uid(c.trash, uid);
            EXPECT_EQ(entry->id, (trash / "info" / "x.txt.trashinfo").string()) << c.name;
            EXPECT_EQ(entry->original_path, item.string()) << c.name;
            // The stored path is relative to the mount's top folder, while the returned entry
            // holds the absolute one. The clock's offset is zero, so 1705309200000 reads as 09:00.
            EXPECT_EQ(read_file(trash / "info" / "x.txt.trashinfo"),
                      "[Trash Info]\nPath=docs/x.txt\nDeletionDate=2024-01-15T09:00:00\n")
                << c.name;
            EXPECT_EQ(read_file(trash / "files" / "x.txt"), "content") << c.name;
            EXPECT_EQ(fs::status(trash).permissions() & fs::perms::all, fs::perms::owner_all) << c.name;
            EXPECT_FALSE(fs::exists(item)) << c.name;
            accepted.insert(entry->id);
        }
        // Nothing went to the home Trash, and no unchecked folder is listed.
        EXPECT_FALSE(fs::exists(dir / "data" / "Trash"));
        std::set<std::string> listed;
        for (const auto& item : list_recycle_bin(context)) listed.insert(item.id);
        // Comparing whole sets catches both a missing entry and a planted one that was listed.
        EXPECT_EQ(listed, accepted);
    });
}

TEST(TrashOnMounts, ItemsOnTheHomeTrashsFileSystemStayInTheHomeTrash) {
    TempDir dir;
    in_private_mount_namespace([&] {
        const fs::path top = dir / "m";
        fs::create_directories(top);
        ASSERT_EQ(::mount("tmpfs", top.c_str(), "tmpfs", 0, "mode=0755"), 0);
        // XDG_DATA_HOME lies on the mount itself and does not exist yet when the item is trashed.
        // Item and home Trash share one file system, so the mount must not get a .Trash-{uid} of
        // its own.
        core::MapEnvironment environment({{"XDG_DATA_HOME", (top / "home" / "data").string()}});
        TrashContext context;
        context.environment = &environment;
        write_file(top / "x", "x");
        auto entry = recycle_path(context, *linux_file_system(), top / "x");
        ASSERT_TRUE(entry) << entry.error().message;
        EXPECT_EQ(entry->id, (top / "home" / "data" / "Trash" / "info" / "x.trashinfo").string());
        EXPECT_FALSE(fs::exists(top / (".Trash-" + std::to_string(context.uid))));
    });
}

}  // namespace
}  // namespace tervane::ops
