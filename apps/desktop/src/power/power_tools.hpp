#pragma once
// The service the power tools' commands share: the file-system seam their files go through, the
// power-undo folder in the cache, and the clock of the undo records.

#include <filesystem>
#include <memory>

#include "dispatch/injected.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/ops/file_system.hpp"
#include "tervane/power/undo_store.hpp"

namespace tervane::desktop {

struct PowerTools {
    std::shared_ptr<ops::FileSystem> file_system;
    std::filesystem::path undo_folder;
    std::shared_ptr<const core::Clock> clock;

    power::UndoStore undo_store() const { return {*file_system, undo_folder, *clock}; }
};

TERVANE_INSTALLED(PowerTools);
// Every tool reads or writes files, and the undo folder.
TERVANE_REACHES(PowerTools, Reach::disk);

}  // namespace tervane::desktop
