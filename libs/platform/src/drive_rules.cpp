/*
 * Turns the mount table, the GVfs folders and the udisks2 objects into drive records, and holds
 * the rules for naming, sorting out and finding them. list_drive_records adds mounted file systems
 * first, then GVfs mounts, then unmounted removable or optical media, and each record passes
 * through finish_record for its name, flags and space. The functions work on data handed to them;
 * free space comes from the caller's probe. Many results are pointers into the given vectors, so
 * those must outlive them and stay unchanged.
 */
#include "tervane/platform/drive_rules.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "tervane/core/unicode_text.hpp"

namespace tervane::platform {
namespace {

using namespace std::string_view_literals;

// The match is exact. Another FUSE type whose source isn't under /dev/ is not a network type here,
// so lists_mount drops it unless it is mounted at the root.
constexpr std::array kNetworkTypes = {"cifs"sv, "smb3"sv, "nfs"sv, "nfs4"sv, "fuse.sshfs"sv};
constexpr std::string_view kAccessDenied = "You do not have permission to access this item.";
constexpr std::string_view kNoMedia = "No media";

bool is_network_type(std::string_view type) { return std::ranges::find(kNetworkTypes, type) != kNetworkTypes.end(); }

std::string fallback_name(std::string_view kind) {
    if (kind == "fixed") return "Local Disk";
    if (kind == "removable") return "Removable Disk";
    if (kind == "network") return "Network Drive";
    if (kind == "optical") return "DVD Drive";
    if (kind == "ramdisk") return "RAM Disk";
    return "Drive";
}

bool is_optical(const UdisksDrive& drive) {
    // The compatibility list describes what the drive can take, so a DVD drive counts as optical
    // even with no disc in it.
    return drive.optical || std::ranges::any_of(drive.media_compatibility,
                                                [](const std::string& media) { return media.starts_with("optical"); });
}

bool is_removable(const UdisksDrive& drive) { return drive.removable || drive.media_removable; }

// The kind of a drive that udisks2 knows; null for none.
std::string drive_kind(const UdisksDrive* drive) {
    if (!drive) return "fixed";
    // Optical is tested before removable because a disc drive can also report removable media, and
    // it would otherwise become a "Removable Disk".
    if (is_optical(*drive)) return "optical";
    if (is_removable(*drive)) return "removable";
    return "fixed";
}

std::string media_type(std::string_view kind, const UdisksDrive* drive) {
    if (kind == "removable" || kind == "network" || kind == "optical") return std::string(kind);
    if (!drive) return "unknown";
    // A rate of 0 means that nothing rotates; any other value counts as a hard disk.
    return drive->rotation_rate == 0 ? "ssd" : "hdd";
}

// The last part of a remote source ("//nas/docs" gives "docs"); empty when there is none.
std::string share_name(std::string_view source) {
    // For an sshfs source such as "nas:/srv/media" this gives "media". A source that ends in a
    // slash gives an empty name, and the fallback name is used later.
    const std::size_t slash = source.find_last_of('/');
    return slash == std::string_view::npos ? std::string() : std::string(source.substr(slash + 1));
}

// A GVfs mount's folder is named by its backend ("smb-share:server=nas,share=docs"): the share,
// else the host, else the folder name.
std::string gvfs_name(std::string_view folder) {
    for (const std::string_view key : {"share="sv, "host="sv, "server="sv}) {
        const std::size_t at = folder.find(key);
        // The key must stand at the start or right after a comma or colon, so that the tail of a
        // longer key isn't taken for it. For "sftp:host=nas" the share key is missing, and the
        // host key after the colon gives "nas".
        if (at == std::string_view::npos || (at != 0 && folder[at - 1] != ',' && folder[at - 1] != ':')) continue;
        const std::string_view value = folder.substr(at + key.size());
        return std::string(value.substr(0, value.find(',')));
    }
    return std::string(folder);
}

// Fills in what follows from the other fields, so kind, mount_label, device and media_type must be
// set before the call. A blank label gives way to the fallback for the kind: a removable drive at
// /media/usb without a label becomes "Removable Disk (/media/usb)".
void finish_record(DriveInfo& info, std::string_view label_text, const std::optional<VolumeSpace>& space) {
    const std::string_view label = core::trim_blanks(label_text);
    info.name = label.empty() ? fallback_name(info.kind) : std::string(label);
    info.label = info.name + " (" + info.mount_label + ")";
    info.media_type = info.media_type.empty() ? "unknown" : info.media_type;
    info.removable = info.kind == "removable";
    info.optical = info.kind == "optical";
    info.network = info.kind == "network";
    info.ejectable = info.removable || info.optical;
    // A total of 0 is treated as unknown, which leaves the byte fields at their defaults and
    // avoids a text like "0 B free of 0 B".
    if (space && space->total != 0) {
        info.total_bytes = space->total;
        info.free_bytes = space->free;
        info.detail = fmt::format("{} free of {}", format_byte_size(space->free), format_byte_size(space->total));
    } else if (info.optical) {
        info.detail = std::string(kNoMedia);
    } else if (info.network && !info.device.empty()) {
        info.detail = info.device;
    }
}

// Finds the udisks2 block device behind a mount by its device number. The pair 0:0 is refused,
// since blocks and mounts without a known number would otherwise match each other.
const UdisksBlock* block_of(const std::optional<UdisksObjects>& udisks, const core::MountTableEntry& mount) {
    if (!udisks) return nullptr;
    for (const UdisksBlock& block : udisks->blocks)
        if (block.major == mount.major && block.minor == mount.minor && (mount.major != 0 || mount.minor != 0))
            return &block;
    return nullptr;
}

// A whole file system of a device, the root, or a network share; never a pseudo file system
// (proc, tmpfs, cgroup, …), a bind of one folder of a file system listed already, or a
// package's squashfs image (snaps, AppImages), which udisks2 hides too.
bool lists_mount(const core::MountTableEntry& mount) {
    // The root is accepted before its type and source are looked at, so a system that runs from an
    // overlay or a squashfs image still shows it.
    if (mount.mount_point == "/") return true;
    if (is_network_type(mount.fs_type)) return true;
    return mount.source.starts_with("/dev/") && mount.root == "/" && mount.fs_type != "squashfs";
}

ListedDrive mounted_record(const core::MountTableEntry& mount, const std::optional<UdisksObjects>& udisks,
                           const SpaceProbe& space) {
    ListedDrive out;
    DriveInfo& info = out.info;
    const UdisksBlock* block = block_of(udisks, mount);
    const UdisksDrive* drive = block && udisks ? udisks->drive_of(*block) : nullptr;
    // The mount point serves as the id, so find_listed_drive finds a mounted drive by its folder
    // and not by its device node.
    info.id = info.mount_point = info.mount_label = mount.mount_point;
    info.fs_type = mount.fs_type;
    info.kind = is_network_type(mount.fs_type) ? "network" : drive_kind(drive);
    // This reads info.kind, so the kind must be set first.
    info.media_type = media_type(info.kind, drive);
    info.device = block ? block->device : mount.source;
    info.read_only = mount.read_only;
    info.can_unmount = info.kind != "fixed";
    info.source = block ? "udisks2" : "mountinfo";
    std::string label = block ? block->id_label : std::string();
    // The share name replaces a blank label for network mounts alone; other kinds get the fallback
    // name in finish_record.
    if (core::trim_blanks(label).empty() && info.kind == "network") label = share_name(mount.source);
    // The probe may be empty, in which case the record has no space figures. It is given the kind
    // along with the path.
    finish_record(info, label, space ? space(mount.mount_point, info.kind) : std::nullopt);
    if (block) out.block_object = block->object_path;
    // add_unmounted reads this path to tell which drives have a row already.
    if (drive) out.drive_object = drive->object_path;
    return out;
}

ListedDrive gvfs_record(const std::string& folder, const SpaceProbe& space) {
    ListedDrive out;
    DriveInfo& info = out.info;
    const std::size_t slash = folder.find_last_of('/');
    // The last part of the path is the name that GVfs gave the mount; gvfs_name reads the share or
    // host from it.
    const std::string name = folder.substr(slash == std::string::npos ? 0 : slash + 1);
    info.id = info.mount_point = info.mount_label = folder;
    info.fs_type = "gvfs";
    info.kind = info.media_type = "network";
    info.device = name;
    info.can_unmount = true;
    info.source = "mountinfo";
    finish_record(info, gvfs_name(name), space ? space(folder, info.kind) : std::nullopt);
    out.gvfs = true;
    return out;
}

bool removable_or_optical(const UdisksDrive* drive) { return drive && (is_removable(*drive) || is_optical(*drive)); }

bool mountable_filesystem(const UdisksBlock& block) {
    // An empty usage is accepted because udisks2 may not have identified the content; a known
    // other usage, such as "crypto" or "raid", is refused.
    return block.has_filesystem && !block.hint_ignore && (block.id_usage.empty() || block.id_usage == "filesystem");
}

// With no mount point to use, the device node becomes id and label, as in "Removable Disk
// (/dev/sdb)". For an empty slot the file system type and the volume label are left out, and the
// record can't be mounted.
ListedDrive unmounted_record(const UdisksBlock& block, const UdisksDrive& drive, bool empty_slot) {
    ListedDrive out;
    DriveInfo& info = out.info;
    info.id = info.mount_label = info.device = block.device;
    info.fs_type = empty_slot ? std::string() : block.id_type;
    info.kind = drive_kind(&drive);
    info.media_type = media_type(info.kind, &drive);
    info.read_only = block.read_only;
    info.can_mount = !empty_slot;
    info.mount_state = "unmounted";
    info.source = "udisks2";
    finish_record(info, empty_slot ? std::string() : block.id_label, std::nullopt);
    out.block_object = block.object_path;
    out.drive_object = drive.object_path;
    return out;
}

// Works in two passes: first the file systems that could be mounted, then the drives that have no
// row at all. The set starts with the drives of the mounted rows, so a card reader whose card is
// mounted doesn't also appear as an empty slot.
void add_unmounted(const UdisksObjects& objects, std::vector<ListedDrive>& out) {
    std::set<std::string> drives_listed;
    for (const ListedDrive& listed : out)
        if (!listed.drive_object.empty()) drives_listed.insert(listed.drive_object);
    for (const UdisksBlock& block : objects.blocks) {
        const UdisksDrive* drive = objects.drive_of(block);
        // The drive set isn't consulted here: when one partition of a stick is mounted, its other
        // partitions still get rows of their own. removable_or_optical comes first because it also
        // rules out a null drive, which is dereferenced below.
        if (!removable_or_optical(drive) || !mountable_filesystem(block) || !block.mount_points.empty()) continue;
        out.push_back(unmounted_record(block, *drive, false));
        drives_listed.insert(drive->object_path);
    }
    // A card reader without a card or a DVD drive without a disc still shows, by its whole device.
    for (const UdisksBlock& block : objects.blocks) {
        const UdisksDrive* drive = objects.drive_of(block);
        if (!removable_or_optical(drive) || block.partition || block.hint_ignore ||
            drives_listed.contains(drive->object_path))
            continue;
        out.push_back(unmounted_record(block, *drive, true));
        // Recording the drive keeps a second whole-device block of the same drive from adding
        // another row.
        drives_listed.insert(drive->object_path);
    }
}

std::string drop_trailing_slashes(std::string_view text) {
    std::string out(text);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

}  // namespace

const UdisksDrive* UdisksObjects::drive_of(const UdisksBlock& block) const {
    // In udisks2 the object path "/" stands for no object, as for a loop device that belongs to no
    // drive.
    if (block.drive.empty() || block.drive == "/") return nullptr;
    for (const UdisksDrive& drive : drives)
        if (drive.object_path == block.drive) return &drive;
    return nullptr;
}

const UdisksBlock* UdisksObjects::block_at(std::string_view object_path) const {
    for (const UdisksBlock& block : blocks)
        if (block.object_path == object_path) return &block;
    return nullptr;
}

std::vector<ListedDrive> list_drive_records(const DriveSources& sources, const SpaceProbe& space) {
    std::vector<ListedDrive> out;
    std::set<std::pair<unsigned, unsigned>> devices;
    for (const core::MountTableEntry& mount : sources.mounts) {
        if (!lists_mount(mount)) continue;
        const bool root = mount.mount_point == "/";
        const bool network = is_network_type(mount.fs_type);
        // A device mounted in two places shows once, where it was mounted first.
        if (!network && !devices.insert({mount.major, mount.minor}).second && !root) continue;
        const UdisksBlock* block = block_of(sources.udisks, mount);
        // udisks2 asks for some partitions to be hidden; the root is shown regardless.
        if (block && block->hint_ignore && !root) continue;
        out.push_back(mounted_record(mount, sources.udisks, space));
    }
    for (const std::string& folder : sources.gvfs_mounts) out.push_back(gvfs_record(folder, space));
    // This has to come after the mounted rows, because add_unmounted reads them from the vector to
    // learn which drives are listed.
    if (sources.udisks) add_unmounted(*sources.udisks, out);
    return out;
}

const ListedDrive* find_listed_drive(const std::vector<ListedDrive>& drives, std::string_view id) {
    // Blanks are trimmed before the slashes, so "/media/usb/ " also matches. A blank id ends up
    // empty and finds nothing, rather than matching a record whose mount point is empty.
    const std::string wanted = drop_trailing_slashes(core::trim_blanks(id));
    if (wanted.empty()) return nullptr;
    for (const ListedDrive& drive : drives) {
        const DriveInfo& info = drive.info;
        if (info.id == wanted || info.mount_point == wanted || info.mount_label == wanted) return &drive;
    }
    return nullptr;
}

// Same matching as find_listed_drive, but the result is a copy and doesn't depend on the vector.
std::optional<DriveInfo> find_drive(const std::vector<DriveInfo>& drives, std::string_view id) {
    const std::string wanted = drop_trailing_slashes(core::trim_blanks(id));
    if (wanted.empty()) return std::nullopt;
    for (const DriveInfo& info : drives)
        if (info.id == wanted || info.mount_point == wanted || info.mount_label == wanted) return info;
    return std::nullopt;
}

std::vector<BootstrapRoot> bootstrap_roots(const std::vector<ListedDrive>& drives) {
    std::vector<BootstrapRoot> out;
    out.reserve(drives.size());
    for (const ListedDrive& drive : drives) {
        const DriveInfo& info = drive.info;
        out.push_back(BootstrapRoot{
            .path = info.id,
            .label = info.label,
            .kind = info.kind == "unknown" ? "drive" : info.kind,
            .detail = info.detail,
            .free_bytes = info.free_bytes,
            .total_bytes = info.total_bytes,
        });
    }
    return out;
}

// Lists removable and optical file systems whether mounted or not; an unmounted one has an empty
// mount point and no space figures. Internal disks and network shares are left out.
std::vector<MountInfo> list_mount_records(const UdisksObjects& objects, const SpaceProbe& space) {
    std::vector<MountInfo> out;
    for (const UdisksBlock& block : objects.blocks) {
        const UdisksDrive* drive = objects.drive_of(block);
        if (!removable_or_optical(drive) || !mountable_filesystem(block)) continue;
        MountInfo info;
        info.id = info.device = block.device;
        info.optical = is_optical(*drive);
        info.removable = !info.optical;
        const std::string_view label = core::trim_blanks(block.id_label);
        info.label = label.empty() ? fallback_name(info.optical ? "optical" : "removable") : std::string(label);
        info.fs_type = block.id_type;
        info.transport = drive->connection_bus;
        info.source = "udisks2";
        if (!block.mount_points.empty()) {
            // A file system mounted in several places is reported at the first one.
            info.mount_point = block.mount_points.front();
            if (const auto known = space ? space(info.mount_point, "removable") : std::nullopt;
                known && known->total != 0) {
                info.total_bytes = known->total;
                info.free_bytes = known->free;
            }
        }
        out.push_back(std::move(info));
    }
    return out;
}

// Gathers the object paths of the mounted file systems on one drive, across its partitions, so
// that an action on the whole drive can deal with each.
std::vector<std::string> mounted_filesystems_of(const UdisksObjects& objects, std::string_view drive_object) {
    std::vector<std::string> out;
    for (const UdisksBlock& block : objects.blocks)
        if (block.drive == drive_object && block.has_filesystem && !block.mount_points.empty())
            out.push_back(block.object_path);
    return out;
}

std::vector<const UdisksBlock*> loop_filesystems(const UdisksObjects& objects, std::string_view loop_object) {
    std::vector<const UdisksBlock*> out;
    for (const UdisksBlock& block : objects.blocks)
        if ((block.object_path == loop_object || block.partition_table == loop_object) && block.has_filesystem &&
            (block.id_usage.empty() || block.id_usage == "filesystem"))
            out.push_back(&block);
    return out;
}

std::string format_byte_size(std::uint64_t bytes) {
    if (bytes < 1024) return fmt::format("{} B", bytes);
    constexpr std::array kUnits = {"KB"sv, "MB"sv, "GB"sv, "TB"sv};
    auto value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // Stops at the last unit, so very large sizes stay in TB. For 500107862016 bytes, three more
    // divisions give 465.76 and the text "466 GB"; 1536 bytes give "1.5 KB". Rounding comes after
    // the unit is chosen, so 1048575 bytes read "1024 KB".
    while (value >= 1024.0 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    return value >= 100.0 ? fmt::format("{:.0f} {}", value, kUnits[unit])
                          : fmt::format("{:.1f} {}", value, kUnits[unit]);
}

core::TervaneError udisks_action_error(std::string_view error_name, std::string_view error_text,
                                       std::string_view failed_message, std::string_view location) {
    using core::ErrorCode;
    const bool busy = error_name == "org.freedesktop.UDisks2.Error.DeviceBusy";
    // The prefix also covers the longer names, such as NotAuthorizedDismissed for a password
    // prompt that was closed.
    const bool refused = error_name.starts_with("org.freedesktop.UDisks2.Error.NotAuthorized");
    const auto error = busy      ? core::new_tervane_error(ErrorCode::FileInUse, kDriveInUse)
                       : refused ? core::new_tervane_error(ErrorCode::AccessDenied, kAccessDenied)
                                 : core::new_tervane_error(ErrorCode::Internal, failed_message);
    auto located = location.empty() ? error : core::with_location(error, location);
    // The text from udisks2 travels in the error's code, and the message stays the one chosen
    // above.
    return error_text.empty() ? located : core::with_code(std::move(located), error_text);
}

}  // namespace tervane::platform
