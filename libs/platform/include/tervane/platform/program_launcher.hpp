#pragma once
// Starting another program with an argument vector, never through a shell: it runs on its own,
// the program is not waited for and leaves no zombie behind. Behind an interface so tests see
// what would have been started.

#include "tervane/core/error.hpp"
#include "tervane/platform/launch_records.hpp"

namespace tervane::platform {

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // The mapped I/O error at the program when it cannot be started (NOT_FOUND for a program
    // that is not there, with the system's text as detail).
    virtual core::Result<void> launch(const ProgramLaunch& launch) = 0;
};

}  // namespace tervane::platform
