#pragma once
// The first ordinary start on a machine with the former product's data imports it once into the
// program's folders, then leaves a marker. A lock in the config folder keeps two starts that
// race from importing twice: the second waits, then finds the marker.

#include <cstdint>
#include <string_view>
#include <vector>

#include "legacy_import/migration_report.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/environment.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kMigrationMarkerName = ".legacy-quellin2-migrated";
inline constexpr std::string_view kMigrationLockName = ".legacy-import.lock";

// $XDG_CONFIG_HOME and $XDG_DATA_HOME (the XDG defaults under $HOME) joined with "Quellin2",
// then with "Quellin 2".
std::vector<core::AppDirectories> legacy_candidate_roots(const core::Environment& environment);

MigrationReport migrate_legacy_data(const core::AppDirectories& current,
                                    const std::vector<core::AppDirectories>& candidates, const core::Clock& clock);

// The summary line once the log runs: nothing when the report has no source and no change.
void log_migration_report(const MigrationReport& report);

}  // namespace tervane::desktop
