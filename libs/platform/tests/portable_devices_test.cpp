/*
 * Turns literal listings, names and addresses into portable device records and compares the
 * results field by field. Listing lines become PortableDevice values, a name and address pair
 * becomes one record or nothing, and a typed path is sorted into an address, a gvfs folder or an
 * error. The last test goes through LinuxPlatform and expects the same refusal text that
 * portable_target gives.
 */
#include "tervane/platform/portable_devices.hpp"

#include <gtest/gtest.h>

#include "tervane/platform/fake_external_opener.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::platform {
namespace {

TEST(PortableDevices, ShellLinesAndTheirKinds) {
    // Tabs split a line into name, path and description, and a line without a name or without a
    // path is dropped. Seven lines go in; the nameless one and the one with two tabs in a row are
    // left out, so five remain.
    const auto devices = parse_portable_device_lines(
        "Pixel 7\t::{20D04FE0}\\\\?\\usb#vid_18d1\tPortable Media Player\r\n"
        "EOS R6\t::{cam}\tDigital Still Camera\n"
        "Flatbed\t::{scan}\tScanner\n"
        " Tablet \t ::{tab} \n"
        "\t::{noname}\tPhone\n"
        "No path\t\tPhone\n"
        "\xFF\t::{bad}\tmtp device\textra\n");
    ASSERT_EQ(devices.size(), 5U);
    EXPECT_EQ(devices[0], (PortableDevice{.id = "portable:::{20D04FE0}\\\\?\\usb#vid_18d1",
                                          .name = "Pixel 7",
                                          .kind = "mtp",
                                          .detail = "Portable Media Player",
                                          .path = "::{20D04FE0}\\\\?\\usb#vid_18d1",
                                          .can_browse = true}));
    EXPECT_EQ(devices[1].kind, "gphoto");
    EXPECT_EQ(devices[2].kind, "other");
    EXPECT_EQ(devices[3].name, "Tablet");
    // With no third field the kind falls back to "other" and the detail to a fixed text.
    EXPECT_EQ(devices[3].kind, "other");
    EXPECT_EQ(devices[3].detail, "Portable device (shell namespace)");
    // The byte 0xFF is not valid UTF-8, so it becomes U+FFFD, written EF BF BD, and the line is
    // kept. Its fourth field is ignored.
    EXPECT_EQ(devices[4].name, "\xEF\xBF\xBD");
    EXPECT_EQ(devices[4].kind, "mtp");
}

TEST(PortableDevices, AddressesAndTargets) {
    const auto phone = portable_device_at("Pixel 7", "mtp://Google_Pixel_7_1234/");
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->id, "portable:mtp://Google_Pixel_7_1234/");
    EXPECT_EQ(phone->kind, "mtp");
    EXPECT_EQ(portable_device_at("Camera", "gphoto2://Canon/")->kind, "gphoto");
    EXPECT_EQ(portable_device_at("Stick", "file:///media/stick"), std::nullopt);
    EXPECT_EQ(portable_device_at("Share", "smb://nas/share"), std::nullopt);

    struct Case {
        std::string_view path;
        std::optional<PortableTargetKind> kind;
    };
    const Case cases[] = {
        {"  mtp://Google_Pixel_7_1234/ \t", PortableTargetKind::address},
        {"GPHOTO2://Canon/DCIM", PortableTargetKind::address},
        {"/run/user/1000/gvfs/mtp:host=Google_Pixel_7_1234/Internal", PortableTargetKind::gvfs_folder},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"mtp://", std::nullopt},
        {"mtp://phone\tx", std::nullopt},
        {"/home/me/Pictures", std::nullopt},
        {"smb://nas/share", std::nullopt},
        {"C:\\Users", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto target = portable_target(c.path);
        EXPECT_EQ(target ? std::optional(target->kind) : std::nullopt, c.kind) << c.path;
        if (!target) {
            EXPECT_EQ(target.error().message, "Invalid portable device path.") << c.path;
        }
    }
    EXPECT_EQ(portable_target(" mtp://phone/ ")->path, "mtp://phone/");
}

TEST(PortableDevices, LinuxListsNoneWithoutGvfsAndRefusesOtherPaths) {
    LinuxPlatform platform(std::make_shared<FakeExternalOpener>());
    const auto devices = platform.list_portable_devices();
    ASSERT_TRUE(devices);
    EXPECT_TRUE(devices->empty());
    const auto refused = platform.open_portable_device("/home/me");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, core::ErrorCode::InvalidInput);
    EXPECT_EQ(refused.error().message, "Invalid portable device path.");
}

}  // namespace
}  // namespace tervane::platform
