/*
 * Checks the text of a panic block, the depth of the captured backtrace, and the hook that appends
 * a block to panic.log when an exception is caught by core::run_guarded or escapes its thread.
 * Installing the hook changes a handler shared by the whole process, so the fixture puts the plain
 * one back after each test. The case that ends the process runs in a child, and the file it leaves
 * is read afterwards.
 */
#include <gtest/gtest.h>

#include "tervane/testing/temp_dir.hpp"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <fmt/format.h>

#include "logging/panic_log.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// Milliseconds for 2026-12-20T13:10:26.123Z; the block header prints the number unchanged.
constexpr std::int64_t kPanicTime = 1797772226123;

class LoggingPanic : public ::testing::Test {
protected:
    // The folder is not created here, so the first panic has to make it.
    void SetUp() override { logs_ = root_ / "logs"; }
    void TearDown() override {
        // Later tests must not write panic blocks into this folder.
        core::set_panic_handler(core::write_panic_report);
    }

    std::string panic_log() const {
        std::ifstream in(logs_ / "panic.log", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Each block: its header, the three labelled lines, the backtrace, and an empty line.
    static std::vector<std::smatch> blocks(const std::string& text) {
        // The backtrace part needs at least one non-empty line and ends at the first empty one, so
        // two blocks cannot merge into one match.
        static const std::regex block(
            "=== PANIC ([0-9]+) ===\nlocation: ([^\n]*)\nmessage: ([^\n]*)\nbacktrace:\n([^\n]+\n)+\n");
        std::vector<std::smatch> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), block); it != std::sregex_iterator(); ++it)
            found.push_back(*it);
        return found;
    }

    tervane::test_support::TempDir temp_{"tervane-panic"};
    fs::path root_ = temp_.path();
    fs::path logs_;
};

TEST_F(LoggingPanic, BlockFormat) {
    EXPECT_EQ(format_panic_block(kPanicTime, "<unknown>", "boom", "   0: a\n   1: b"),
              "=== PANIC 1797772226123 ===\nlocation: <unknown>\nmessage: boom\nbacktrace:\n   0: a\n   1: b\n\n");
    // A time before 1970 is written as 0. The 16 characters compared are the whole header line
    // with its newline.
    EXPECT_EQ(format_panic_block(-5, "f.cpp:1:2", "m", "x").substr(0, 16), "=== PANIC 0 ===\n");
}

// Each level adds a frame; the work after the call keeps the compiler from folding the calls.
[[gnu::noinline]] std::size_t frames_below(int depth) {
    if (depth == 0) {
        const std::string trace = capture_backtrace();
        // One line per frame: the last line has no newline of its own, hence the one added.
        return static_cast<std::size_t>(std::count(trace.begin(), trace.end(), '\n')) + 1;
    }
    volatile int after = depth;
    const std::size_t frames = frames_below(depth - 1);
    // The difference is 0, so the count passes up unchanged.
    return frames + static_cast<std::size_t>(after - after);
}

TEST_F(LoggingPanic, BacktraceHoldsTheWholeStack) {
    // Depths 300 down to 0 make 301 frames before those of the test itself, so a trace cut off at
    // 300 lines or fewer fails.
    constexpr int kDepth = 300;
    EXPECT_GT(frames_below(kDepth), static_cast<std::size_t>(kDepth));
}

TEST_F(LoggingPanic, WorkerThreadExceptionWritesOneBlockAndTheProcessGoesOn) {
    // Before the hook is installed a panic is reported on standard error only.
    std::thread([] { core::run_guarded("early", [] { throw std::runtime_error("too early"); }); }).join();
    EXPECT_FALSE(fs::exists(logs_ / "panic.log"));

    install_panic_hook(logs_, std::make_shared<core::ManualClock>(kPanicTime));
    // Starts as true, so the false expected below can only come from run_guarded.
    bool finished = true;
    // Capture begins before the thread starts and is read after the join, so it holds the whole
    // report.
    testing::internal::CaptureStderr();
    std::thread([&] {
        finished = core::run_guarded("tervane-worker",
                                     [] { throw std::out_of_range(fmt::format("index {} of {}", 7, 3)); });
    }).join();
    const std::string report = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(finished);
    const std::string text = panic_log();
    const auto found = blocks(text);
    ASSERT_EQ(found.size(), 1u) << text;
    // The only match starts at 0 and is as long as the file, so nothing stands outside the block.
    EXPECT_EQ(found[0].position(0), 0);
    EXPECT_EQ(static_cast<std::size_t>(found[0].length(0)), text.size());
    EXPECT_EQ(found[0][1], std::to_string(kPanicTime));
    // A thrown exception carries no source location; core::panic, used further down, records one.
    EXPECT_EQ(found[0][2], "<unknown>");
    EXPECT_EQ(found[0][3], "index 7 of 3");
    // The earlier handler still gives its report.
    EXPECT_EQ(report, "thread 'tervane-worker' panicked at <unknown>:\nindex 7 of 3\n");

    // The process carries on, and the next panic appends its own block.
    EXPECT_TRUE(core::run_guarded("again", [] {}));
    fs::remove_all(logs_);  // a deleted folder is made again
    testing::internal::CaptureStderr();
    // Must stay directly above the core::panic call, with no line between them: __LINE__ + 1 is
    // the line the recorded location is compared with.
    const int panic_line = __LINE__ + 1;
    core::run_guarded("main", [] { core::panic("invariant broken"); });
    // An int has no message to read, so the block gets a fixed text in its place.
    core::run_guarded("main", [] { throw 42; });
    testing::internal::GetCapturedStderr();
    const std::string later_text = panic_log();
    const auto later = blocks(later_text);
    // The first block went with the deleted folder; these two are the later panics, in order.
    ASSERT_EQ(later.size(), 2u);
    EXPECT_TRUE(later[0][2].str().starts_with(fmt::format("apps/desktop/tests/logging_panic_test.cpp:{}:", panic_line)))
        << later[0][2];
    EXPECT_EQ(later[0][3], "invariant broken");
    EXPECT_EQ(later[1][2], "<unknown>");
    EXPECT_EQ(later[1][3], "<non-string panic payload>");
}

TEST_F(LoggingPanic, UnguardedExceptionTerminatesWithTheBlockAndExitCode101) {
    // The statement runs in a child process, so neither the hook nor the exit touches this one,
    // while panic.log stays on disk to be read below.
    EXPECT_EXIT(
        {
            install_panic_hook(logs_, std::make_shared<core::ManualClock>(kPanicTime));
            std::thread([] { throw std::runtime_error("escaped the thread"); }).join();
        },
        testing::ExitedWithCode(kPanicExitCode), "panicked at <unknown>:\nescaped the thread");
    const std::string text = panic_log();
    const auto found = blocks(text);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0][3], "escaped the thread");
}

}  // namespace
}  // namespace tervane::desktop
