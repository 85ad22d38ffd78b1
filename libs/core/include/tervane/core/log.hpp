#pragma once
// Structured log events: a level, a target (the module raising it), a message and named
// fields. Events go to the installed sink; while none is installed they are lost (the start-up
// installs a buffer for the events raised before its log opens).

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tervane::core {

enum class LogLevel { error, warn, info, debug, trace, count };

// How a field's value is written: text in double quotes with escapes, or a value given for
// display (paths, error texts, numbers, flags) as it is.
enum class LogValueKind { text, display };

struct LogField {
    std::string name;
    std::string value;
    // Path values may be redacted by the sink.
    bool is_path = false;
    LogValueKind kind = LogValueKind::text;
};

struct LogEvent {
    LogLevel level = LogLevel::info;
    std::string target;
    std::string message;
    std::vector<LogField> fields;
    // Where the event was raised.
    std::source_location source = {};
};

// The event's source file relative to the source tree (the build machine's folders left out).
std::string_view log_source_file(const LogEvent& event);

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
// Installs the sink only when none is installed; false when another one already is.
bool install_log_sink_if_none(std::shared_ptr<LogSink> sink);
// Installs `next` in place of `current` when `current` is the installed sink; false otherwise.
bool replace_log_sink(const LogSink* current, std::shared_ptr<LogSink> next);
// Removes the installed sink when it is this one (a released log stops receiving events).
void remove_log_sink(const LogSink* sink);

void log_event(LogLevel level, std::string_view target, std::string_view message, std::vector<LogField> fields = {},
               std::source_location source = std::source_location::current());

inline LogField log_field(std::string name, std::string value) { return {std::move(name), std::move(value), false}; }
inline LogField log_path(std::string name, std::string value) {
    return {std::move(name), std::move(value), true, LogValueKind::display};
}
// Error texts and other values shown as they are, without quotes.
inline LogField log_display(std::string name, std::string value) {
    return {std::move(name), std::move(value), false, LogValueKind::display};
}
inline LogField log_flag(std::string name, bool value) {
    return {std::move(name), value ? "true" : "false", false, LogValueKind::display};
}
inline LogField log_number(std::string name, std::int64_t value) {
    return {std::move(name), std::to_string(value), false, LogValueKind::display};
}

inline void log_error(std::string_view target, std::string_view message, std::vector<LogField> fields = {},
                      std::source_location source = std::source_location::current()) {
    log_event(LogLevel::error, target, message, std::move(fields), source);
}
inline void log_warn(std::string_view target, std::string_view message, std::vector<LogField> fields = {},
                     std::source_location source = std::source_location::current()) {
    log_event(LogLevel::warn, target, message, std::move(fields), source);
}
inline void log_info(std::string_view target, std::string_view message, std::vector<LogField> fields = {},
                     std::source_location source = std::source_location::current()) {
    log_event(LogLevel::info, target, message, std::move(fields), source);
}
inline void log_debug(std::string_view target, std::string_view message, std::vector<LogField> fields = {},
                      std::source_location source = std::source_location::current()) {
    log_event(LogLevel::debug, target, message, std::move(fields), source);
}
inline void log_trace(std::string_view target, std::string_view message, std::vector<LogField> fields = {},
                      std::source_location source = std::source_location::current()) {
    log_event(LogLevel::trace, target, message, std::move(fields), source);
}

// Panics. Exceptions never cross a thread or task entry: the entry catches whatever escapes
// and reports it here, as a panic. The installed handler writes the panic log; the default
// handler (and the last step of every handler) is the report on the standard error stream.

struct PanicInfo {
    std::string thread_name;
    // The payload when it is text (an exception's what(), a thrown string); nullopt otherwise.
    std::optional<std::string> message;
    // "file:line:column" when the panic carries its place, as panic() does.
    std::optional<std::string> location;
};

using PanicHandler = std::function<void(const PanicInfo&)>;

// Installs the handler and returns the one it replaces, so the new one can chain to it.
PanicHandler set_panic_handler(PanicHandler handler);
// "thread '{name}' panicked at {location}:\n{message}\n" on the standard error stream.
void write_panic_report(const PanicInfo& info);
PanicInfo panic_info_from(std::string_view thread_name, std::exception_ptr error);
// Runs the installed handler; nothing escapes it.
void report_panic(const PanicInfo& info) noexcept;

// An unrecoverable internal error raised on purpose; it carries where it was raised.
class PanicError : public std::runtime_error {
public:
    PanicError(const std::string& message, std::source_location where) : std::runtime_error(message), where_(where) {}
    const std::source_location& where() const { return where_; }

private:
    std::source_location where_;
};

[[noreturn]] void panic(const std::string& message, std::source_location where = std::source_location::current());

// The body of every thread and task entry runs inside this: whatever it throws is reported as a
// panic of that thread and goes no further. Answers false when the body panicked.
template <class Body>
bool run_guarded(std::string_view thread_name, Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
        return true;
    } catch (...) {
        // panic_info_from may allocate; a failure there still must not escape the entry.
        try {
            report_panic(panic_info_from(thread_name, std::current_exception()));
        } catch (...) {  // NOLINT(bugprone-empty-catch): nothing is left to report a failed report with
        }
        return false;
    }
}

}  // namespace tervane::core
