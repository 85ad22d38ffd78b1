#include "entry/helper_roles.hpp"

#include "hotkey/hotkey_daemon.hpp"
#include "shell_integration/shell_helper_mode.hpp"
#include "tervane/core/executable_path.hpp"
#include "tervane/ops/elevation_helper.hpp"
#include "tervane/platform/gio_external_opener.hpp"
#include "tervane/platform/gio_program_launcher.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::desktop {

int run_elevated_helper(const std::optional<std::string>& specification_path) {
    return ops::run_elevated_helper(specification_path);
}

int serve_shell_helper(const std::string& request_path, const std::string& response_path) {
    // The programs a command starts get the display's startup notification.
    platform::open_launch_display();
    platform::LinuxPlatform platform(std::make_shared<platform::GioExternalOpener>(), core::process_environment(),
                                     std::make_shared<platform::GioProgramLauncher>());
    return run_shell_helper(request_path, response_path, platform);
}

int run_hotkey_daemon() {
    HotkeyDaemonInputs inputs;
    inputs.executable = core::current_executable_path();
    return run_hotkey_daemon(inputs);
}

}  // namespace tervane::desktop
