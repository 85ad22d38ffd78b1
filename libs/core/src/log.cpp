#include "tervane/core/log.hpp"

#include <atomic>

namespace tervane::core {
namespace {

std::shared_ptr<LogSink>& installed_sink() {
    static std::shared_ptr<LogSink> sink;
    return sink;
}

}  // namespace

void set_log_sink(std::shared_ptr<LogSink> sink) { std::atomic_store(&installed_sink(), std::move(sink)); }

std::shared_ptr<LogSink> log_sink() { return std::atomic_load(&installed_sink()); }

void log_event(LogLevel level, std::string_view target, std::string_view message, std::vector<LogField> fields) {
    auto sink = log_sink();
    if (!sink || !sink->enabled(level)) return;
    sink->write(LogEvent{level, std::string(target), std::string(message), std::move(fields)});
}

}  // namespace tervane::core
