/*
 * Stores each launch request in order, or returns the preset failure and stores nothing.
 */
#include "tervane/platform/fake_program_launcher.hpp"

namespace tervane::platform {

core::Result<void> FakeProgramLauncher::launch(const ProgramLaunch& launch) {
    if (failure) return core::fail(*failure);
    launches.push_back(launch);
    return {};
}

}  // namespace tervane::platform
