#pragma once
// Structured log events: a level, a target (the module raising it), a message and named
// fields. Events go to the installed sink; before one is installed they are lost, as events
// raised during start-up before the log opens are.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tervane::core {

enum class LogLevel { error, warn, info, debug, trace };

struct LogField {
    std::string name;
    std::string value;
    // Path values may be redacted by the sink.
    bool is_path = false;
};

struct LogEvent {
    LogLevel level = LogLevel::info;
    std::string target;
    std::string message;
    std::vector<LogField> fields;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    // Cheap check before an event is built.
    virtual bool enabled(LogLevel level) const = 0;
    // Never blocks; a sink whose queue is full drops the event.
    virtual void write(LogEvent event) = 0;
};

void set_log_sink(std::shared_ptr<LogSink> sink);
std::shared_ptr<LogSink> log_sink();

void log_event(LogLevel level, std::string_view target, std::string_view message,
               std::vector<LogField> fields = {});

inline LogField log_field(std::string name, std::string value) { return {std::move(name), std::move(value), false}; }
inline LogField log_path(std::string name, std::string value) { return {std::move(name), std::move(value), true}; }

inline void log_error(std::string_view target, std::string_view message, std::vector<LogField> fields = {}) {
    log_event(LogLevel::error, target, message, std::move(fields));
}
inline void log_warn(std::string_view target, std::string_view message, std::vector<LogField> fields = {}) {
    log_event(LogLevel::warn, target, message, std::move(fields));
}
inline void log_info(std::string_view target, std::string_view message, std::vector<LogField> fields = {}) {
    log_event(LogLevel::info, target, message, std::move(fields));
}
inline void log_debug(std::string_view target, std::string_view message, std::vector<LogField> fields = {}) {
    log_event(LogLevel::debug, target, message, std::move(fields));
}

}  // namespace tervane::core
