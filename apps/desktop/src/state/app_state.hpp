#pragma once
// The one record that owns every store and long-lived service of the back end, the subsystems'
// among them in its registry. It is built once at start-up, after the folders, the settings and
// the log, and every command reaches it through the dispatcher's context. No lock covers the
// whole record: each member has its own, held briefly, and background work takes clones of the
// shared handles it needs.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "caches/caches.hpp"
#include "dispatch/cancellation_registry.hpp"
#include "dispatch/service_registry.hpp"
#include "dispatch/subsystem.hpp"
#include "nearby/nearby_service.hpp"
#include "operations/operation_seams.hpp"
#include "settings/settings_file.hpp"
#include "settings/settings_store.hpp"
#include "state/state_settings_services.hpp"
#include "tervane/archive/archive_service.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/platform/gio_external_opener.hpp"
#include "tervane/platform/gio_program_launcher.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/platform/platform_bridge.hpp"
#include "tervane/platform/system_clipboard.hpp"

namespace tervane::desktop {

// Members in declaration order, which is also the order in which they are released. The stores
// of the installed subsystems live in `services`; what stays here is what every subsystem shares
// and what the start builds itself.
struct AppState {
    AppState() = default;
    // A state with only its folders, every store absent: for tools and tests that serve commands
    // without opening the stores.
    explicit AppState(core::AppDirectories directories) : dirs(std::move(directories)) {}
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;
    // Releases the members in declaration order (the operation service joins its worker). This
    // run's archive session folder stays: a later start removes it once it is old.
    ~AppState();

    std::shared_ptr<SettingsStore> settings;
    core::AppDirectories dirs;
    // What the state was built with; commands read the time and the standard folders through
    // these, so tests can set both.
    std::shared_ptr<const core::Clock> clock = core::system_clock();
    const core::Environment* environment = &core::process_environment();
    SettingsReportSlot settings_report;
    CancellationRegistry cancellations;
    std::shared_ptr<IconCache> icon_cache;
    std::shared_ptr<ThumbnailCache> thumbnail_cache;
    // What the installed subsystems built (commands/installed_subsystems.cpp).
    ServiceRegistry services;
    std::shared_ptr<preview::PreviewCache> preview_cache;
    std::shared_ptr<archive::ArchiveService> archive;
    // Hands links and folders to the desktop's own handlers, unless a test puts in its own.
    std::shared_ptr<platform::ExternalOpener> opener = std::make_shared<platform::GioExternalOpener>();
    // Starts other programs with their argument vectors, unless a test puts in its own.
    std::shared_ptr<platform::ProgramLauncher> launcher = std::make_shared<platform::GioProgramLauncher>();
    // The desktop's operations (drives, opening items, programs) over that opener and launcher.
    std::shared_ptr<platform::PlatformBridge> platform = std::make_shared<platform::LinuxPlatform>(opener, *environment,
                                                                                                   launcher);
    // What follows a settings change, reached through the members above.
    StateSettingsServices settings_services{*this};
};

// What construction takes from the process; tests hand in their own.
struct AppStateOptions {
    std::shared_ptr<const core::Clock> clock = core::system_clock();
    const core::Environment* environment = &core::process_environment();
    // This device's host name, its TLS identity (empty: the one kept in the data folder) and the
    // tools' test overrides.
    NearbySeams nearby;
    // The engine's worker, planner and file system (empty: its own).
    OperationSeams operations;
    std::chrono::milliseconds busy_timeout = core::sqlite::kDefaultBusyTimeout;
    std::int64_t process_id = 0;  // 0: this process's id
    // Called as each step begins with the step's name: the start's own steps and each installed
    // subsystem's.
    std::function<void(std::string_view)> on_step;
    // Empty: the desktop's own handlers.
    std::shared_ptr<platform::ExternalOpener> opener;
    // Empty: the desktop's own launcher.
    std::shared_ptr<platform::ProgramLauncher> launcher;
    // Empty: the Linux platform over the opener and the launcher.
    std::shared_ptr<platform::PlatformBridge> platform;
};

// Where the shell hands the system clipboard to the clipboard commands; nullptr as it ends.
void attach_clipboard(AppState& state, platform::SystemClipboard* clipboard);

// Runs one subsystem's installer on a state built by hand (tools and tests), with the state's
// folders, clock, environment and settings, and the seams given.
void install_subsystem(AppState& state, const Subsystem& subsystem, const OperationSeams& seams = {});

// Opens and creates every member in its fixed order. Every store either opens or falls back; the
// failures that cannot be survived (no in-memory database at all, no worker thread) panic.
std::unique_ptr<AppState> build_app_state(std::shared_ptr<SettingsStore> settings, const core::AppDirectories& dirs,
                                          std::optional<SettingsLoadReport> settings_report,
                                          const AppStateOptions& options = {});

}  // namespace tervane::desktop
