// The drive operations against a stand-in udisks2 on a private system bus: what the service
// lists, the calls each action makes in order, a busy device, and a disc image handed over as a
// read-only descriptor of the very file.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>

#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/fake_program_launcher.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/testing/stub_bus_service.hpp"
#include "tervane/testing/temp_dir.hpp"
#include "udisks_stub.hpp"

namespace tervane::platform {
namespace {

using testing::UdisksStub;

// A USB stick with an unmounted and a mounted partition, and a DVD drive without a disc.
constexpr std::string_view kObjects =
    "objectpath '/org/freedesktop/UDisks2/drives/Stick': {'org.freedesktop.UDisks2.Drive': {'Removable': <true>, "
    "'CanPowerOff': <true>, 'Ejectable': <false>, 'ConnectionBus': <'usb'>}}, "
    "objectpath '/org/freedesktop/UDisks2/drives/DVD': {'org.freedesktop.UDisks2.Drive': {'MediaRemovable': <true>, "
    "'MediaAvailable': <false>, 'Ejectable': <true>, 'MediaCompatibility': <['optical_dvd']>}}, "
    "objectpath '/org/freedesktop/UDisks2/block_devices/sdb1': {'org.freedesktop.UDisks2.Block': {'Device': "
    "<b'/dev/sdb1'>, 'DeviceNumber': <uint64 2065>, 'Drive': <objectpath '/org/freedesktop/UDisks2/drives/Stick'>, "
    "'IdLabel': <'STICK'>, 'IdType': <'vfat'>, 'IdUsage': <'filesystem'>}, 'org.freedesktop.UDisks2.Partition': "
    "{'Table': <objectpath '/org/freedesktop/UDisks2/block_devices/sdb'>}, 'org.freedesktop.UDisks2.Filesystem': "
    "{'MountPoints': <@aay []>}}, "
    "objectpath '/org/freedesktop/UDisks2/block_devices/sdb2': {'org.freedesktop.UDisks2.Block': {'Device': "
    "<b'/dev/sdb2'>, 'DeviceNumber': <uint64 2066>, 'Drive': <objectpath '/org/freedesktop/UDisks2/drives/Stick'>, "
    "'IdLabel': <'DATA'>, 'IdType': <'exfat'>, 'IdUsage': <'filesystem'>}, 'org.freedesktop.UDisks2.Partition': "
    "{'Table': <objectpath '/org/freedesktop/UDisks2/block_devices/sdb'>}, 'org.freedesktop.UDisks2.Filesystem': "
    "{'MountPoints': <[b'/media/ann/DATA']>}}, "
    "objectpath '/org/freedesktop/UDisks2/block_devices/sr0': {'org.freedesktop.UDisks2.Block': {'Device': "
    "<b'/dev/sr0'>, 'DeviceNumber': <uint64 2816>, 'Drive': <objectpath '/org/freedesktop/UDisks2/drives/DVD'>}}";

// Starts with a comma because answer() appends it to the object list inside the same braces. It
// names no drive and has no mount point yet.
constexpr std::string_view kLoopObject =
    ", objectpath '/org/freedesktop/UDisks2/block_devices/loop0': {'org.freedesktop.UDisks2.Block': {'Device': "
    "<b'/dev/loop0'>, 'DeviceNumber': <uint64 1792>, 'IdType': <'iso9660'>, 'IdUsage': <'filesystem'>}, "
    "'org.freedesktop.UDisks2.Loop': {}, 'org.freedesktop.UDisks2.Filesystem': {'MountPoints': <@aay []>}}";

class UdisksDrives : public ::testing::Test {
protected:
    // The body runs after platform_ has been built, so the tests need the bus address to be looked
    // up when the platform is used and not when it is constructed.
    UdisksDrives() {
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus_.address().c_str(), 1);
        // Created here and not in an initialiser because the bus address and the state that
        // answer() reads must be ready first.
        stub_ = std::make_unique<UdisksStub>(bus_.address(),
                                             [this](const UdisksStub::Call& call) { return answer(call); });
    }

    // Replies hold a value, or null with an error name and message. The lock keeps the object tree
    // and the refusal consistent when refuse() runs while a call is being answered.
    UdisksStub::Reply answer(const UdisksStub::Call& call) {
        std::lock_guard lock(mutex_);
        // Handled before the refusal check, so the listing goes on working whichever action a test
        // refuses.
        if (call.method == "GetManagedObjects") {
            // The trailing comma makes this a tuple with one member, the dictionary of objects, in
            // GVariant text form.
            const std::string text = "({" + objects_ + "},)";
            return {g_variant_new_parsed(text.c_str()), {}, {}};
        }
        // The message is the same for every refusal, so a test that expects "target is busy"
        // proves that the service's text is passed on, not that the device was busy.
        if (call.method == refused_method_) return {nullptr, refused_error_, "target is busy"};
        if (call.method == "LoopSetup") {
            // The new device joins the tree before the reply, so a listing made afterwards finds
            // the object whose path is returned. It is appended on every success, so one attached
            // image per test is the limit.
            objects_ += kLoopObject;
            return {g_variant_new("(o)", "/org/freedesktop/UDisks2/block_devices/loop0"), {}, {}};
        }
        // The reply names the same folder for any device, and the tree keeps its old mount points.
        // Neither Mount nor Unmount changes what a later listing shows.
        if (call.method == "Mount") return {g_variant_new("(s)", "/media/ann/STICK"), {}, {}};
        return {g_variant_new("()"), {}, {}};
    }
    // Replaces the previous refusal, so at most one method fails at a time.
    void refuse(std::string method, std::string error) {
        std::lock_guard lock(mutex_);
        refused_method_ = std::move(method);
        refused_error_ = std::move(error);
    }

    // Members are destroyed in reverse order: the platform, then the stub, then the state its
    // handler reads, and the bus last. Moving stub_ above mutex_ or objects_ would let the handler
    // outlive them.
    test_support::PrivateSessionBus bus_;
    test_support::TempDir dir_;
    std::mutex mutex_;
    std::string objects_{kObjects};
    std::string refused_method_, refused_error_;
    std::unique_ptr<UdisksStub> stub_;
    LinuxPlatform platform_{std::make_shared<FakeExternalOpener>()};
};

TEST_F(UdisksDrives, TheServiceAddsRemovableMediaAndItsCapabilities) {
    const auto capabilities = platform_.capabilities();
    EXPECT_TRUE(capabilities.supports_udisks);
    EXPECT_TRUE(capabilities.supports_mounts);
    EXPECT_TRUE(capabilities.supports_mount_images);

    const auto drives = platform_.list_drives();
    const auto stick = std::ranges::find(drives, std::string("/dev/sdb1"), &DriveInfo::id);
    ASSERT_NE(stick, drives.end());
    // The label joins the file system label and the device, while "removable" follows from the
    // drive object that sdb1 points to.
    EXPECT_EQ(stick->label, "STICK (/dev/sdb1)");
    EXPECT_EQ(stick->kind, "removable");
    EXPECT_EQ(stick->mount_state, "unmounted");
    EXPECT_TRUE(stick->can_mount);
    EXPECT_EQ(stick->total_bytes, std::nullopt);
    const auto dvd = std::ranges::find(drives, std::string("/dev/sr0"), &DriveInfo::id);
    ASSERT_NE(dvd, drives.end());
    // sr0 has no label of its own, so its name comes from the drive's optical_dvd media type, and
    // MediaAvailable being false gives the detail.
    EXPECT_EQ(dvd->label, "DVD Drive (/dev/sr0)");
    EXPECT_EQ(dvd->detail, "No media");
    EXPECT_TRUE(dvd->ejectable);
    ASSERT_NE(std::ranges::find(drives, std::string("/"), &DriveInfo::id), drives.end());

    const auto mounts = platform_.list_mounts();
    // Both partitions count, including the unmounted sdb1. The DVD device has no file system
    // interface and is left out.
    ASSERT_EQ(mounts.size(), 2u);
    EXPECT_EQ(mounts[0].id, "/dev/sdb1");
    EXPECT_EQ(mounts[1].mount_point, "/media/ann/DATA");
    // The transport belongs to the drive and not the partition: it is the ConnectionBus of Stick.
    EXPECT_EQ(mounts[1].transport, "usb");
    EXPECT_TRUE(stub_->actions().empty()) << "listing calls nothing but the object manager";
}

TEST_F(UdisksDrives, ActionsCallTheServiceInOrder) {
    ASSERT_TRUE(platform_.mount_drive("/dev/sdb1"));
    ASSERT_TRUE(platform_.unmount_volume("/dev/sdb2"));
    // Ejecting by sdb1, here with a trailing slash, acts on the whole stick. The tree still shows
    // sdb2 as mounted and sdb1 as not, despite the two calls before, so one Unmount of sdb2 comes
    // before PowerOff.
    ASSERT_TRUE(platform_.eject_drive("/dev/sdb1/"));
    // The DVD drive has nothing mounted and does not offer CanPowerOff, so the single call is
    // Eject on the drive object.
    ASSERT_TRUE(platform_.eject_drive("/dev/sr0"));
    EXPECT_EQ(stub_->actions(), (std::vector<std::string>{
                                    "/block_devices/sdb1 Mount",
                                    "/block_devices/sdb2 Unmount",
                                    // every mounted file system of the stick, then its power
                                    "/block_devices/sdb2 Unmount",
                                    "/drives/Stick PowerOff",
                                    "/drives/DVD Eject",
                                }));
    for (const auto& call : stub_->calls())
        if (call.method == "Unmount") {
            // This text is a tuple holding an empty options dictionary, so no force option was
            // sent.
            EXPECT_EQ(call.parameters, "({},)") << "never forced";
        }

    // The fixed root keeps its refusal; an unknown id names itself.
    const auto root = platform_.eject_drive("/");
    ASSERT_FALSE(root);
    EXPECT_EQ(root.error().message,
              "Fixed drives cannot be ejected safely. Only removable/optical media and network drives support this "
              "action.");
    EXPECT_EQ(root.error().location, "/");
    // The id is reported back exactly as given, blanks included.
    const auto unknown = platform_.unmount_drive(" /media/none ");
    ASSERT_FALSE(unknown);
    EXPECT_EQ(unknown.error().code, core::ErrorCode::NotFound);
    EXPECT_EQ(unknown.error().location, " /media/none ");
}

TEST_F(UdisksDrives, ABusyDeviceIsInUseWhereItIsMountedAndNothingFollows) {
    refuse("Unmount", "org.freedesktop.UDisks2.Error.DeviceBusy");
    const auto busy = platform_.eject_drive("/dev/sdb1");
    ASSERT_FALSE(busy);
    EXPECT_EQ(busy.error().code, core::ErrorCode::FileInUse);
    EXPECT_EQ(busy.error().message, "The drive is in use. Close open files or programs and try again.");
    EXPECT_TRUE(busy.error().retryable);
    // The request named sdb1, but the location is the folder where sdb2 is mounted, since that is
    // the file system the user has to free.
    EXPECT_EQ(busy.error().location, "/media/ann/DATA");
    EXPECT_EQ(busy.error().detail, "target is busy");
    // No PowerOff may follow a failed Unmount, or the stick would lose power with a file system in
    // use. This is checked before the next step because the record also keeps the later Mount.
    EXPECT_EQ(stub_->actions(), std::vector<std::string>{"/block_devices/sdb2 Unmount"});

    // Takes the place of the Unmount refusal, and shows that a different error name leads to a
    // different code.
    refuse("Mount", "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain");
    const auto denied = platform_.mount_drive("/dev/sdb1");
    ASSERT_FALSE(denied);
    EXPECT_EQ(denied.error().code, core::ErrorCode::AccessDenied);
}

TEST_F(UdisksDrives, ADiscImageIsAttachedFromAReadOnlyDescriptorOfTheFileAndMounted) {
    // Blanks, shell characters and an upper-case extension in the name show that it needs no
    // quoting and that the type is matched without regard to case.
    const auto image = dir_ / "my disc $(x);.ISO";
    // The unnamed stream is closed at the end of the statement, so the content is on disk before
    // the image is opened.
    std::ofstream(image) << "CD001";
    ASSERT_TRUE(platform_.mount_disk_image(image));
    const auto calls = stub_->calls();
    const auto setup = std::ranges::find(calls, std::string("LoopSetup"), &UdisksStub::Call::method);
    ASSERT_NE(setup, calls.end());
    // The stub reports what the received descriptor refers to, which ties the call to this file
    // and its access mode without the path being sent as text.
    EXPECT_EQ(setup->fd_targets, std::vector<std::string>{image.string() + " (read-only)"});
    EXPECT_EQ(setup->parameters.find(image.filename().string()), std::string::npos) << "the name never travels";
    EXPECT_NE(setup->parameters.find("'read-only': <true>"), std::string::npos) << setup->parameters;
    // The Mount goes to loop0, the object path that LoopSetup returned. Action names leave out the
    // common object path prefix.
    EXPECT_EQ(stub_->actions(), (std::vector<std::string>{"/Manager LoopSetup", "/block_devices/loop0 Mount"}));
}

TEST_F(UdisksDrives, BadImagesAreRefusedWithoutACall) {
    const auto fifo = dir_ / "x.iso";
    // A FIFO has an accepted extension but is no regular file. A plain blocking open for reading
    // would wait for a writer, so a wrong order of checks could hang this test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto text = dir_ / "notes.txt";
    std::ofstream(text) << "x";
    // The mixed-case extension is recognised as VHDX, a known type that this platform cannot
    // mount, and so gets another code than the unknown .txt.
    const auto vhdx = dir_ / "disk.VhDx";
    std::ofstream(vhdx) << "x";
    struct Case {
        std::filesystem::path path;
        core::ErrorCode code;
        std::string_view message;
        std::optional<std::string> location;
    };
    // A file that is missing or not regular is reported with its path; a refusal over the type
    // carries no location. The folder is refused as not found, although it has no image extension
    // either.
    const Case cases[] = {
        {fifo, core::ErrorCode::NotFound, "The disc image file could not be found.", fifo.string()},
        {dir_ / "missing.iso", core::ErrorCode::NotFound, "The disc image file could not be found.",
         (dir_ / "missing.iso").string()},
        {dir_.path(), core::ErrorCode::NotFound, "The disc image file could not be found.", dir_.path().string()},
        {text, core::ErrorCode::InvalidInput, "Choose an ISO, VHD, VHDX or IMG disc image.", std::nullopt},
        {vhdx, core::ErrorCode::ProviderUnsupported, "VHDX images cannot be mounted on this platform.", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto refused = platform_.mount_disk_image(c.path);
        ASSERT_FALSE(refused) << c.path;
        EXPECT_EQ(refused.error().code, c.code) << c.path;
        EXPECT_EQ(refused.error().message, c.message) << c.path;
        EXPECT_EQ(refused.error().location, c.location) << c.path;
    }
    // Tests calls() and not actions(), so even a listing of the objects would count: these
    // refusals come before the service is contacted.
    EXPECT_TRUE(stub_->calls().empty());

    // From here the file is acceptable and the service itself fails, so the error has both the
    // path and the service's own text as detail.
    refuse("LoopSetup", "org.freedesktop.UDisks2.Error.Failed");
    const auto image = dir_ / "broken.img";
    std::ofstream(image) << "x";
    const auto failed = platform_.mount_disk_image(image);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, core::ErrorCode::Internal);
    EXPECT_EQ(failed.error().message,
              "The disc image could not be mounted. The image may be corrupt, in use or unsupported.");
    EXPECT_EQ(failed.error().detail, "target is busy");
    EXPECT_EQ(failed.error().location, image.string());
    // With no loop device returned there is nothing to mount, so LoopSetup must be the last
    // action.
    EXPECT_EQ(stub_->actions(), std::vector<std::string>{"/Manager LoopSetup"});
}

TEST_F(UdisksDrives, DriveToolsHandTheVolumeToTheDisksUtility) {
    auto launcher = std::make_shared<FakeProgramLauncher>();
    LinuxPlatform platform(std::make_shared<FakeExternalOpener>(), core::process_environment(), launcher);
    const auto tools = platform.get_drive_tools("/dev/sdb1");
    ASSERT_TRUE(tools);
    std::vector<std::string> ids;
    for (const auto& tool : *tools) ids.push_back(tool.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"format", "optimize", "bitlocker", "share", "defender", "checkdisk"}));
    // Asking for the tools of an unknown drive succeeds with an empty list, whereas running a tool
    // on it below is an error.
    EXPECT_EQ(platform.get_drive_tools("/no/such/drive").value(), std::vector<DriveTool>());

    // The Disks utility from the system folders, on the partition's block device. The stick's
    // partition is not mounted, so a refusal names the device.
    ASSERT_TRUE(platform.run_drive_tool("/dev/sdb1", "checkdisk"));
    ASSERT_TRUE(platform.run_drive_tool("/dev/sdb1", "format"));
    // An assertion and not an expectation, because the next lines index both launches.
    ASSERT_EQ(launcher->launches.size(), 2U);
    EXPECT_EQ(launcher->launches[0].program, "/usr/bin/gnome-disks");
    EXPECT_EQ(launcher->launches[0].arguments, (std::vector<std::string>{"--block-device", "/dev/sdb1"}));
    EXPECT_EQ(launcher->launches[1].arguments,
              (std::vector<std::string>{"--block-device", "/dev/sdb1", "--format-device"}));

    struct Refusal {
        std::string_view drive, tool;
        core::ErrorCode code;
        std::string_view message;
        std::optional<std::string> location;
    };
    // Tool ids are matched exactly, so "Format" is unknown although "format" works. "optimize" is
    // in the list of tools above and yet refused when run, so being listed does not mean that a
    // tool can start here.
    const Refusal refusals[] = {
        {"/no/such/drive", "format", core::ErrorCode::NotFound, "The drive could not be found.", "/no/such/drive"},
        {"/dev/sdb1", "Format", core::ErrorCode::InvalidInput, "Unknown drive tool.", std::nullopt},
        {"/dev/sdb1", "optimize", core::ErrorCode::ProviderUnsupported,
         "Optimize Drives is not available on this platform.", "/dev/sdb1"},
        // No file manager on this bus serves the Properties dialog.
        {"/dev/sdb1", "share", core::ErrorCode::ProviderUnsupported,
         "No file manager offers a Properties dialog on this desktop (org.freedesktop.FileManager1).", "/dev/sdb1"},
    };
    for (const auto& r : refusals) {
        const auto refused = platform.run_drive_tool(r.drive, r.tool);
        ASSERT_FALSE(refused) << r.tool;
        EXPECT_EQ(refused.error().code, r.code) << r.tool;
        EXPECT_EQ(refused.error().message, r.message) << r.tool;
        EXPECT_EQ(refused.error().location, r.location) << r.tool;
    }
    // Still the two launches from before: none of the refusals started a program.
    EXPECT_EQ(launcher->launches.size(), 2U);
}

}  // namespace
}  // namespace tervane::platform
