#pragma once
// How drive records are made from what the system reports: the mount table, the objects of the
// udisks2 service (when it runs) and the space of each mounted file system. Plain records in,
// plain records out, so every rule is tested with scripted inputs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/mount_table.hpp"
#include "tervane/platform/drive_records.hpp"

namespace tervane::platform {

// The parts of a udisks2 drive object that decide a record.
struct UdisksDrive {
    std::string object_path;
    bool removable = false;
    bool media_removable = false;
    bool media_available = true;
    bool optical = false;
    bool ejectable = false;
    bool can_power_off = false;
    std::int32_t rotation_rate = -1;  // 0 for a disk that does not spin, -1 when unknown
    std::vector<std::string> media_compatibility;
    std::string connection_bus;

    bool operator==(const UdisksDrive&) const = default;
};

// The parts of a udisks2 block object that decide a record.
struct UdisksBlock {
    std::string object_path;
    std::string device;  // /dev/sdb1
    unsigned major = 0;
    unsigned minor = 0;
    std::string drive = "/";  // its drive's object path, "/" for none
    std::string id_label;
    std::string id_type;
    std::string id_usage;
    bool read_only = false;
    bool hint_ignore = false;
    bool partition = false;
    std::string partition_table;  // the object path of the table it is a partition of
    bool has_filesystem = false;
    std::vector<std::string> mount_points;

    bool operator==(const UdisksBlock&) const = default;
};

struct UdisksObjects {
    std::vector<UdisksBlock> blocks;
    std::vector<UdisksDrive> drives;

    const UdisksDrive* drive_of(const UdisksBlock& block) const;
    const UdisksBlock* block_at(std::string_view object_path) const;
};

struct DriveSources {
    std::vector<core::MountTableEntry> mounts;
    std::optional<UdisksObjects> udisks;  // none without the service
    // The folders of GVfs's FUSE bridge, one per GVfs mount, as full paths.
    std::vector<std::string> gvfs_mounts;
};

struct VolumeSpace {
    std::uint64_t total = 0;
    std::uint64_t free = 0;  // for the calling user
};
using SpaceProbe = std::function<std::optional<VolumeSpace>(const std::string& mount_point, const std::string& kind)>;

// A drive record with what acting on it needs.
struct ListedDrive {
    DriveInfo info;
    std::string block_object;  // empty when udisks2 does not know it
    std::string drive_object;  // "/" or empty when it has no drive
    bool gvfs = false;
};

// Mounted file systems in table order ("/" always, pseudo file systems and partial binds left
// out), then GVfs mounts, then the unmounted file systems and empty slots of removable and
// optical drives.
std::vector<ListedDrive> list_drive_records(const DriveSources& sources, const SpaceProbe& space);

// The first record whose id, mount point or mount label equals `id` exactly, after trimming and
// dropping a trailing "/" (never the root's).
const ListedDrive* find_listed_drive(const std::vector<ListedDrive>& drives, std::string_view id);
std::optional<DriveInfo> find_drive(const std::vector<DriveInfo>& drives, std::string_view id);

std::vector<BootstrapRoot> bootstrap_roots(const std::vector<ListedDrive>& drives);

// The file systems of removable and optical drives, mounted or not.
std::vector<MountInfo> list_mount_records(const UdisksObjects& objects, const SpaceProbe& space);

// The file systems of a drive that are mounted now, as their block objects.
std::vector<std::string> mounted_filesystems_of(const UdisksObjects& objects, std::string_view drive_object);

// The file systems a newly attached loop device holds: its own, or its partitions'.
std::vector<const UdisksBlock*> loop_filesystems(const UdisksObjects& objects, std::string_view loop_object);

// "512 B", "12.3 GB", "466 GB".
std::string format_byte_size(std::uint64_t bytes);

// A refusal of udisks2 as the error of the action: a busy device is FILE_IN_USE (retryable), a
// refused authorisation ACCESS_DENIED, anything else INTERNAL with `failed_message`; udisks'
// text is the detail and `location` the drive's mount point.
core::TervaneError udisks_action_error(std::string_view error_name, std::string_view error_text,
                                       std::string_view failed_message, std::string_view location);

inline constexpr std::string_view kDriveInUse = "The drive is in use. Close open files or programs and try again.";

}  // namespace tervane::platform
