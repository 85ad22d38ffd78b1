#include "hotkey/program_starter.hpp"

#include "tervane/core/process_runner.hpp"

namespace tervane::desktop {

core::Result<void> start_detached(const std::filesystem::path& program) {
    core::ProcessSpec spec;
    spec.arguments = {program.string()};
    // The program the hotkey opens is the user's own, started as from their desktop.
    spec.environment = core::whole_process_environment();
    TRY_VOID(core::start_detached(spec));
    return {};
}

}  // namespace tervane::desktop
