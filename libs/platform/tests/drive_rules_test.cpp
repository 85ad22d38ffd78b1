// Drive records from scripted mount-table lines and udisks2 objects: a USB stick with one file
// system mounted and one not, an empty card reader, a DVD drive without a disc, an SMB share,
// the root on an SSD, and the pseudo file systems that never show.

#include <gtest/gtest.h>

#include "tervane/core/mount_table.hpp"
#include "tervane/platform/drive_rules.hpp"

namespace tervane::platform {
namespace {

constexpr std::string_view kMountInfo =
    "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
    "24 22 0:22 / /run rw,nosuid shared:5 - tmpfs tmpfs rw,size=1620408k\n"
    "26 22 7:5 / /snap/core/1 ro - squashfs /dev/loop5 ro\n"
    "25 22 259:2 /var/lib/docker /srv/docker rw shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "40 22 8:17 / /media/ann/MY\\040STICK rw,nosuid,nodev shared:30 - vfat /dev/sdb1 rw,uid=1000\n"
    "41 22 0:55 / /mnt/docs rw shared:31 - cifs //nas/docs rw,vers=3.0\n"
    "42 22 8:17 / /media/ann/again rw shared:30 - vfat /dev/sdb1 rw\n";

UdisksDrive drive(std::string path) {
    UdisksDrive out;
    out.object_path = std::move(path);
    return out;
}

// The major and minor numbers are the same pair that the third column of the mount lines holds,
// for example 8 and 17 for "8:17", and the drive path refers to the object path of a drive object.
UdisksBlock block(std::string path, std::string device, unsigned major, unsigned minor, std::string on_drive) {
    UdisksBlock out;
    out.object_path = std::move(path);
    out.device = std::move(device);
    out.major = major;
    out.minor = minor;
    out.drive = std::move(on_drive);
    return out;
}

// Takes the block by value and returns it, as partition_of does, so the calls can be nested around
// block() to build one object in a single expression.
UdisksBlock filesystem(UdisksBlock out, std::string label, std::string type, std::vector<std::string> mounted) {
    out.id_label = std::move(label);
    out.id_type = std::move(type);
    out.id_usage = "filesystem";
    out.has_filesystem = true;
    out.mount_points = std::move(mounted);
    return out;
}

UdisksBlock partition_of(UdisksBlock out, std::string table) {
    out.partition = true;
    out.partition_table = std::move(table);
    return out;
}

UdisksObjects scripted_objects() {
    UdisksObjects objects;
    UdisksDrive ssd = drive("/drives/ssd");
    // A rotation rate of 0 is what the expected media type "ssd" rests on; without the service's
    // objects the same root is reported as "unknown".
    ssd.rotation_rate = 0;
    UdisksDrive stick = drive("/drives/stick");
    stick.removable = stick.can_power_off = true;
    stick.connection_bus = "usb";
    UdisksDrive reader = drive("/drives/reader");
    reader.media_removable = true;
    reader.media_available = false;
    UdisksDrive dvd = drive("/drives/dvd");
    dvd.media_removable = dvd.ejectable = true;
    dvd.media_available = false;
    dvd.media_compatibility = {"optical_cd", "optical_dvd"};
    objects.drives = {ssd, stick, reader, dvd};
    // A file system without mount points on the stick's drive: it must show up as an unmounted
    // record, keep its read-only flag and be offered for mounting.
    UdisksBlock backup = partition_of(
        filesystem(block("/block/sdb2", "/dev/sdb2", 8, 18, "/drives/stick"), "BACKUP", "exfat", {}), "/block/sdb");
    backup.read_only = true;
    UdisksBlock snap = filesystem(block("/block/loop5", "/dev/loop5", 7, 5, "/"), "", "squashfs", {"/snap/core/1"});
    snap.hint_ignore = true;
    // The whole disk sdb carries no file system and has partitions, so it gets no record of its
    // own. The blocks sdc and sr0 have no file system either, but stand for drives without media
    // and are listed. The blanks around "MY STICK" must be trimmed.
    objects.blocks = {
        partition_of(filesystem(block("/block/nvme0n1p2", "/dev/nvme0n1p2", 259, 2, "/drives/ssd"), "", "ext4", {"/"}),
                     "/block/nvme0n1"),
        block("/block/sdb", "/dev/sdb", 8, 16, "/drives/stick"),
        partition_of(filesystem(block("/block/sdb1", "/dev/sdb1", 8, 17, "/drives/stick"), "  MY STICK ", "vfat",
                                {"/media/ann/MY STICK"}),
                     "/block/sdb"),
        backup,
        block("/block/sdc", "/dev/sdc", 8, 32, "/drives/reader"),
        block("/block/sr0", "/dev/sr0", 11, 0, "/drives/dvd"),
        snap,
    };
    return objects;
}

// Total comes first, then free. The ull suffix matters, as 500 << 30 does not fit a 32-bit int.
// With 1024 bytes missing from 16 GB, the free space still rounds to "16.0 GB".
std::optional<VolumeSpace> scripted_space(const std::string& mount_point, const std::string&) {
    if (mount_point == "/") return VolumeSpace{500ull << 30, 123ull << 30};
    if (mount_point == "/media/ann/MY STICK") return VolumeSpace{16ull << 30, (16ull << 30) - 1024};
    return std::nullopt;  // the share does not answer
}

// Sets the three fields the records share in form. Whatever a test does not assign afterwards
// keeps its default and is compared as well, so an unexpected flag in a listed record fails too.
DriveInfo record(std::string id, std::string name, std::string kind) {
    DriveInfo info;
    info.id = std::move(id);
    info.name = std::move(name);
    info.kind = std::move(kind);
    return info;
}

TEST(DriveRules, RecordsJoinTheMountTableWithTheServicesObjects) {
    const DriveSources sources{core::parse_mount_table(kMountInfo),
                               scripted_objects(),
                               {"/run/user/1000/gvfs/smb-share:server=nas,share=music"}};
    const auto listed = list_drive_records(sources, scripted_space);

    DriveInfo root = record("/", "Local Disk", "fixed");
    root.label = "Local Disk (/)";
    root.mount_point = root.mount_label = "/";
    root.fs_type = "ext4";
    root.media_type = "ssd";
    root.device = "/dev/nvme0n1p2";
    root.total_bytes = 500ull << 30;
    root.free_bytes = 123ull << 30;
    root.source = "udisks2";
    root.detail = "123 GB free of 500 GB";

    DriveInfo stick = record("/media/ann/MY STICK", "MY STICK", "removable");
    stick.label = "MY STICK (/media/ann/MY STICK)";
    stick.mount_point = stick.mount_label = stick.id;
    stick.fs_type = "vfat";
    stick.media_type = "removable";
    stick.device = "/dev/sdb1";
    stick.total_bytes = 16ull << 30;
    stick.free_bytes = (16ull << 30) - 1024;
    stick.removable = stick.ejectable = stick.can_unmount = true;
    stick.source = "udisks2";
    stick.detail = "16.0 GB free of 16.0 GB";

    // The space query gives no answer for this mount point, so the sizes stay unset and the detail
    // falls back to the device text.
    DriveInfo share = record("/mnt/docs", "docs", "network");
    share.label = "docs (/mnt/docs)";
    share.mount_point = share.mount_label = share.id;
    share.fs_type = "cifs";
    share.media_type = "network";
    share.device = "//nas/docs";
    share.network = share.can_unmount = true;
    share.source = "mountinfo";
    share.detail = "//nas/docs";

    // This folder comes from the separate gvfs list, not from a mount line, yet its source reads
    // "mountinfo". The last path component becomes the device, and the value after "share="
    // becomes the name.
    DriveInfo gvfs = record("/run/user/1000/gvfs/smb-share:server=nas,share=music", "music", "network");
    gvfs.label = "music (" + gvfs.id + ")";
    gvfs.mount_point = gvfs.mount_label = gvfs.id;
    gvfs.fs_type = "gvfs";
    gvfs.media_type = "network";
    gvfs.device = "smb-share:server=nas,share=music";
    gvfs.network = gvfs.can_unmount = true;
    gvfs.source = "mountinfo";
    gvfs.detail = gvfs.device;

    // With no mount point, the device path takes over as id, as mount label and in the parentheses
    // of the label.
    DriveInfo backup = record("/dev/sdb2", "BACKUP", "removable");
    backup.label = "BACKUP (/dev/sdb2)";
    backup.mount_label = backup.device = "/dev/sdb2";
    backup.fs_type = "exfat";
    backup.media_type = "removable";
    backup.read_only = backup.removable = backup.ejectable = backup.can_mount = true;
    backup.mount_state = "unmounted";
    backup.source = "udisks2";

    // Compared with BACKUP there is no file system, so can_mount stays false. The missing medium
    // puts no text in the detail here, unlike the "No media" of the DVD drive.
    DriveInfo reader = record("/dev/sdc", "Removable Disk", "removable");
    reader.label = "Removable Disk (/dev/sdc)";
    reader.mount_label = reader.device = "/dev/sdc";
    reader.media_type = "removable";
    reader.removable = reader.ejectable = true;
    reader.mount_state = "unmounted";
    reader.source = "udisks2";

    DriveInfo dvd = record("/dev/sr0", "DVD Drive", "optical");
    dvd.label = "DVD Drive (/dev/sr0)";
    dvd.mount_label = dvd.device = "/dev/sr0";
    dvd.media_type = "optical";
    dvd.optical = dvd.ejectable = true;
    dvd.mount_state = "unmounted";
    dvd.source = "udisks2";
    dvd.detail = "No media";

    // Mounted drives come first in mount-table order, then the gvfs folders, then the unmounted
    // blocks in the order of the service's list.
    const std::vector<DriveInfo> expected = {root, stick, share, gvfs, backup, reader, dvd};
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(listed[i].info, expected[i]) << expected[i].id;
    EXPECT_EQ(listed[1].block_object, "/block/sdb1");
    EXPECT_EQ(listed[1].drive_object, "/drives/stick");
    EXPECT_TRUE(listed[3].gvfs);

    // Without the service: the mount table alone, nothing removable, nothing unmounted.
    const auto alone = list_drive_records({core::parse_mount_table(kMountInfo), std::nullopt, {}}, scripted_space);
    // The gvfs list is empty in this call, which leaves the three mounted drives. The stick turns
    // into a fixed drive because its removable flag comes from the service's drive object.
    ASSERT_EQ(alone.size(), 3u);
    EXPECT_EQ(alone[0].info.media_type, "unknown");
    EXPECT_EQ(alone[0].info.source, "mountinfo");
    EXPECT_EQ(alone[1].info.kind, "fixed");
    EXPECT_EQ(alone[1].info.device, "/dev/sdb1");
    EXPECT_FALSE(alone[1].info.ejectable);
    EXPECT_EQ(alone[2].info.kind, "network");
}

TEST(DriveRules, TheRootIsListedWhateverItsFileSystem) {
    // The null space function is a permitted argument: no sizes are asked for and the detail stays
    // unset.
    const auto listed = list_drive_records(
        {core::parse_mount_table("1 0 0:40 / / rw - overlay overlay rw,lowerdir=/l\n"), std::nullopt, {}}, nullptr);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].info.id, "/");
    EXPECT_EQ(listed[0].info.label, "Local Disk (/)");
    EXPECT_EQ(listed[0].info.detail, std::nullopt);
}

TEST(DriveRules, FindDriveComparesExactlyAndDropsATrailingSlash) {
    const std::vector<DriveInfo> drives = {record("/", "Local Disk", "fixed"),
                                           record("/media/ann/Stick", "Stick", "removable"),
                                           record("/dev/sdb2", "BACKUP", "removable")};
    struct Case {
        std::string_view id;
        std::optional<std::string_view> found;
    };
    // Outer blanks and trailing slashes go first, but a lone "/" must survive the stripping, or it
    // would become the empty id that finds nothing. Case counts, and a parent folder such as
    // /media/ann does not match the drive below it.
    const Case cases[] = {
        {"/", "/"},
        {" / ", "/"},
        {"/media/ann/Stick", "/media/ann/Stick"},
        {"/media/ann/Stick/", "/media/ann/Stick"},
        {"  /media/ann/Stick// ", "/media/ann/Stick"},
        {"/media/ann/stick", std::nullopt},
        {"/dev/sdb2", "/dev/sdb2"},
        {"/media/ann", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = find_drive(drives, c.id);
        EXPECT_EQ(found ? std::optional<std::string_view>(found->id) : std::nullopt, c.found) << c.id;
    }
}

TEST(DriveRules, ByteSizes) {
    struct Case {
        std::uint64_t bytes;
        std::string_view text;
    };
    // Values from 1024 up get one decimal while they are below 100 in their unit and none from
    // there on. For example, 13207024435 / 1073741824 is about 12.3. TB is the last unit, so 2048
    // TB is not carried further.
    const Case cases[] = {
        {0, "0 B"},
        {512, "512 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {100ull << 20, "100 MB"},
        {13207024435ull, "12.3 GB"},
        {500ull << 30, "500 GB"},
        {2048ull << 40, "2048 TB"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_byte_size(c.bytes), c.text) << c.bytes;
}

TEST(DriveRules, RefusalsOfTheServiceBecomeTheirErrors) {
    // The error name picks the code, and the service's own text goes into the detail. A busy
    // device replaces the passed message with the fixed one and may be retried; a name without a
    // special case keeps the passed message and becomes Internal.
    const auto busy = udisks_action_error("org.freedesktop.UDisks2.Error.DeviceBusy", "target is busy",
                                          "The drive could not be ejected.", "/media/ann/Stick");
    EXPECT_EQ(busy.code, core::ErrorCode::FileInUse);
    EXPECT_EQ(busy.message, kDriveInUse);
    EXPECT_TRUE(busy.retryable);
    EXPECT_EQ(busy.detail, "target is busy");
    EXPECT_EQ(busy.location, "/media/ann/Stick");
    const auto denied = udisks_action_error("org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain", "no",
                                            "The drive could not be ejected.", "/media/ann/Stick");
    EXPECT_EQ(denied.code, core::ErrorCode::AccessDenied);
    EXPECT_FALSE(denied.retryable);
    const auto other = udisks_action_error("org.freedesktop.UDisks2.Error.Failed", "I/O error",
                                           "The drive could not be ejected.", "/media/ann/Stick");
    EXPECT_EQ(other.code, core::ErrorCode::Internal);
    EXPECT_EQ(other.message, "The drive could not be ejected.");
    EXPECT_EQ(other.detail, "I/O error");
}

TEST(DriveRules, MountsListTheFileSystemsOfRemovableAndOpticalDrives) {
    const auto mounts = list_mount_records(scripted_objects(), scripted_space);
    // The SSD is neither removable nor optical, and the reader and the DVD drive hold no file
    // system, so the stick's two partitions are what remains.
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0].id, "/dev/sdb1");
    EXPECT_EQ(mounts[0].label, "MY STICK");
    EXPECT_EQ(mounts[0].mount_point, "/media/ann/MY STICK");
    EXPECT_EQ(mounts[0].transport, "usb");
    EXPECT_EQ(mounts[0].total_bytes, 16ull << 30);
    EXPECT_EQ(mounts[1].id, "/dev/sdb2");
    // An unmounted file system reports an empty string here, not a missing value, while its size
    // is absent because space is known only by mount point.
    EXPECT_EQ(mounts[1].mount_point, "");
    EXPECT_EQ(mounts[1].total_bytes, std::nullopt);
    // BACKUP is on the same drive but has no mount point, so it is left out.
    EXPECT_EQ(mounted_filesystems_of(scripted_objects(), "/drives/stick"), std::vector<std::string>{"/block/sdb1"});
}

}  // namespace
}  // namespace tervane::platform
