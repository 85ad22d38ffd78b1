#pragma once
// The engine's job listener: every published update goes to every window as
// `operation-updated` (the whole job, or a change that the page merges into the job it holds),
// and the taskbar follows all jobs. Once per job, when its first final snapshot arrives, the
// content store follows the items, the windows ask for attention and the user is notified, as
// the settings of that moment say. The content store follows on a lane of its own, in the
// order the jobs ended, so neither the engine's thread nor a window waits for its database.

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_store.hpp"
#include "dispatch/event_hub.hpp"
#include "dispatch/serial_thread.hpp"
#include "settings/settings_store.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/platform/platform_bridge.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kOperationUpdatedEvent = "operation-updated";

struct ObserverOutlets {
    EventSink* events = nullptr;  // must outlive the engine's worker
    std::shared_ptr<SettingsStore> settings;
    std::shared_ptr<ContentStore> content;
    std::shared_ptr<platform::PlatformBridge> platform;
    // The native windows whose taskbar entries follow the jobs; none where the shell keeps them
    // to its own thread.
    std::function<std::vector<platform::WindowHandle>()> windows;
    // Asks every open window for the user's attention, on whichever thread the shell needs;
    // empty in hosts without windows.
    std::function<void()> flash_windows = {};
};

class OperationObserver {
public:
    OperationObserver(const ops::OperationEngine& engine, ObserverOutlets outlets);
    // Runs the follow-ups still waiting, then ends their lane.
    ~OperationObserver() = default;
    OperationObserver(const OperationObserver&) = delete;
    OperationObserver& operator=(const OperationObserver&) = delete;

    // Any thread, several at once; never fails.
    void on_operation_updated(const ops::JobUpdate& update);

private:
    // True for the first final snapshot of the job only.
    bool first_final(const std::string& job_id);
    void finish(const ops::OperationJob& job, const Settings& settings);

    const ops::OperationEngine& engine_;
    ObserverOutlets outlets_;
    std::mutex finished_mutex_;
    std::set<std::string> finished_;
    // Only with a content store; last, so it ends before what its work uses.
    std::unique_ptr<SerialThread> content_lane_;
};

void install_operation_observer(ops::OperationEngine& engine, ObserverOutlets outlets);

}  // namespace tervane::desktop
