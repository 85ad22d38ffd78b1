// The sources of the injected services that the application state holds itself; the installed
// subsystems define theirs beside their installers.

#include "bridge/bridge_injected.hpp"
#include "dispatch/injected.hpp"
#include "preview/preview_injected.hpp"
#include "settings/settings_injected.hpp"
#include "state/app_state.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

// Callers with the same state share this one registry and may change it.
CancellationRegistry& cancellations_of(AppState& state) { return state.cancellations; }

// Handed out as const, so callers get only the registry's const operations.
const ServiceRegistry& services_of(AppState& state) { return state.services; }

namespace {

// Lends a handler the raw pointer while the state keeps ownership, so it is good only as long as
// the member is neither reset nor replaced. An absent member panics with its name: a state made
// from folders alone ends with "the application state has no preview cache" when a handler asks
// for that cache.
template <class T>
T* required(const std::shared_ptr<T>& member, std::string_view what) {
    if (!member) core::panic(std::string("the application state has no ") + std::string(what));
    return member.get();
}

}  // namespace

Found<SettingsStore> Injected<SettingsStore>::from(const InjectionSource& source, const CommandCall&) {
    return required(source.state.settings, "settings store");
}

// Part of the state by value, so there is no absent case to check.
Found<SettingsServices> Injected<SettingsServices>::from(const InjectionSource& source, const CommandCall&) {
    return &source.state.settings_services;
}

// Const, so a handler can read the report but not replace it.
Found<const SettingsReportSlot> Injected<SettingsReportSlot>::from(const InjectionSource& source, const CommandCall&) {
    return &source.state.settings_report;
}

// The state starts with a default opener, so even one made from folders alone passes the check.
Found<platform::ExternalOpener> Injected<platform::ExternalOpener>::from(const InjectionSource& source,
                                                                         const CommandCall&) {
    return required(source.state.opener, "opener");
}

Found<platform::PlatformBridge> Injected<platform::PlatformBridge>::from(const InjectionSource& source,
                                                                         const CommandCall&) {
    return required(source.state.platform, "platform");
}

Found<const core::AppDirectories> Injected<core::AppDirectories>::from(const InjectionSource& source,
                                                                       const CommandCall&) {
    return &source.state.dirs;
}

Found<const core::Clock> Injected<core::Clock>::from(const InjectionSource& source, const CommandCall&) {
    return required(source.state.clock, "clock");
}

// A plain pointer, not a shared one, so it does not go through `required`. It starts as the
// process's environment and is replaced by the builder's option.
Found<const core::Environment> Injected<core::Environment>::from(const InjectionSource& source, const CommandCall&) {
    return source.state.environment;
}

// In a state from `build_app_state` this is the same object that is registered in `services`, so
// handlers and archive jobs work with one service.
Found<archive::ArchiveService> Injected<archive::ArchiveService>::from(const InjectionSource& source,
                                                                       const CommandCall&) {
    return required(source.state.archive, "archive service");
}

// Set in the builder's caches step, as are the thumbnail and icon caches; before that step all
// three panic here.
Found<preview::PreviewCache> Injected<preview::PreviewCache>::from(const InjectionSource& source, const CommandCall&) {
    return required(source.state.preview_cache, "preview cache");
}

Found<ThumbnailCache> Injected<ThumbnailCache>::from(const InjectionSource& source, const CommandCall&) {
    return required(source.state.thumbnail_cache, "thumbnail cache");
}

Found<IconCache> Injected<IconCache>::from(const InjectionSource& source, const CommandCall&) {
    return required(source.state.icon_cache, "icon cache");
}

Found<platform::ProgramLauncher> Injected<platform::ProgramLauncher>::from(const InjectionSource& source,
                                                                           const CommandCall&) {
    return required(source.state.launcher, "program launcher");
}

}  // namespace tervane::desktop
