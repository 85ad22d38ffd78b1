#pragma once
// The last step: every other entry of the legacy config folder that the program does not have
// yet, copied without overwriting anything. Only regular files are copied; links, FIFOs and
// devices are passed over.

#include "legacy_import/migration_report.hpp"
#include "tervane/core/app_directories.hpp"

namespace tervane::desktop {

StepOutcome import_legacy_config_files(const core::AppDirectories& root, const core::AppDirectories& current);

}  // namespace tervane::desktop
