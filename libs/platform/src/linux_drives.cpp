// Drives, volumes and disc images on Linux: the mount table and statvfs for what is mounted,
// the udisks2 service for what removable drives hold and for every action on them, GIO for
// GVfs mounts. Without the service the list comes from the mount table alone and nothing is
// mounted, unmounted or ejected.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <array>
#include <chrono>
#include <thread>

#include "linux_network.hpp"
#include "tervane/core/mount_table.hpp"
#include "tervane/core/regular_file.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/drive_rules.hpp"
#include "tervane/platform/gvfs_folder.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "udisks_service.hpp"

namespace tervane::platform {
namespace {

using core::ErrorCode;
using namespace std::string_view_literals;

// Lists drives and volumes and mounts, unmounts or ejects them, and attaches disc images as loop
// devices. Drive methods take a fresh scan that joins the mount table, the udisks2 objects and the
// GVfs folders, find the drive by id in it, and act on the object path found there. Volume methods
// read the udisks2 objects alone and match the id against the device path. Nothing is kept between
// calls, so an id is checked against the present state each time, and pointers to a drive or block
// are valid only while the scan or object list they came from lives.
constexpr std::string_view kDriveNotFound = "The drive could not be found.";
constexpr std::string_view kVolumeNotFound = "The volume could not be found.";
constexpr std::string_view kSystemNetworkMount =
    "This network drive was mounted by the system and cannot be disconnected here.";
constexpr std::string_view kNotMountable = "Only removable media that is not mounted can be mounted here.";
constexpr std::string_view kMountFailed = "The drive could not be mounted.";
constexpr std::string_view kUnmountFailed = "The drive could not be unmounted.";
constexpr std::string_view kEjectFailed = "The drive could not be ejected.";
constexpr std::string_view kImageMissing = "The disc image file could not be found.";
constexpr std::string_view kImageKind = "Choose an ISO, VHD, VHDX or IMG disc image.";
constexpr std::string_view kVhdx = "VHDX images cannot be mounted on this platform.";
constexpr std::string_view kImageRefused =
    "The disc image could not be mounted. The image may be corrupt, in use or unsupported.";
constexpr std::string_view kNoImageSupport = "Mounting disc images is not supported on this platform.";
constexpr std::string_view kNoFilesystemInImage = "the image holds no file system that can be mounted";
constexpr const char* kUdisksManager = "/org/freedesktop/UDisks2/Manager";

// A window's first data waits at most this long for the service.
constexpr int kBootstrapLimitMs = 250;
// udev probes a new loop device before udisks2 shows its file system.
constexpr auto kLoopSettleLimit = std::chrono::seconds(5);
constexpr auto kLoopSettlePoll = std::chrono::milliseconds(100);

core::TervaneError located(ErrorCode code, std::string_view message, std::string_view location) {
    return core::with_location(core::new_tervane_error(code, message), location);
}

// Sizes are counted in f_frsize units: 1000 blocks of 4096 give 4096000 bytes. The cast comes
// before the multiplication so that it is done in 64 bits. f_bavail leaves out blocks reserved for
// root, so the free space is what an ordinary user can fill. Nothing is returned when the mount
// point cannot be asked.
std::optional<VolumeSpace> statvfs_space(const std::string& mount_point) {
    struct statvfs info{};
    if (::statvfs(mount_point.c_str(), &info) != 0) return std::nullopt;
    return VolumeSpace{static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize,
                       static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize};
}

// The object list travels with the drives built from it, so an action uses object paths from the
// same reading. It is empty when the service could not be read, while the drives may still be
// filled from the mount table.
struct DriveScan {
    std::optional<UdisksObjects> udisks;
    std::vector<ListedDrive> drives;
};

// `network_space` false leaves network drives without sizes, for callers that cannot wait on a
// server.
DriveScan scan_drives(int udisks_limit_ms, bool network_space) {
    DriveSources sources;
    sources.mounts = core::read_mount_table();
    sources.udisks = read_udisks_objects(udisks_limit_ms);
    // Needs the mount table read above, since the GVfs folders are found among its mounts.
    sources.gvfs_mounts = gvfs_fuse_folders(sources.mounts);
    const SpaceProbe space = [network_space](const std::string& mount_point, const std::string& kind) {
        // Returns before statvfs, which can block for a long time on a server that does not
        // answer.
        if (!network_space && kind == "network") return std::optional<VolumeSpace>();
        return statvfs_space(mount_point);
    };
    DriveScan out;
    out.drives = list_drive_records(sources, space);
    // Moved out only after list_drive_records has used the sources; the other way round the drives
    // would be built without the service's objects.
    out.udisks = std::move(sources.udisks);
    return out;
}

std::vector<DriveInfo> infos_of(const std::vector<ListedDrive>& drives) {
    std::vector<DriveInfo> out;
    out.reserve(drives.size());
    for (const ListedDrive& drive : drives) out.push_back(drive.info);
    return out;
}

// The method arguments include an options dictionary even when there is nothing to set. The value
// is new and floating, so build one for each call and do not share it between calls.
GVariant* no_options() { return g_variant_new("(@a{sv})", g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)); }

core::Result<void> udisks_step(const std::string& object, const char* interface, const char* method,
                               std::string_view failed, std::string_view location) {
    const BusReply reply = call_udisks(object.c_str(), interface, method, no_options(), nullptr);
    // Success is judged by whether a reply value came back; its content is not looked at.
    if (reply.value) return {};
    return core::fail(udisks_action_error(reply.error_name, reply.error_text, failed, location));
}

// Every mounted file system of the drive is unmounted first, then the medium leaves: the tray
// opens, or the drive is powered off when it has no tray.
core::Result<void> eject_udisks_drive(const UdisksObjects& objects, const std::string& drive_object,
                                      std::string_view location) {
    for (const std::string& path : mounted_filesystems_of(objects, drive_object)) {
        // A busy file system is named where it is mounted.
        const UdisksBlock* block = objects.block_at(path);
        // Taking the front relies on mounted_filesystems_of naming only blocks that have a mount
        // point. The view points into the object list, which outlives the call.
        const std::string_view at = block ? std::string_view(block->mount_points.front()) : location;
        // The first file system that stays busy stops the eject, so the medium is not released
        // under it. Those unmounted before it stay unmounted.
        if (auto done = udisks_step(path, kUdisksFilesystem, "Unmount", kEjectFailed, at); !done) return done;
    }
    for (const UdisksDrive& drive : objects.drives) {
        if (drive.object_path != drive_object) continue;
        // Eject wins when the drive offers both; powering off is the way out for drives such as
        // USB sticks that have no medium to release.
        if (drive.ejectable) return udisks_step(drive_object, kUdisksDrive, "Eject", kEjectFailed, location);
        if (drive.can_power_off) return udisks_step(drive_object, kUdisksDrive, "PowerOff", kEjectFailed, location);
    }
    // Reached when the drive is not in the list or supports neither action. The unmounting above
    // was then all there was to do, and it counts as success.
    return {};
}

// The view points into the given info, so it must not outlive it. An unmounted drive has no mount
// point and is named by its id.
std::string_view drive_location(const DriveInfo& info) {
    return info.mount_point.empty() ? std::string_view(info.id) : std::string_view(info.mount_point);
}

core::Result<void> disconnect_network_drive(const ListedDrive& drive) {
    // A GVfs mount can be released through GIO; any other network mount is refused, with the mount
    // point in the error.
    if (drive.gvfs) return gvfs_unmount_folder(drive.info.mount_point, drive.info.mount_point);
    return core::fail(located(ErrorCode::ProviderUnsupported, kSystemNetworkMount, drive.info.mount_point));
}

// The verb is set into the sentence, so callers pass a passive form: "be ejected" gives "Fixed
// drives cannot be ejected safely."
core::TervaneError fixed_drive_refusal(std::string_view verb, std::string_view mount_point) {
    return located(ErrorCode::ProviderUnsupported,
                   "Fixed drives cannot " + std::string(verb) +
                       " safely. Only removable/optical media and network drives support this action.",
                   mount_point);
}

// Eject and unmount share their checks; `act` is the action on a removable or optical drive.
template <class Act>
core::Result<void> act_on_drive(std::string_view id, std::string_view verb, Act act) {
    const DriveScan scan = scan_drives(kUdisksListLimitMs, true);
    const ListedDrive* drive = find_listed_drive(scan.drives, id);
    if (!drive) return core::fail(located(ErrorCode::NotFound, kDriveNotFound, id));
    // Checked before the udisks2 conditions, so GVfs drives can be disconnected even when that
    // service is absent.
    if (drive->info.network) return disconnect_network_drive(*drive);
    // Also turns away a missing object list, which the next line dereferences.
    if (!drive->info.ejectable || !scan.udisks) return core::fail(fixed_drive_refusal(verb, drive->info.mount_point));
    return act(*scan.udisks, *drive);
}

// The device path must match exactly, for example /dev/sdb1. The result points into the object
// list and is null when no block matches.
const UdisksBlock* block_of_device(const UdisksObjects& objects, std::string_view device) {
    for (const UdisksBlock& block : objects.blocks)
        if (block.device == device) return &block;
    return nullptr;
}

// The accepted kinds, lower-cased; none for a name without one (".iso" has none).
std::optional<std::string> image_extension(const std::filesystem::path& image) {
    const std::string name = image.filename().string();
    // Only the last dot of the file name counts: "backup.tar.ISO" gives "iso". A name that ends in
    // a dot gives an empty extension, which is not among the accepted kinds.
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    std::string extension = core::ascii_lower(std::string_view(name).substr(dot + 1));
    constexpr std::array kAccepted = {"iso"sv, "vhd"sv, "vhdx"sv, "img"sv};
    if (std::ranges::find(kAccepted, extension) == kAccepted.end()) return std::nullopt;
    return extension;
}

core::TervaneError image_refused(std::string_view detail, std::string_view image) {
    // The message stays the same for each refusal; the particular reason goes along as the detail.
    return core::with_code(located(ErrorCode::Internal, kImageRefused, image), detail);
}

// Mounts what the new loop device holds once udisks2 shows it; detaches the loop when nothing
// mounts, so a failed image is not left attached.
core::Result<void> mount_loop(const std::string& loop, std::string_view image) {
    // A steady clock keeps the limit right when the wall clock is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + kLoopSettleLimit;
    // Reported when the time runs out before a file system shows up; a failed Mount replaces it
    // with the service's own text.
    std::string failure(kNoFilesystemInImage);
    for (;;) {
        const std::optional<UdisksObjects> objects = read_udisks_objects(kUdisksListLimitMs);
        // A failed reading counts as nothing found yet and is tried again until the deadline. The
        // targets point into this round's object list.
        const auto targets = objects ? loop_filesystems(*objects, loop) : std::vector<const UdisksBlock*>();
        if (!targets.empty()) {
            bool mounted = true;
            for (const UdisksBlock* block : targets) {
                // Something else, such as the desktop's automounter, may have mounted it already;
                // that counts as done, and a second Mount would only fail.
                if (!block->mount_points.empty()) continue;
                const BusReply reply = call_udisks(block->object_path.c_str(), kUdisksFilesystem, "Mount", no_options(),
                                                   G_VARIANT_TYPE("(s)"));
                if (!reply.value) {
                    failure = reply.error_text;
                    mounted = false;
                    break;
                }
            }
            if (mounted) return {};
            // Only an empty result is polled again. A refused Mount is final and goes straight to
            // detaching the loop.
            break;
        }
        // Tested after a look, so there is at least one even when the first reading is slow. The
        // wait can therefore run past the limit by about one round.
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kLoopSettlePoll);
    }
    (void)call_udisks(loop.c_str(), kUdisksLoop, "Delete", no_options(), nullptr);
    return core::fail(image_refused(failure, image));
}

}  // namespace

PlatformCapabilities LinuxPlatform::capabilities() {
    PlatformCapabilities out = linux_capabilities();
    const bool udisks = udisks_service_present(kBootstrapLimitMs);
    // One bounded probe answers for all three abilities, because each of them goes through the
    // service.
    out.supports_mounts = out.supports_udisks = out.supports_mount_images = udisks;
    out.supports_keyring = linux_keyring_present();
    out.supports_network_discovery = avahi_present();
    return out;
}

std::vector<BootstrapRoot> LinuxPlatform::bootstrap_drives() {
    // The short limit and the skipped network sizes keep a slow service or server from delaying
    // the first list; list_drives gives the full picture.
    return bootstrap_roots(scan_drives(kBootstrapLimitMs, false).drives);
}

std::vector<DriveInfo> LinuxPlatform::list_drives() { return infos_of(scan_drives(kUdisksListLimitMs, true).drives); }

core::Result<DriveInfo> LinuxPlatform::get_drive_info(std::string_view drive_id) {
    const DriveScan scan = scan_drives(kUdisksListLimitMs, true);
    if (const ListedDrive* drive = find_listed_drive(scan.drives, drive_id)) return drive->info;
    return core::fail(located(ErrorCode::NotFound, kDriveNotFound, drive_id));
}

core::Result<void> LinuxPlatform::mount_drive(std::string_view drive_id) {
    const DriveScan scan = scan_drives(kUdisksListLimitMs, true);
    const ListedDrive* drive = find_listed_drive(scan.drives, drive_id);
    if (!drive) return core::fail(located(ErrorCode::NotFound, kDriveNotFound, drive_id));
    // Both are needed: can_mount is the rule's verdict, and the object path is what the call is
    // sent to. This runs before anything is changed.
    if (!drive->info.can_mount || drive->block_object.empty())
        return core::fail(located(ErrorCode::ProviderUnsupported, kNotMountable, drive->info.id));
    // Mount answers with the chosen mount point, which is dropped here; callers see it by listing
    // the drives again.
    const BusReply reply = call_udisks(drive->block_object.c_str(), kUdisksFilesystem, "Mount", no_options(),
                                       G_VARIANT_TYPE("(s)"));
    if (reply.value) return {};
    return core::fail(udisks_action_error(reply.error_name, reply.error_text, kMountFailed, drive->info.id));
}

core::Result<void> LinuxPlatform::unmount_drive(std::string_view drive_id) {
    return act_on_drive(drive_id, "be unmounted", [](const UdisksObjects&, const ListedDrive& drive) {
        // Only the file system: the stick stays listed and can be mounted again.
        if (drive.info.mount_state == "unmounted") return core::Result<void>();
        return udisks_step(drive.block_object, kUdisksFilesystem, "Unmount", kUnmountFailed,
                           drive_location(drive.info));
    });
}

core::Result<void> LinuxPlatform::eject_drive(std::string_view drive_id) {
    return act_on_drive(drive_id, "be ejected", [](const UdisksObjects& objects, const ListedDrive& drive) {
        // Works on the drive object, not the block, so each mounted file system on the same medium
        // is unmounted, not just the listed one.
        return eject_udisks_drive(objects, drive.drive_object, drive_location(drive.info));
    });
}

std::vector<MountInfo> LinuxPlatform::list_mounts() {
    const std::optional<UdisksObjects> objects = read_udisks_objects(kUdisksListLimitMs);
    // Volumes come from the service alone, so without it the list is empty, unlike list_drives,
    // which still has the mount table.
    if (!objects) return {};
    return list_mount_records(
        *objects, [](const std::string& mount_point, const std::string&) { return statvfs_space(mount_point); });
}

core::Result<MountInfo> LinuxPlatform::mount_volume(std::string_view id) {
    const std::optional<UdisksObjects> objects = read_udisks_objects(kUdisksListLimitMs);
    // Without the service the base class gives the answer, here and in the two methods below.
    if (!objects) return PlatformBridge::mount_volume(id);
    const UdisksBlock* block = block_of_device(*objects, id);
    if (!block) return core::fail(located(ErrorCode::NotFound, kVolumeNotFound, id));
    // A volume that is already mounted skips the call and is simply described, so mounting twice
    // succeeds.
    if (block->mount_points.empty()) {
        const BusReply reply = call_udisks(block->object_path.c_str(), kUdisksFilesystem, "Mount", no_options(),
                                           G_VARIANT_TYPE("(s)"));
        if (!reply.value) return core::fail(udisks_action_error(reply.error_name, reply.error_text, kMountFailed, id));
    }
    // The objects are read anew, because the list above dates from before the mount and lacks the
    // new mount point.
    for (MountInfo& info : list_mounts())
        if (info.id == id) return std::move(info);
    // Reached when the volume no longer shows in the new reading, for instance because the stick
    // was pulled out in between.
    return core::fail(located(ErrorCode::NotFound, kVolumeNotFound, id));
}

core::Result<void> LinuxPlatform::unmount_volume(std::string_view id) {
    const std::optional<UdisksObjects> objects = read_udisks_objects(kUdisksListLimitMs);
    if (!objects) return PlatformBridge::unmount_volume(id);
    const UdisksBlock* block = block_of_device(*objects, id);
    if (!block) return core::fail(located(ErrorCode::NotFound, kVolumeNotFound, id));
    // Nothing to undo, so this succeeds; it also makes sure that front() below has an element.
    if (block->mount_points.empty()) return {};
    return udisks_step(block->object_path, kUdisksFilesystem, "Unmount", kUnmountFailed, block->mount_points.front());
}

core::Result<void> LinuxPlatform::eject_volume(std::string_view id) {
    const std::optional<UdisksObjects> objects = read_udisks_objects(kUdisksListLimitMs);
    if (!objects) return PlatformBridge::eject_volume(id);
    const UdisksBlock* block = block_of_device(*objects, id);
    if (!block) return core::fail(located(ErrorCode::NotFound, kVolumeNotFound, id));
    // Ejecting a volume takes its whole drive: other mounted volumes on it are unmounted too.
    return eject_udisks_drive(*objects, block->drive,
                              block->mount_points.empty() ? std::string_view(id) : block->mount_points.front());
}

core::Result<void> LinuxPlatform::mount_disk_image(const Path& image) {
    const std::string path = image.string();
    struct stat info{};
    // Folders and devices are refused along with missing files. This comes before the extension
    // test, so a missing file is reported as missing whatever its name.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return core::fail(located(ErrorCode::NotFound, kImageMissing, path));
    const std::optional<std::string> extension = image_extension(image);
    if (!extension) return core::fail(core::new_tervane_error(ErrorCode::InvalidInput, kImageKind));
    // image_extension lets vhdx through on purpose of this line: the user reads that the format is
    // unsupported here, not that another kind of file should be chosen.
    if (*extension == "vhdx") return core::fail(core::new_tervane_error(ErrorCode::ProviderUnsupported, kVhdx));
    // The service gets a read-only descriptor of this very file, never its name.
    auto file = core::open_regular_file(image, O_RDONLY);
    if (!file) return core::fail(located(ErrorCode::NotFound, kImageMissing, path));
    GUnixFDList* fds = g_unix_fd_list_new();
    GError* raw = nullptr;
    // The list takes its own duplicate of the descriptor, so it and the file each close theirs.
    const int index = g_unix_fd_list_append(fds, file->get(), &raw);
    if (index < 0) {
        const std::string text = raw ? raw->message : "";
        if (raw) g_error_free(raw);
        g_object_unref(fds);
        return core::fail(image_refused(text, path));
    }
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&options, "{sv}", "read-only", g_variant_new_boolean(TRUE));
    const BusReply reply = call_udisks(kUdisksManager, "org.freedesktop.UDisks2.Manager", "LoopSetup",
                                       g_variant_new("(ha{sv})", index, &options), G_VARIANT_TYPE("(o)"), fds);
    g_object_unref(fds);
    if (!reply.value) {
        // A call that did not arrive may have other causes, so the service is probed before
        // mounting images is called unsupported. In the remaining cases the refusal carries the
        // reply's text.
        if (!reply.reached() && !udisks_service_present(kBootstrapLimitMs))
            return core::fail(core::new_tervane_error(ErrorCode::ProviderUnsupported, kNoImageSupport));
        return core::fail(image_refused(reply.error_text, path));
    }
    const gchar* loop = nullptr;
    // The path is borrowed from the reply, which must stay alive until mount_loop has made its own
    // string of it.
    g_variant_get(reply.value.get(), "(&o)", &loop);
    return mount_loop(loop, path);
}

}  // namespace tervane::platform
