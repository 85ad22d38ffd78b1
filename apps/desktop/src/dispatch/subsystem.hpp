#pragma once
// One subsystem as the program installs it: its rows of the command table, and the installer
// that builds the services its handlers take into the registry. Each subsystem folder exports
// one; the list in commands/installed_subsystems.cpp is the whole program.

#include <chrono>
#include <memory>
#include <span>
#include <string_view>

#include "dispatch/command_entry.hpp"
#include "dispatch/service_registry.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::desktop {

class ContentStore;
class SettingsStore;

// What an installer is handed: the start's folders, the registry its services go into, and
// what the start built before the subsystems (the stores, the file-system seam, the clock) for
// the services that use it.
struct Installation {
    const core::AppDirectories& dirs;
    ServiceRegistry& services;
    std::shared_ptr<SettingsStore> settings;
    std::shared_ptr<ContentStore> content;
    std::shared_ptr<ops::FileSystem> file_system;
    std::shared_ptr<const core::Clock> clock;
    const core::Environment& environment;
    std::chrono::milliseconds busy_timeout;
};

struct Subsystem {
    std::string_view name;
    std::span<const CommandEntry> (*rows)() = nullptr;
    // Null for a subsystem whose handlers take only the services of others.
    void (*install)(Installation& installation) = nullptr;
};

}  // namespace tervane::desktop
