/*
 * Stores log events in arrival order behind a mutex and answers queries on copies of them. The
 * filters build on one another: events() copies under the lock, events_at() picks a level from
 * that copy, and messages() reduces the result to texts.
 */
#pragma once
// A log sink that keeps every event, so tests can check what was warned about.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/log.hpp"

namespace tervane::test_support {

inline std::string field_value(const core::LogEvent& event, std::string_view name) {
    for (const auto& field : event.fields)
        if (field.name == name) return field.value;
    // A marker rather than an empty string, so a field logged with an empty value can be told from
    // one that is missing.
    return "<absent>";
}

class RecordingLogSink final : public core::LogSink {
public:
    // Every level is let through, so no event is lost to a threshold.
    bool enabled(core::LogLevel) const override { return true; }
    void write(core::LogEvent event) override {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }

    std::vector<core::LogEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    std::vector<core::LogEvent> events_at(core::LogLevel level) const {
        std::vector<core::LogEvent> out;
        for (auto& event : events())
            if (event.level == level) out.push_back(event);
        return out;
    }
    std::vector<std::string> messages(core::LogLevel level) const {
        std::vector<std::string> out;
        for (auto& event : events_at(level)) out.push_back(event.message);
        return out;
    }
    std::vector<core::LogEvent> warnings() const { return events_at(core::LogLevel::warn); }
    std::vector<std::string> warning_messages() const { return messages(core::LogLevel::warn); }
    // The value of a field of the first event with this message.
    std::string field(std::string_view message, std::string_view name) const {
        // The first event with this message decides: if it lacks the field the answer is
        // "<absent>", even when a later one has it.
        for (const auto& event : events())
            if (event.message == message) return field_value(event, name);
        return "<absent>";
    }

private:
    // Mutable because the const readers lock it too.
    mutable std::mutex mutex_;
    std::vector<core::LogEvent> events_;
};

}  // namespace tervane::test_support
