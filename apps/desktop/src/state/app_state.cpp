/*
 * Builds the application state step by step and takes it apart again in a chosen order. The
 * settings, clock and environment go in first because the installers receive them; the caches and
 * the archive service then come between the content and operations stages. The opener, launcher
 * and platform are settled last, after every installer has run.
 */
#include "state/app_state.hpp"

#include <unistd.h>

#include "commands/installed_subsystems.hpp"
#include "content/content_store.hpp"
#include "shell_integration/clipboard_slot.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

// Without these resets the language would destroy the members in reverse order of declaration.
// Members not named here, such as the platform and the clock, are destroyed after this body and so
// are still alive while the services go. The registry also holds the archive service, so the state
// gives up its last handle to it only with the final reset.
AppState::~AppState() {
    settings.reset();
    icon_cache.reset();
    thumbnail_cache.reset();
    services.clear();
    preview_cache.reset();
    archive.reset();
}

void attach_clipboard(AppState& state, platform::SystemClipboard* clipboard) {
    state.services.get<ClipboardSlot>().attach(clipboard);
}

void install_subsystem(AppState& state, const Subsystem& subsystem, const OperationSeams& seams) {
    // Holds the operation seams only: an installer run this way finds no NearbySeams, and the
    // subsystem's `begin` is not called.
    ServiceRegistry given;
    given.add(std::make_shared<OperationSeams>(seams));
    Installation installation{
        state.dirs, state.services, state.clock, *state.environment, state.settings, core::sqlite::kDefaultBusyTimeout,
        given};
    if (subsystem.install) subsystem.install(installation);
}

std::unique_ptr<AppState> build_app_state(std::shared_ptr<SettingsStore> settings, const core::AppDirectories& dirs,
                                          std::optional<SettingsLoadReport> settings_report,
                                          const AppStateOptions& options) {
    const auto step = [&](std::string_view name) {
        if (options.on_step) options.on_step(name);
    };
    const auto& clock = *options.clock;
    const auto& environment = *options.environment;
    // Made on the heap at its final address, since its settings services keep a reference to it.
    auto state = std::make_unique<AppState>();

    step("settings");
    state->settings = std::move(settings);
    state->dirs = dirs;
    state->clock = options.clock;
    state->environment = options.environment;
    state->settings_report.replace(std::move(settings_report));

    ServiceRegistry seams;
    seams.add(std::make_shared<OperationSeams>(options.operations));
    seams.add(std::make_shared<NearbySeams>(options.nearby));
    Installation installation{dirs, state->services, options.clock, environment, state->settings, options.busy_timeout,
                              seams};
    // The installers of one stage, in the list's order.
    const auto install = [&](InstallStage stage) {
        // The whole list is walked once per stage, so the stage decides first and the list's order
        // only within it.
        for (const Subsystem& subsystem : installed_subsystems())
            if (subsystem.install && subsystem.stage == stage) {
                step(subsystem.name);
                subsystem.install(installation);
            }
    };

    // Every `begin` runs before the first installer, whatever the stage of its subsystem.
    for (const Subsystem& subsystem : installed_subsystems())
        if (subsystem.begin) subsystem.begin(installation);
    install(InstallStage::browser_data);
    install(InstallStage::content);

    step("caches");
    auto caches = create_caches(dirs.cache, core::xdg_base_directory(core::XdgBaseDirectory::cache, environment));
    state->icon_cache = std::move(caches.icons);
    state->thumbnail_cache = std::move(caches.thumbnails);
    state->preview_cache = std::move(caches.previews);

    step("archive service");
    // Old session folders are cleared before this run's own folder is named from its process id
    // and the current time.
    archive::clean_archive_temp(dirs.cache, clock);
    const std::int64_t pid = options.process_id != 0 ? options.process_id : static_cast<std::int64_t>(::getpid());
    state->archive = archive::new_archive_service(
        archive::archive_session_folder(dirs.cache, pid, clock.now_epoch_ms()), environment);
    // The engine's planner and its archive jobs share it.
    state->services.add(state->archive);

    install(InstallStage::operations);
    install(InstallStage::last);

    step("empty members");
    // A null option keeps the default that the member already has.
    if (options.opener) state->opener = options.opener;
    if (options.launcher) state->launcher = options.launcher;
    // The member's default platform was made from the default opener and launcher, so it is made
    // again here, after both may have been replaced.
    state->platform = options.platform ? options.platform
                                       : std::make_shared<platform::LinuxPlatform>(state->opener, *state->environment,
                                                                                   state->launcher);
    return state;
}

}  // namespace tervane::desktop
