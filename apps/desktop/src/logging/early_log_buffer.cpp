/*
 * Holds log events until a real log takes over. write stamps and stores events under the mutex;
 * hand_over replays them under the same mutex and then installs the next sink, so a thread writing
 * meanwhile waits and its event comes after the replayed ones. write_early_log_to is the ending
 * without a log: it replays to a stream and installs no next sink.
 */
#include "logging/early_log_buffer.hpp"

#include "logging/log_level_filter.hpp"
#include "logging/log_line.hpp"

namespace tervane::desktop {

void EarlyLogBuffer::write(core::LogEvent event) {
    std::unique_lock lock(mutex_);
    if (handed_over_) {
        // The lock is kept so that this event cannot overtake the replayed ones.
        if (next_ && next_->enabled(event.level)) next_->write(std::move(event));
        return;
    }
    if (events_.size() >= kEarlyLogEventCapacity) {
        ++dropped_;
        return;
    }
    events_.push_back({std::move(event), clock_->now_epoch_us()});
}

// replay runs with the mutex held, so it must not write to this buffer, or it would deadlock. Only
// the first call has an effect.
void EarlyLogBuffer::hand_over(const Replay& replay, std::shared_ptr<core::LogSink> next) {
    std::lock_guard lock(mutex_);
    if (handed_over_) return;
    handed_over_ = true;
    for (auto& stamped : events_) replay(std::move(stamped.event), stamped.epoch_us);
    // After 300 events the warning reports 44 dropped and 256 kept, stamped with the present time.
    if (dropped_ > 0)
        replay({core::LogLevel::warn,
                std::string(kEarlyLogTarget),
                std::string(kEarlyEventsDroppedWarning),
                {core::log_number("dropped", static_cast<std::int64_t>(dropped_)),
                 core::log_number("kept", static_cast<std::int64_t>(kEarlyLogEventCapacity))},
                std::source_location::current()},
               clock_->now_epoch_us());
    events_.clear();
    events_.shrink_to_fit();
    next_ = std::move(next);
}

void write_early_log_to(EarlyLogBuffer& buffer, std::ostream& out, std::string_view level_text, bool redact_paths) {
    // Taken out of the log first, because events that reach the buffer after a hand-over without a
    // next sink are lost.
    core::remove_log_sink(&buffer);
    const LogLevelFilter filter = LogLevelFilter::from_setting(level_text);
    const LogLineStyle style{redact_paths};
    buffer.hand_over(
        [&](const core::LogEvent& event, std::int64_t epoch_us) {
            if (filter.enabled(event.level, event.target)) out << format_log_line(event, epoch_us, style);
        },
        nullptr);
    out.flush();
}

}  // namespace tervane::desktop
