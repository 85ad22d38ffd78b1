// The sources of the injected services and stores: each reads the application state.

#include "bridge/bridge_injected.hpp"
#include "browsing/browsing_injected.hpp"
#include "content/content_injected.hpp"
#include "dispatch/injected.hpp"
#include "operations/operations_injected.hpp"
#include "preview/preview_injected.hpp"
#include "settings/settings_injected.hpp"
#include "shell_integration/shell_integration_injected.hpp"
#include "state/app_state.hpp"
#include "tervane/core/log.hpp"
#include "windows/windows_injected.hpp"

namespace tervane::desktop {

CancellationRegistry& cancellations_of(AppState& state) { return state.cancellations; }

const ServiceRegistry& services_of(AppState& state) { return state.services; }

namespace {

template <class T>
T* required(const std::shared_ptr<T>& member, std::string_view what) {
    if (!member) core::panic(std::string("the application state has no ") + std::string(what));
    return member.get();
}

}  // namespace

Found<SettingsStore> Injected<SettingsStore>::from(const InjectionSource& source, const CommandCall&) {
    return required(source.state.settings, "settings store");
}

Found<SettingsServices> Injected<SettingsServices>::from(const InjectionSource& source, const CommandCall&) {
    return &source.state.settings_services;
}

Found<const SettingsReportSlot> Injected<SettingsReportSlot>::from(const InjectionSource& source, const CommandCall&) {
    return &source.state.settings_report;
}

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

Found<const core::Environment> Injected<core::Environment>::from(const InjectionSource& source, const CommandCall&) {
    return source.state.environment;
}

Found<BrowserDataStore> Injected<BrowserDataStore>::from(const InjectionSource& source, const CommandCall&) {
    return &source.state.browser;
}

Found<archive::ArchiveService> Injected<archive::ArchiveService>::from(const InjectionSource& source,
                                                                       const CommandCall&) {
    return required(source.state.archive, "archive service");
}

Found<preview::PreviewCache> Injected<preview::PreviewCache>::from(const InjectionSource& source, const CommandCall&) {
    return required(source.state.preview_cache, "preview cache");
}

Found<ThumbnailCache> Injected<ThumbnailCache>::from(const InjectionSource& source, const CommandCall&) {
    return required(source.state.thumbnail_cache, "thumbnail cache");
}

Found<IconCache> Injected<IconCache>::from(const InjectionSource& source, const CommandCall&) {
    return required(source.state.icon_cache, "icon cache");
}

Found<ContentStore> Injected<ContentStore>::from(const InjectionSource& source, const CommandCall&) {
    return required(source.state.content, "content store");
}

Found<ops::OperationEngine> Injected<ops::OperationEngine>::from(const InjectionSource& source, const CommandCall&) {
    if (!source.state.operations) core::panic("the application state has no operation engine");
    return &source.state.operations->engine();
}

Found<JobControl> Injected<JobControl>::from(const InjectionSource& source, const CommandCall&) {
    if (!source.state.job_control.running()) core::panic("the application state has no operation engine");
    return &source.state.job_control;
}

Found<OperationRecoverySlot> Injected<OperationRecoverySlot>::from(const InjectionSource& source, const CommandCall&) {
    return &source.state.operation_recovery;
}

Found<OperationJournalDatabase> Injected<OperationJournalDatabase>::from(const InjectionSource& source,
                                                                         const CommandCall&) {
    return required(source.state.journal, "operation journal");
}

Found<const ops::TrashContext> Injected<ops::TrashContext>::from(const InjectionSource& source, const CommandCall&) {
    return &source.state.trash;
}

Found<ViewMemoryStore> Injected<ViewMemoryStore>::from(const InjectionSource& source, const CommandCall&) {
    return required(source.state.view_memory, "view memory store");
}

Found<WindowWatchTable> Injected<WindowWatchTable>::from(const InjectionSource& source, const CommandCall&) {
    return &source.state.watchers;
}

Found<PendingLaunchRequest> Injected<PendingLaunchRequest>::from(const InjectionSource& source, const CommandCall&) {
    return &source.state.pending_launch;
}

Found<ShellWindowsSlot> Injected<ShellWindowsSlot>::from(const InjectionSource& source, const CommandCall&) {
    return &source.state.shell_windows;
}

Found<ClipboardSlot> Injected<ClipboardSlot>::from(const InjectionSource& source, const CommandCall&) {
    return &source.state.clipboard;
}

Found<platform::ProgramLauncher> Injected<platform::ProgramLauncher>::from(const InjectionSource& source,
                                                                           const CommandCall&) {
    return required(source.state.launcher, "program launcher");
}

}  // namespace tervane::desktop
