/*
 * Holds the process-wide log sink and panic handler, and turns caught exceptions into panic
 * reports. Log events go to the installed sink, which is swapped by atomic operations, while the
 * panic handler sits behind a mutex. A panic starts as a thrown PanicError; panic_info_from reads
 * the caught exception and report_panic passes the result to the handler.
 */
#include "tervane/core/log.hpp"

#include <atomic>
#include <iostream>
#include <mutex>

namespace tervane::core {
namespace {

// Returns the shared slot itself. Threads may swap the sink while others log, so the slot is
// reached through the std::atomic_* functions for shared_ptr and not read or assigned directly.
std::shared_ptr<LogSink>& installed_sink() {
    static std::shared_ptr<LogSink> sink;
    return sink;
}

// This file's place in the source tree tells where the tree begins on the build machine.
constexpr std::string_view kThisFileInTree = "libs/core/src/log.cpp";

constexpr std::string_view source_tree_root() {
    constexpr std::string_view here = std::source_location::current().file_name();
    if (here.ends_with(kThisFileInTree)) return here.substr(0, here.size() - kThisFileInTree.size());
    return {};
}

// With a root of "/b/", "/b/libs/core/src/x.cpp" becomes "libs/core/src/x.cpp". A path outside the
// root, or an empty root, leaves the name unchanged.
std::string_view file_in_tree(std::string_view file) {
    constexpr std::string_view root = source_tree_root();
    if (!root.empty() && file.starts_with(root)) file.remove_prefix(root.size());
    return file;
}

struct PanicHandlerSlot {
    std::mutex mutex;
    PanicHandler handler = write_panic_report;
};

PanicHandlerSlot& panic_handler_slot() {
    static PanicHandlerSlot slot;
    return slot;
}

std::string location_text(const std::source_location& where) {
    return std::string(file_in_tree(where.file_name())) + ":" + std::to_string(where.line()) + ":" +
           std::to_string(where.column());
}

}  // namespace

void set_log_sink(std::shared_ptr<LogSink> sink) { std::atomic_store(&installed_sink(), std::move(sink)); }

std::shared_ptr<LogSink> log_sink() { return std::atomic_load(&installed_sink()); }

// The exchange compares with an empty handle, so of several threads racing to install a first sink
// one wins and the others get false.
bool install_log_sink_if_none(std::shared_ptr<LogSink> sink) {
    std::shared_ptr<LogSink> none;
    return std::atomic_compare_exchange_strong(&installed_sink(), &none, std::move(sink));
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): one count on a handle; the header keeps its signature
bool replace_log_sink(const LogSink* current, std::shared_ptr<LogSink> next) {
    auto installed = log_sink();
    // A failed exchange reloads installed, and the loop then checks again that current is still
    // the one in place. The handle next is passed by copy because another round may need it.
    while (installed && installed.get() == current) {
        if (std::atomic_compare_exchange_strong(&installed_sink(), &installed, next)) return true;
    }
    return false;
}

void remove_log_sink(const LogSink* sink) { (void)replace_log_sink(sink, nullptr); }

std::string_view log_source_file(const LogEvent& event) { return file_in_tree(event.source.file_name()); }

void log_event(LogLevel level, std::string_view target, std::string_view message, std::vector<LogField> fields,
               std::source_location source) {
    // This handle keeps the sink alive through write, even if another thread removes it meanwhile.
    // The strings are built after the level check, so a disabled event costs no copies.
    auto sink = log_sink();
    if (!sink || !sink->enabled(level)) return;
    sink->write(LogEvent{level, std::string(target), std::string(message), std::move(fields), source});
}

// Returns the previous handler, which lets a caller put it back later. An empty handler silences
// reports.
PanicHandler set_panic_handler(PanicHandler handler) {
    auto& slot = panic_handler_slot();
    std::lock_guard lock(slot.mutex);
    std::swap(slot.handler, handler);
    return handler;
}

void write_panic_report(const PanicInfo& info) {
    std::cerr << "thread '" << info.thread_name << "' panicked at " << info.location.value_or("<unknown>") << ":\n"
              << info.message.value_or("<non-string panic payload>") << '\n';
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): one count on a handle; the header keeps its signature
PanicInfo panic_info_from(std::string_view thread_name, std::exception_ptr error) {
    // Message and location start empty and are filled as far as the payload allows: PanicError
    // gives both, other standard exceptions and strings give a message alone.
    PanicInfo info{std::string(thread_name), std::nullopt, std::nullopt};
    if (!error) return info;
    try {
        std::rethrow_exception(error);
    } catch (const PanicError& e) {
        info.message = e.what();
        info.location = location_text(e.where());
    } catch (const std::exception& e) {
        info.message = e.what();
    } catch (const std::string& text) {
        info.message = text;
    } catch (const char* text) {
        if (text) info.message = text;
    } catch (...) {  // NOLINT(bugprone-empty-catch): a payload of another type has no message to take
    }
    return info;
}

void report_panic(const PanicInfo& info) noexcept {
    PanicHandler handler;
    {
        auto& slot = panic_handler_slot();
        std::lock_guard lock(slot.mutex);
        // The handler is copied under the lock and called after it is released, so a handler may
        // itself call set_panic_handler without deadlock.
        handler = slot.handler;
    }
    try {
        if (handler) handler(info);
    } catch (...) {  // NOLINT(bugprone-empty-catch): a failing panic handler has nowhere left to report to
    }
}

void panic(const std::string& message, std::source_location where) { throw PanicError(message, where); }

}  // namespace tervane::core
