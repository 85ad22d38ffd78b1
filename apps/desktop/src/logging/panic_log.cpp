/*
 * Records a panic as a text block in the log folder and ends the process after std::terminate. The
 * installed handler captures the stack of the thread it runs on, formats the block, appends it to
 * the file, and then calls the handler that was there before. The terminate path gathers the
 * thread name and current exception, reports them through core, and exits.
 */
#include "logging/panic_log.hpp"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/regular_file.hpp"

namespace tervane::desktop {
namespace {

constexpr std::size_t kInitialBacktraceFrames = 128;
constexpr std::string_view kUnknownLocation = "<unknown>";
constexpr std::string_view kNonStringPayload = "<non-string panic payload>";
constexpr std::size_t kThreadNameCapacity = 64;

// Shared by every call of the installed handler. The previous handler is filled in only once the
// new one has been set.
struct PanicHookState {
    std::filesystem::path logs_dir;
    std::shared_ptr<const core::Clock> clock;
    core::PanicHandler previous;
};

std::string demangled(std::string_view symbol_line) {
    // "binary(_ZN3foo3barEv+0x1c) [0x...]": demangle the part between "(" and "+".
    const auto open = symbol_line.find('(');
    // The search starts at the bracket, so a "+" in the binary's own path, as in
    // "/opt/g++/app(_Z3foov+0x1c)", is not taken for the offset.
    const auto plus = symbol_line.find('+', open == std::string_view::npos ? 0 : open);
    // A frame without a symbol name, such as "app(+0x1c)", is returned unchanged.
    if (open == std::string_view::npos || plus == std::string_view::npos || plus == open + 1)
        return std::string(symbol_line);
    const std::string mangled(symbol_line.substr(open + 1, plus - open - 1));
    int status = 0;
    char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    // A name that is not a mangled C++ one, such as main, fails to demangle and keeps its original
    // line.
    if (status != 0 || !name) return std::string(symbol_line);
    std::string out = std::string(symbol_line.substr(0, open + 1)) + name + std::string(symbol_line.substr(plus));
    // __cxa_demangle allocates the name with malloc, so it is released with free after being
    // copied into the result.
    std::free(name);
    return out;
}

std::string current_thread_name() {
    // On Linux the thread whose id equals the process id is the main one.
    if (::gettid() == ::getpid()) return "main";
    std::array<char, kThreadNameCapacity> name{};
    if (pthread_getname_np(pthread_self(), name.data(), name.size()) != 0 || name[0] == '\0') return "<unnamed>";
    return name.data();
}

void write_block(const std::filesystem::path& logs_dir, std::string_view block) {
    std::error_code ignored;
    std::filesystem::create_directories(logs_dir, ignored);
    const auto file = logs_dir / kPanicLogName;
    const auto fd = core::open_regular_file(file, O_WRONLY | O_APPEND | O_CREAT, 0644);
    // One write call per block keeps two simultaneous panics from interleaving their lines.
    if (fd) core::write_all(fd->get(), block);
}

[[noreturn]] void on_terminate() {
    // The current exception is null when terminate was called with none in flight.
    core::report_panic(core::panic_info_from(current_thread_name(), std::current_exception()));
    // _Exit runs no exit handlers or static destructors, which could fail or hang in a process
    // that has already broken down.
    std::_Exit(kPanicExitCode);
}

}  // namespace

std::string format_panic_block(std::int64_t epoch_ms, std::string_view location, std::string_view message,
                               std::string_view backtrace) {
    // A time before the epoch is written as 0.
    return fmt::format("=== PANIC {} ===\nlocation: {}\nmessage: {}\nbacktrace:\n{}\n\n", epoch_ms < 0 ? 0 : epoch_ms,
                       location, message, backtrace);
}

std::string capture_backtrace() {
    // The whole stack, however deep: a buffer that filled up may have cut it short, so a
    // larger one is tried until the stack fits.
    std::vector<void*> frames(kInitialBacktraceFrames);
    int count = 0;
    while (true) {
        count = ::backtrace(frames.data(), static_cast<int>(frames.size()));
        // A stack of 200 frames fills the first 128 slots, so the buffer grows to 256 and the
        // capture is repeated from the start; 200 is then below 256 and the loop ends.
        if (static_cast<std::size_t>(count) < frames.size()) break;
        frames.resize(frames.size() * 2);
    }
    // The result is a single malloc block holding all the strings, so one free releases it. When
    // it is null, the raw frame addresses are written instead.
    char** symbols = ::backtrace_symbols(frames.data(), count);
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += '\n';
        text += fmt::format("{:>4}: {}", i, symbols ? demangled(symbols[i]) : fmt::format("{}", frames[i]));
    }
    std::free(static_cast<void*>(symbols));
    return text;
}

void append_panic_block(const std::filesystem::path& logs_dir, const core::PanicInfo& info, const core::Clock& clock) {
    const std::string block = format_panic_block(
        clock.now_epoch_ms(), info.location.value_or(std::string(kUnknownLocation)),
        info.message.value_or(std::string(kNonStringPayload)), capture_backtrace());
    write_block(logs_dir, block);
}

void install_panic_hook(const std::filesystem::path& logs_dir, std::shared_ptr<const core::Clock> clock) {
    // Never freed: a panic may come while static objects are being destroyed at exit.
    auto* state = new PanicHookState{logs_dir, std::move(clock), {}};
    // Installed once at start-up, before the threads that could panic meanwhile exist.
    state->previous = core::set_panic_handler([state](const core::PanicInfo& info) {
        append_panic_block(state->logs_dir, info, *state->clock);
        // The earlier handler runs last, so the block has been attempted before that handler gets
        // control.
        if (state->previous) state->previous(info);
    });
    std::set_terminate(on_terminate);
}

}  // namespace tervane::desktop
