#include "operations/operation_observer.hpp"

#include "content/content_follow_up.hpp"
#include "operations/taskbar_state.hpp"
#include "tervane/ops/operation_json.hpp"
#include "windows/window_commands.hpp"

namespace tervane::desktop {
namespace {

// Linux desktops draw no progress on taskbar entries.
bool set_window_progress(platform::WindowHandle, const TaskbarProgress&) { return false; }

// The thread that applies the content follow-ups of finished jobs.
constexpr std::string_view kContentLaneThread = "tervane-content";

}  // namespace

OperationObserver::OperationObserver(const ops::OperationEngine& engine, ObserverOutlets outlets)
    : engine_(engine), outlets_(std::move(outlets)) {
    if (outlets_.content) content_lane_ = std::make_unique<SerialThread>(kContentLaneThread);
}

bool OperationObserver::first_final(const std::string& job_id) {
    std::lock_guard lock(finished_mutex_);
    return finished_.insert(job_id).second;
}

void OperationObserver::finish(const ops::OperationJob& job, const Settings& settings) {
    if (content_lane_)
        if (auto follow_ups = content_follow_ups(job); !follow_ups.empty())
            (void)content_lane_->post([content = outlets_.content, follow_ups = std::move(follow_ups)] {
                apply_content_follow_ups(*content, follow_ups);
            });
    if (settings.integrations.flash_taskbar_on_completion && outlets_.flash_windows) outlets_.flash_windows();
    if (settings.operations.os_notifications && outlets_.platform)
        if (const auto notice = completion_notice(job))
            (void)outlets_.platform->show_notification(notice->title, notice->body);
}

void OperationObserver::on_operation_updated(const ops::JobUpdate& update) {
    const ops::OperationJob& job = update.change.job;
    if (outlets_.events) {
        // Serialised once for every window. A whole job replaces whatever of the job still waits
        // for a page that is behind; a change never does, since the page needs every one.
        if (update.whole)
            outlets_.events->emit(
                {std::string(kOperationUpdatedEvent), std::nullopt, ops::serialize_operation_job(job), job.id});
        else
            outlets_.events->emit(
                {std::string(kOperationUpdatedEvent), std::nullopt, ops::serialize_operation_change(update.change)});
    }
    const auto windows = outlets_.windows ? outlets_.windows() : std::vector<platform::WindowHandle>{};
    const bool final_once = ops::is_final(job.status) && first_final(job.id);
    const Settings settings = outlets_.settings ? outlets_.settings->snapshot() : Settings{};
    if (final_once) finish(job, settings);
    // Every progress snapshot comes through here: the job list is copied only for a taskbar to show.
    if (windows.empty()) return;

    const auto jobs = engine_.list_jobs();
    const std::string_view overlay = taskbar_overlay_state(jobs);
    const TaskbarProgress progress = taskbar_progress(jobs, settings.integrations.taskbar_progress);
    for (const auto& window : windows) {
        if (outlets_.platform) (void)outlets_.platform->set_taskbar_overlay(window, overlay);
        (void)set_window_progress(window, progress);
    }
}

void install_operation_observer(ops::OperationEngine& engine, ObserverOutlets outlets) {
    auto observer = std::make_shared<OperationObserver>(engine, std::move(outlets));
    engine.set_job_listener([observer](const ops::JobUpdate& update) { observer->on_operation_updated(update); });
}

}  // namespace tervane::desktop
