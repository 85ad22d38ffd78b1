#pragma once
// The daily log opens only once the settings are loaded, because its level and redaction are
// settings; what the start raises before that (the settings recovery) waits here, in a small
// bounded buffer, and is written once the log opens, or to the standard error stream when it
// never does.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

// Enough for the events of a start; a start that raises more keeps the first ones.
inline constexpr std::size_t kEarlyLogEventCapacity = 256;

inline constexpr std::string_view kEarlyLogTarget = "tervane_desktop_lib::logging";
inline constexpr std::string_view kEarlyEventsDroppedWarning = "log events raised before the log opened were dropped";

class EarlyLogBuffer final : public core::LogSink {
public:
    // Takes an event and the time it was raised.
    using Replay = std::function<void(core::LogEvent, std::int64_t epoch_us)>;

    explicit EarlyLogBuffer(std::shared_ptr<const core::Clock> clock) : clock_(std::move(clock)) {}

    // Every level: the filter is known only once the settings are loaded.
    bool enabled(core::LogLevel) const override { return true; }
    // Keeps the event with its time while there is room; otherwise counts it as dropped.
    void write(core::LogEvent event) override;

    // Passes the kept events in order to `replay`, then a warning with the number dropped, if
    // any. Events that still reach the buffer afterwards go to `next` (none: they are lost).
    void hand_over(const Replay& replay, std::shared_ptr<core::LogSink> next);

private:
    struct Stamped {
        core::LogEvent event;
        std::int64_t epoch_us;
    };

    std::shared_ptr<const core::Clock> clock_;
    std::mutex mutex_;
    std::vector<Stamped> events_;
    std::size_t dropped_ = 0;
    bool handed_over_ = false;
    std::shared_ptr<core::LogSink> next_;
};

// The log never opened: takes the buffer out of service and writes what it kept to `out`, as
// log lines filtered and styled by the log settings.
void write_early_log_to(EarlyLogBuffer& buffer, std::ostream& out, std::string_view level_text, bool redact_paths);

}  // namespace tervane::desktop
