#pragma once
// The launcher of tests: records each start and starts nothing.

#include <optional>
#include <vector>

#include "tervane/platform/program_launcher.hpp"

namespace tervane::platform {

class FakeProgramLauncher final : public ProgramLauncher {
public:
    std::vector<ProgramLaunch> launches;
    // When set, every start answers it and records nothing.
    std::optional<core::TervaneError> failure;

    core::Result<void> launch(const ProgramLaunch& launch) override;
};

}  // namespace tervane::platform
