/*
 * Pins the exact compact JSON that the Linux capability answers serialise to, so a changed value,
 * a renamed key or a moved key fails the one comparison.
 */
#include <gtest/gtest.h>

#include "tervane/core/json_codec.hpp"
#include "tervane/platform/capabilities.hpp"

namespace tervane::platform {
namespace {

TEST(PlatformCapabilities, LinuxAnswersEveryKeyInItsOrder) {
    // Key order shows only in the text, which is why nothing is parsed back here. The adjacent raw
    // literals join without a separator, so a piece that is not the last must end in its own
    // comma.
    EXPECT_EQ(core::json::to_compact(linux_capabilities()),
              R"({"platform":"linux","family":"unix","supportsShellMenu":true,"supportsShellExtension":true,)"
              R"("supportsDefaultFileManager":true,"supportsWsl":false,"supportsShare":false,"supportsMounts":false,)"
              R"("supportsUdisks":false,"supportsDesktopLauncher":true,"supportsKeyring":false,"supportsPortal":true,)"
              R"("supportsOsNotifications":true,"supportsTaskbarOverlay":false,"supportsJumpList":false,)"
              R"("supportsHighContrast":true,"supportsAccentColor":true,"supportsLongPaths":true,)"
              R"("defaultFileManagerLabel":"Open folders with Tervane when the desktop asks",)"
              R"("supportsDriveTools":true,"supportsMountImages":false,"supportsMapNetworkDrive":false,)"
              R"("supportsConnectToServer":true,"supportsNetworkDiscovery":false,)"
              R"("supportsCloudProviderActions":false,"supportsPortableDevices":true,"supportsFlashWindow":true,)"
              R"("supportsUpdateInstall":false})");
}

}  // namespace
}  // namespace tervane::platform
