#pragma once
// The one record that owns every store and long-lived service of the back end. It is built once
// at start-up, after the folders, the settings and the log, and every command reaches it through
// the dispatcher's context. No lock covers the whole record: each member has its own, held
// briefly, and background work takes clones of the shared handles it needs.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/shell_windows.hpp"
#include "browsing/browser_data.hpp"
#include "browsing/folder_watch.hpp"
#include "browsing/view_memory_db.hpp"
#include "caches/caches.hpp"
#include "content/content_store.hpp"
#include "dispatch/cancellation_registry.hpp"
#include "dispatch/service_registry.hpp"
#include "entry/launch_request.hpp"
#include "nearby/nearby_service.hpp"
#include "operations/crash_recovery.hpp"
#include "operations/instance_lock.hpp"
#include "operations/job_control.hpp"
#include "operations/operation_journal.hpp"
#include "operations/user_trash.hpp"
#include "search/search_service.hpp"
#include "settings/settings_file.hpp"
#include "settings/settings_store.hpp"
#include "shell_integration/clipboard_slot.hpp"
#include "shell_integration/shell_menu_cache.hpp"
#include "state/state_settings_services.hpp"
#include "tervane/archive/archive_service.hpp"
#include "tervane/core/app_directories.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/guarded.hpp"
#include "tervane/core/sqlite.hpp"
#include "tervane/ops/operation_service.hpp"
#include "tervane/ops/trash_location.hpp"
#include "tervane/platform/gio_external_opener.hpp"
#include "tervane/platform/gio_program_launcher.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/platform/platform_bridge.hpp"
#include "updates/pending_update.hpp"

namespace tervane::desktop {

// Members in declaration order, which is also the order in which they are released.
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
    // The running desktop shell's windows.
    ShellWindowsSlot shell_windows;
    ClipboardSlot clipboard;
    SettingsReportSlot settings_report;
    CancellationRegistry cancellations;
    BrowserDataStore browser;
    std::shared_ptr<ViewMemoryStore> view_memory;
    std::shared_ptr<IconCache> icon_cache;
    std::shared_ptr<ThumbnailCache> thumbnail_cache;
    WindowWatchTable watchers;
    core::Guarded<std::optional<LaunchRequest>> pending_launch;
    // The engine and its worker; the orderly exit stops it before the databases close.
    std::unique_ptr<ops::OperationService> operations;
    // The engine's pause, resume, cancel and prompt answers, for the job-control lane.
    JobControl job_control{operations};
    // The user's Trash, read with this state's environment and clock.
    ops::TrashContext trash = user_trash(environment, clock);
    // app.db; the engine writes it through `journal_writer`.
    std::shared_ptr<core::sqlite::GuardedDatabase> journal;
    std::shared_ptr<SqliteOperationJournal> journal_writer;
    JournalInstanceLock journal_lock;
    core::Guarded<std::optional<OperationRecovery>> operation_recovery;
    std::shared_ptr<ContentStore> content;
    std::shared_ptr<PendingUpdateSlot> pending_update;
    std::shared_ptr<preview::PreviewCache> preview_cache;
    std::shared_ptr<SearchService> search;
    std::shared_ptr<ShellMenuCache> shell_menu_cache;
    // What the installed subsystems built (commands/installed_subsystems.cpp).
    ServiceRegistry services;
    std::shared_ptr<archive::ArchiveService> archive;
    std::shared_ptr<NearbyService> nearby;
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

// The construction steps, in the order build_app_state takes them.
enum class AppStateStep {
    settings,
    nearby_listener_state,
    nearby_device_id,
    nearby_service,
    browser_data,
    view_memory,
    content_store,
    search_index,
    search_service,
    index_locations,
    caches,
    operation_journal,
    archive_service,
    operation_service,
    crash_recovery,
    installed_subsystems,
    empty_members,
    count,
};

std::string_view app_state_step_name(AppStateStep step);

// What construction takes from the process; tests hand in their own.
struct AppStateOptions {
    std::shared_ptr<const core::Clock> clock = core::system_clock();
    const core::Environment* environment = &core::process_environment();
    std::function<std::optional<std::string>()> host_name = system_host_name;
    TlsIdentityFactory make_tls = create_nearby_tls_identity;
    // Empty: a real thread named tervane-ops.
    ops::WorkerSpawner spawn_worker;
    // Empty: the engine's own planner.
    std::shared_ptr<ops::OperationPlanner> planner;
    // How the engine and its planner reach files; empty: the Linux body.
    std::shared_ptr<ops::FileSystem> operation_file_system;
    std::chrono::milliseconds busy_timeout = core::sqlite::kDefaultBusyTimeout;
    std::int64_t process_id = 0;  // 0: this process's id
    // Called as each step begins.
    std::function<void(AppStateStep)> on_step;
    // Empty: the desktop's own handlers.
    std::shared_ptr<platform::ExternalOpener> opener;
    // Empty: the desktop's own launcher.
    std::shared_ptr<platform::ProgramLauncher> launcher;
    // Empty: the Linux platform over the opener and the launcher.
    std::shared_ptr<platform::PlatformBridge> platform;
};

// Opens and creates every member in its fixed order. Every store either opens or falls back; the
// failures that cannot be survived (no in-memory database at all, no worker thread) panic.
std::unique_ptr<AppState> build_app_state(std::shared_ptr<SettingsStore> settings, const core::AppDirectories& dirs,
                                          std::optional<SettingsLoadReport> settings_report,
                                          const AppStateOptions& options = {});

}  // namespace tervane::desktop
