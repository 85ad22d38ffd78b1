/*
 * Checks the path from mount table text to the mount that holds a given file. parse_mount_table
 * turns text in the layout of Linux mountinfo into MountEntry values, mount_holding picks one of
 * them for a path, and can_hold_trash judges an entry by its file system type and source. The
 * first and third tests share one table, so a line added there changes the expected count and may
 * change which mount wins. The last test reads the table of the running process instead.
 */
#include "tervane/ops/trash_mounts.hpp"

#include <gtest/gtest.h>

namespace tervane::ops {
namespace {

// Order matters here: /mnt/ram appears first as ramfs and later as nfs, and the lookup test
// expects the later line to win. The doubled backslash puts the literal characters \040 into the
// text.
constexpr std::string_view kTable =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "25 22 0:22 / /dev/shm rw,nosuid shared:4 - tmpfs tmpfs rw\n"
    "30 22 0:25 / /proc rw - proc proc rw\n"
    "41 22 8:17 / /media/u/My\\040Disk rw,nosuid shared:9 master:2 - vfat /dev/sdb1 rw,uid=1000\n"
    "42 22 0:40 / /mnt/share rw - nfs4 srv:/export rw\n"
    "43 22 0:41 / /mnt/ram rw - ramfs none rw\n"
    "44 22 0:42 / /home/u/.cache/doc rw - fuse.portal portal rw\n"
    "45 22 0:43 / /mnt/over rw - overlay overlay rw,lowerdir=/a\n"
    "46 42 0:44 / /mnt/share/inner rw - tmpfs tmpfs rw\n"
    "47 22 0:45 / /mnt/ram rw - nfs srv:/ram rw\n"
    "garbage line\n"
    "48 22 0:46 / /short rw -\n";

TEST(TrashMounts, ParsesTheTableAndItsEscapes) {
    const auto mounts = parse_mount_table(kTable);
    // Twelve lines give ten entries: "garbage line" and mount 48, which has nothing after its
    // separator, are skipped without failing the rest.
    ASSERT_EQ(mounts.size(), 10u);
    EXPECT_EQ(mounts[0], (MountEntry{"/", "ext4", "/dev/sda2"}));
    EXPECT_EQ(mounts[3], (MountEntry{"/media/u/My Disk", "vfat", "/dev/sdb1"}));
    EXPECT_EQ(mounts[4], (MountEntry{"/mnt/share", "nfs4", "srv:/export"}));
    // Escapes are three octal digits: \134 is 92, a backslash, and \011 is 9, a tab.
    EXPECT_EQ(parse_mount_table("1 0 0:1 / /a\\134b\\011c rw - tmpfs t rw")[0].mount_point, "/a\\b\tc");
}

TEST(TrashMounts, BlockDevicesAndRamHoldATrash) {
    struct Case {
        MountEntry mount;
        bool holds;
    };
    const Case cases[] = {
        {{"/", "ext4", "/dev/sda2"}, true},     {{"/b", "btrfs", "/dev/mapper/root"}, true},
        {{"/s", "tmpfs", "tmpfs"}, true},       {{"/r", "ramfs", "none"}, true},
        {{"/n", "nfs4", "srv:/x"}, false},      {{"/c", "cifs", "//srv/share"}, false},
        {{"/p", "proc", "proc"}, false},        {{"/o", "overlay", "overlay"}, false},
        {{"/f", "fuse.sshfs", "u@h:/"}, false}, {{"/d", "devtmpfs", "udev"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(can_hold_trash(c.mount), c.holds) << c.mount.fs_type;
}

TEST(TrashMounts, TheDeepestMountHoldsAPathAndALaterOneHidesAnEarlier) {
    const auto mounts = parse_mount_table(kTable);
    struct Case {
        std::string_view path, mount_point, fs_type;
    };
    // A prefix counts only at a path component's end: "/media/u/My Diskette" begins with the text
    // "/media/u/My Disk" yet falls back to "/". A mount point also holds itself, as /dev/shm
    // shows.
    const Case cases[] = {
        {"/home/u/a.txt", "/", "ext4"},
        {"/media/u/My Disk/x", "/media/u/My Disk", "vfat"},
        {"/media/u/My Diskette", "/", "ext4"},
        {"/mnt/share/inner/x", "/mnt/share/inner", "tmpfs"},
        {"/mnt/share/other", "/mnt/share", "nfs4"},
        {"/mnt/ram/x", "/mnt/ram", "nfs"},
        {"/dev/shm", "/dev/shm", "tmpfs"},
    };
    for (const auto& c : cases) {
        const auto mount = mount_holding(mounts, c.path);
        ASSERT_TRUE(mount) << c.path;
        EXPECT_EQ(mount->mount_point, c.mount_point) << c.path;
        EXPECT_EQ(mount->fs_type, c.fs_type) << c.path;
    }
    EXPECT_FALSE(mount_holding({}, "/x"));
}

TEST(TrashMounts, TheProcessTableListsTheRoot) {
    const auto mounts = parse_mount_table(read_process_mount_table());
    EXPECT_TRUE(mount_holding(mounts, "/"));
}

}  // namespace
}  // namespace tervane::ops
