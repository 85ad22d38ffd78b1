#pragma once
// panic.log in the logs directory: one block appended for every panic of any thread.
//
// === PANIC 1797772226123 ===
// location: apps/desktop/src/x.cpp:10:5
// message: index out of range
// backtrace:
//    0: …
//
// (the block ends with an empty line)

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "tervane/core/clock.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kPanicLogName = "panic.log";
// A panic of the main thread ends the process with this code.
inline constexpr int kPanicExitCode = 101;

std::string format_panic_block(std::int64_t epoch_ms, std::string_view location, std::string_view message,
                               std::string_view backtrace);

// The calling thread's whole stack, however deep, one frame per line.
std::string capture_backtrace();

// Appends the block of this panic to panic.log, creating the folder and the file when missing.
// Failures lose the block and are not reported.
void append_panic_block(const std::filesystem::path& logs_dir, const core::PanicInfo& info, const core::Clock& clock);

// From here on every panic (an exception caught by a guarded entry, or std::terminate) appends
// its block, then gives the report on the standard error stream as before. Terminate then ends
// the process with kPanicExitCode.
void install_panic_hook(const std::filesystem::path& logs_dir,
                        std::shared_ptr<const core::Clock> clock = core::system_clock());

}  // namespace tervane::desktop
