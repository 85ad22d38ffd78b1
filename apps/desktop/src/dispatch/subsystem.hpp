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
#include "tervane/core/error.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

class SettingsStore;

// What an installer is handed: what the start built before any store, and the registry its
// services go into.
struct Installation {
    const core::AppDirectories& dirs;
    ServiceRegistry& services;
    std::shared_ptr<const core::Clock> clock;
    const core::Environment& environment;
    std::shared_ptr<SettingsStore> settings;
    std::chrono::milliseconds busy_timeout;
    // What the start hands one installer in particular (a test's planner for the engine), by type.
    const ServiceRegistry& seams;
};

// Where an installer runs among the start's steps: the stores open in one fixed order, and the
// start's own steps (nearby, caches, archive) sit between these stages.
enum class InstallStage {
    browser_data,  // after the nearby identity
    content,       // the content store, then the search index that mirrors it
    operations,    // after the archive service
    last,          // after every store the order names
};

// What a start cannot go without (a store that has no fallback left): its failure ends the start.
template <class T>
T or_panic(core::Result<T> result) {
    if (!result) core::panic(result.error().message);
    return std::move(result).value();
}

struct Subsystem {
    std::string_view name;
    std::span<const CommandEntry> (*rows)() = nullptr;
    // Null for a subsystem whose handlers take only the services of others.
    void (*install)(Installation& installation) = nullptr;
    InstallStage stage = InstallStage::last;
    // Run for every subsystem before the first store opens, for work that can start ahead on a
    // thread of the subsystem's own; its install then takes the outcome. Null for most.
    void (*begin)(Installation& installation) = nullptr;
};

}  // namespace tervane::desktop
