#pragma once
// The Linux launcher: the process runner's detached start (its own session, standard streams
// on /dev/null, reaped when it ends), and with a display the desktop's launch context (its
// DISPLAY and a startup notification).

#include "tervane/platform/program_launcher.hpp"

namespace tervane::platform {

class GioProgramLauncher final : public ProgramLauncher {
public:
    core::Result<void> launch(const ProgramLaunch& launch) override;
};

// Opens the display DISPLAY names as the default one, for a process without a window of its
// own whose launches should still reach the desktop; false when there is none.
bool open_launch_display();

}  // namespace tervane::platform
