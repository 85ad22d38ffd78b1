// The sources of the injected services and stores: each reads the application state.

#include "bridge/bridge_injected.hpp"
#include "browsing/browsing_injected.hpp"
#include "content/content_injected.hpp"
#include "dispatch/injected.hpp"
#include "operations/operations_injected.hpp"
#include "settings/settings_injected.hpp"
#include "shell_integration/shell_integration_injected.hpp"
#include "state/app_state.hpp"
#include "tervane/core/log.hpp"
#include "windows/windows_injected.hpp"

namespace tervane::desktop {

namespace {

template <class T>
T* required(const std::shared_ptr<T>& member, std::string_view what) {
    if (!member) core::panic(std::string("the application state has no ") + std::string(what));
    return member.get();
}

}  // namespace

Found<SettingsStore> Injected<SettingsStore>::from(CommandContext& context, const CommandCall&) {
    return required(context.state.settings, "settings store");
}

Found<SettingsServices> Injected<SettingsServices>::from(CommandContext& context, const CommandCall&) {
    return &context.state.settings_services;
}

Found<const SettingsReportSlot> Injected<SettingsReportSlot>::from(CommandContext& context, const CommandCall&) {
    return &context.state.settings_report;
}

Found<platform::ExternalOpener> Injected<platform::ExternalOpener>::from(CommandContext& context,
                                                                         const CommandCall&) {
    return required(context.state.opener, "opener");
}

Found<platform::PlatformBridge> Injected<platform::PlatformBridge>::from(CommandContext& context,
                                                                         const CommandCall&) {
    return required(context.state.platform, "platform");
}

Found<const core::AppDirectories> Injected<core::AppDirectories>::from(CommandContext& context, const CommandCall&) {
    return &context.state.dirs;
}

Found<const core::Clock> Injected<core::Clock>::from(CommandContext& context, const CommandCall&) {
    return required(context.state.clock, "clock");
}

Found<const core::Environment> Injected<core::Environment>::from(CommandContext& context, const CommandCall&) {
    return context.state.environment;
}

Found<BrowserDataStore> Injected<BrowserDataStore>::from(CommandContext& context, const CommandCall&) {
    return &context.state.browser;
}

Found<ContentStore> Injected<ContentStore>::from(CommandContext& context, const CommandCall&) {
    return required(context.state.content, "content store");
}

Found<ops::OperationEngine> Injected<ops::OperationEngine>::from(CommandContext& context, const CommandCall&) {
    if (!context.state.operations) core::panic("the application state has no operation engine");
    return &context.state.operations->engine();
}

Found<JobControl> Injected<JobControl>::from(CommandContext& context, const CommandCall&) {
    if (!context.state.job_control.running()) core::panic("the application state has no operation engine");
    return &context.state.job_control;
}

Found<OperationRecoverySlot> Injected<OperationRecoverySlot>::from(CommandContext& context, const CommandCall&) {
    return &context.state.operation_recovery;
}

Found<OperationJournalDatabase> Injected<OperationJournalDatabase>::from(CommandContext& context,
                                                                         const CommandCall&) {
    return required(context.state.journal, "operation journal");
}

Found<const ops::TrashContext> Injected<ops::TrashContext>::from(CommandContext& context, const CommandCall&) {
    return &context.state.trash;
}

Found<ViewMemoryStore> Injected<ViewMemoryStore>::from(CommandContext& context, const CommandCall&) {
    return required(context.state.view_memory, "view memory store");
}

Found<WindowWatchTable> Injected<WindowWatchTable>::from(CommandContext& context, const CommandCall&) {
    return &context.state.watchers;
}

Found<PendingLaunchRequest> Injected<PendingLaunchRequest>::from(CommandContext& context, const CommandCall&) {
    return &context.state.pending_launch;
}

Found<ShellWindowsSlot> Injected<ShellWindowsSlot>::from(CommandContext& context, const CommandCall&) {
    return &context.state.shell_windows;
}

Found<ClipboardSlot> Injected<ClipboardSlot>::from(CommandContext& context, const CommandCall&) {
    return &context.state.clipboard;
}

Found<platform::ProgramLauncher> Injected<platform::ProgramLauncher>::from(CommandContext& context,
                                                                           const CommandCall&) {
    return required(context.state.launcher, "program launcher");
}

}  // namespace tervane::desktop
