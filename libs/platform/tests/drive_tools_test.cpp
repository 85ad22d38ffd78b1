/*
 * Checks the list of tools offered for a drive and the Windows command lines behind those tools,
 * both as plain values, with nothing started. The first test describes a drive and the desktop's
 * helpers, asks for the Linux list and compares the reasons column with a table. The second maps a
 * tool id and a mount to a command, to success without a command, or to an error.
 */
#include "tervane/platform/drive_tools.hpp"

#include <gtest/gtest.h>

namespace tervane::platform {
namespace {

// The default device looks like a block device, so a case gets the "no block device" answer only
// by passing another name, such as tmpfs.
DriveInfo drive(bool network, bool optical, std::string device = "/dev/sdb1") {
    DriveInfo info;
    info.id = info.mount_point = "/media/ann/X";
    info.network = network;
    info.optical = optical;
    info.device = std::move(device);
    return info;
}

// Each tool's reason, in the list's order; empty for an available tool.
std::vector<std::string> reasons(const std::vector<DriveTool>& tools) {
    std::vector<std::string> out;
    for (const auto& tool : tools) {
        // A tool must be available exactly when its reason is empty, otherwise the reasons column
        // alone could not stand for availability.
        EXPECT_EQ(tool.available, tool.unavailable_reason.empty()) << tool.id;
        out.push_back(tool.unavailable_reason);
    }
    return out;
}

TEST(DriveTools, AvailabilityTable) {
    const DriveToolSupport full{.disk_utility = "/usr/bin/gnome-disks", .properties_service = true};
    const DriveToolSupport bare{.disk_utility = std::nullopt, .properties_service = false};
    const std::string optimize = "Optimize Drives is not available on this platform.";
    const std::string bitlocker = "BitLocker is not available on this platform.";
    const std::string defender = "Microsoft Defender is not available on this platform.";
    const std::string no_utility = "The Disks utility (gnome-disks) is not installed.";
    const std::string no_service =
        "No file manager offers a Properties dialog on this desktop (org.freedesktop.FileManager1).";
    struct Case {
        std::string name;
        DriveInfo info;
        DriveToolSupport support;
        std::vector<std::string> reasons;
    };
    // Where several reasons apply, the table fixes which one wins. A drive that is both network
    // and optical is refused formatting for being a network drive, but sharing for being optical.
    // The last row has the disk utility, yet formatting and checking still fail for want of a
    // block device.
    const Case cases[] = {
        {"local disk", drive(false, false), full, {"", optimize, bitlocker, "", defender, ""}},
        {"local disk without the tools",
         drive(false, false),
         bare,
         {no_utility, optimize, bitlocker, no_service, defender, no_utility}},
        {"dvd",
         drive(false, true, "/dev/sr0"),
         full,
         {"Optical media is read-only.", optimize, bitlocker, "Optical media cannot be shared.", defender,
          "Check disk is only available for local volumes."}},
        {"network share",
         drive(true, false, "//nas/media"),
         full,
         {"Network drives cannot be formatted by Windows.", optimize, bitlocker, "", defender,
          "Check disk is only available for local volumes."}},
        {"network optical drive",
         drive(true, true),
         full,
         {"Network drives cannot be formatted by Windows.", optimize, bitlocker, "Optical media cannot be shared.",
          defender, "Check disk is only available for local volumes."}},
        {"a file system without a block device",
         drive(false, false, "tmpfs"),
         full,
         {"This volume has no block device.", optimize, bitlocker, "", defender, "This volume has no block device."}},
    };
    for (const auto& c : cases) {
        const auto tools = linux_drive_tools(c.info, c.support);
        EXPECT_EQ(reasons(tools), c.reasons) << c.name;
        // The size is asserted before the indexing below; a list of another length ends the test
        // here, after the comparison above has already named the case.
        ASSERT_EQ(tools.size(), 6U);
        EXPECT_TRUE(tools[0].destructive);
        EXPECT_EQ(tools[0].label, "Format…");
        for (std::size_t i = 1; i < tools.size(); ++i) EXPECT_FALSE(tools[i].destructive) << tools[i].id;
    }
}

TEST(DriveTools, WindowsCommandLines) {
    struct Case {
        std::string_view tool, mount;
        std::optional<WindowsToolCommand> command;
    };
    // The drive letter is raised to upper case and loses its backslash for chkdsk, so "e:\"
    // becomes "E:", while the Defender scan gets the mount as "F:\". An empty optional is still a
    // success: format and share are known tools that have no command line.
    const Case cases[] = {
        {"checkdisk", "e:\\", WindowsToolCommand{"cmd.exe", {"/C", "start", "", "cmd.exe", "/K", "chkdsk.exe", "E:"}}},
        {"optimize", "C:\\", WindowsToolCommand{"dfrgui.exe", {}}},
        {"bitlocker", "D:", WindowsToolCommand{"control.exe", {"/name", "Microsoft.BitLockerDriveEncryption"}}},
        {"defender", "F:\\",
         WindowsToolCommand{"C:\\Program Files\\Windows Defender\\MpCmdRun.exe",
                            {"-Scan", "-ScanType", "3", "-File", "F:\\"}}},
        {"format", "E:\\", std::nullopt},
        {"share", "E:\\", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto command = windows_drive_tool_command(c.tool, c.mount,
                                                        "C:\\Program Files\\Windows Defender\\MpCmdRun.exe");
        ASSERT_TRUE(command) << c.tool;
        EXPECT_EQ(*command, c.command) << c.tool;
    }
    // Each of these lacks a letter followed by a colon: nothing at all, a letter alone, a digit,
    // and a server path.
    for (const std::string_view mount : {"", "E", "1:\\", "\\\\server\\share"}) {
        const auto refused = windows_drive_tool_command("checkdisk", mount, "");
        ASSERT_FALSE(refused) << mount;
        EXPECT_EQ(refused.error().message, "The drive has no drive letter.");
    }
}

}  // namespace
}  // namespace tervane::platform
