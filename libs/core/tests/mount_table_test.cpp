/*
 * Feeds the mount table reader seven lines in the layout of Linux mountinfo and expects the
 * malformed ones to be skipped without losing their neighbours.
 */
#include <gtest/gtest.h>

#include "tervane/core/mount_table.hpp"

namespace tervane::core {
namespace {

TEST(MountTable, ReadsEachWellFormedLine) {
    const auto mounts = parse_mount_table(
        "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 shared:2 - ext3 /dev/root rw,errors=continue\n"
        "40 22 8:17 / /media/a\\040b\\134c ro,nosuid - vfat /dev/sdb1 rw\n"
        "41 22 0:55 / /mnt/docs rw - cifs //nas/docs ro,vers=3.0\n"
        "garbage line\n"
        "42 22 x:1 / /bad rw - ext4 /dev/sda1 rw\n"
        "43 22 8:1 / /no-separator rw ext4 /dev/sda1 rw\n"
        "44 22 8:2 / /odd\\9 rw - ext4 /dev/sda2 rw");
    // Dropped are the garbage line, the device number "x:1" and the line without the " - "
    // separator: 7 - 3 = 4.
    ASSERT_EQ(mounts.size(), 4u);
    EXPECT_EQ(mounts[0], (MountTableEntry{98, 0, "/mnt1", "/mnt/parent", "ext3", "/dev/root", false}));
    // Octal escapes are decoded in the mount point: \040 is a blank and \134 a backslash.
    EXPECT_EQ(mounts[1], (MountTableEntry{8, 17, "/", "/media/a b\\c", "vfat", "/dev/sdb1", true}));
    EXPECT_TRUE(mounts[2].read_only) << "read-only by the file system's own options";
    // \9 is no octal escape, so it stays as written.
    EXPECT_EQ(mounts[3].mount_point, "/odd\\9");
}

}  // namespace
}  // namespace tervane::core
