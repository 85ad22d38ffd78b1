/*
 * Runs init_logging and DailyLogFile in a temporary folder and compares the files they leave with
 * exact text. A manual clock starts just before a UTC midnight, and a test picks the day by moving
 * that clock or by stamping queued lines itself. Tests that log through core release the guard
 * before they read, because lines are queued and the release is what writes them out. The log sink
 * belongs to the whole process, so each test has to leave it empty for the next.
 */
#include <gtest/gtest.h>

#include "tervane/testing/hang_guard.hpp"
#include "tervane/testing/temp_dir.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "logging/daily_log_file.hpp"
#include "logging/init_logging.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/log.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// Both are in milliseconds and 200 ms apart, on either side of 1797811200000, which is
// 2026-12-21T00:00:00Z.
constexpr std::int64_t k20261220At235959_900 = 1797811199900;
constexpr std::int64_t k20261221At000000_100 = 1797811200100;

class LoggingFile : public ::testing::Test {
protected:
    // Names the folder without making it. Tests that call init_logging on a missing folder rely on
    // it to create both levels.
    void SetUp() override { logs_ = root_ / "state" / "logs"; }

    // A file that cannot be opened reads as empty text, so comparing with "" holds for a missing
    // file as well as for an empty one.
    static std::string read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Must stay above root_: members are initialised in the order of declaration, and root_ takes
    // its value from this one.
    tervane::test_support::TempDir temp_{"tervane-logging"};
    fs::path root_ = temp_.path();
    fs::path logs_;
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(k20261220At235959_900);
};

TEST_F(LoggingFile, FirstLineAfterUtcMidnightGoesToTheNewDaysFile) {
    fs::create_directories(logs_);
    // Text already in the day's file shows that opening appends. The unnamed stream closes at the
    // end of this statement, so the text is on disk before logging opens the file.
    std::ofstream(logs_ / "tervane.log.2026-12-20") << "from an earlier start\n";

    auto guard = init_logging(logs_, "info", false, clock_);
    ASSERT_TRUE(guard);
    core::log_info("tervane_desktop_lib", "before midnight");
    // The earlier line may still be queued when the clock moves. It has to carry the time at which
    // it was logged to land in the file of the 20th.
    clock_->set(k20261221At000000_100);
    core::log_info("tervane_desktop_lib", "after midnight");
    guard->release();

    EXPECT_EQ(read(logs_ / "tervane.log.2026-12-20"),
              "from an earlier start\n"
              "2026-12-20T23:59:59.900000Z  INFO tervane_desktop_lib: before midnight\n");
    EXPECT_EQ(read(logs_ / "tervane.log.2026-12-21"),
              "2026-12-21T00:00:00.100000Z  INFO tervane_desktop_lib: after midnight\n");
}

TEST_F(LoggingFile, LevelSettingDecidesWhatIsWritten) {
    struct Case {
        std::string_view level;
        std::string expected;
    };
    const Case cases[] = {
        {"error", "E\n"},
        {"info", "E\nW\nI\n"},
        {"debug", "E\nW\nI\nD\n"},
        {"no such level", "E\nW\nI\n"},
    };
    for (const auto& c : cases) {
        // Each case uses the same day's file, which is appended to. Without this the second case
        // would also find the "E" of the first.
        fs::remove_all(logs_);
        auto guard = init_logging(logs_, c.level, false, clock_);
        ASSERT_TRUE(guard) << c.level;
        core::log_error("a", "E");
        core::log_warn("a::b", "W");
        core::log_info("other", "I");
        core::log_debug("a", "D");
        core::log_trace("a", "T");
        guard->release();
        std::string messages;
        std::istringstream lines(read(logs_ / "tervane.log.2026-12-20"));
        // Each message is one word with no fields, so what follows the last space is the message:
        // "... INFO other: I" gives "I".
        for (std::string line; std::getline(lines, line);) messages += line.substr(line.rfind(' ') + 1) + "\n";
        EXPECT_EQ(messages, c.expected) << c.level;
    }
}

TEST_F(LoggingFile, ReleasedGuardWritesOutQueuedLinesAndStopsLogging) {
    auto guard = init_logging(logs_, "info", false, clock_);
    ASSERT_TRUE(guard);
    for (int i = 0; i < 1000; ++i) core::log_info("t", "line", {core::log_number("i", i)});
    guard->release();
    core::log_info("t", "after release");
    const std::string text = read(logs_ / "tervane.log.2026-12-20");
    // The last line queued is the one to look for: if it is in the file, release waited for the
    // queue to empty. The newline in the search text shows that the line is whole.
    EXPECT_NE(text.find("line i=999\n"), std::string::npos);
    EXPECT_EQ(text.find("after release"), std::string::npos);
    EXPECT_EQ(core::log_sink(), nullptr);
}

TEST_F(LoggingFile, AnInstalledSinkKeepsFileLoggingOff) {
    class Other final : public core::LogSink {
        // The overrides are private, which is enough because logging calls them through LogSink.
        // This sink takes every level and discards the text.
        bool enabled(core::LogLevel) const override { return true; }
        void write(core::LogEvent) override {}
    };
    auto other = std::make_shared<Other>();
    core::set_log_sink(other);
    auto guard = init_logging(logs_, "info", false, clock_);
    // A sink that is already there is no error: the caller still gets a guard, only an inactive
    // one.
    ASSERT_TRUE(guard);
    EXPECT_FALSE(guard->active());
    EXPECT_EQ(core::log_sink(), other);
    core::log_info("t", "goes elsewhere");
    guard->release();
    // An inactive guard must not remove a sink that it did not install.
    EXPECT_EQ(core::log_sink(), other);
    // No guard owns this sink, so the test takes it out. Left in place, it would keep file logging
    // off in the tests that follow.
    core::set_log_sink(nullptr);
    EXPECT_EQ(read(logs_ / "tervane.log.2026-12-20"), "");
}

TEST_F(LoggingFile, UnopenableDailyFileSendsTheLogToTheFallbackAtOnce) {
    struct Case {
        std::string name;
        fs::path logs;
        std::function<void(const fs::path& logs)> arrange;
    };
    const Case cases[] = {
        {"folder under a file", root_ / "a file" / "logs",
         [this](const fs::path&) { std::ofstream(root_ / "a file") << "x"; }},
        {"logs is a file", root_ / "plain" / "logs",
         [](const fs::path& logs) {
             // Makes only the parent, so that the log folder's own path is free to become a
             // regular file.
             fs::create_directories(logs.parent_path());
             std::ofstream(logs) << "x";
         }},
        // Opening a FIFO for writing waits for a reader that never comes.
        {"fifo at the day's file", root_ / "fifo" / "logs",
         [](const fs::path& logs) {
             fs::create_directories(logs);
             // A failed ASSERT_EQ returns from this lambda only; the loop that called it goes on.
             ASSERT_EQ(::mkfifo((logs / "tervane.log.2026-12-20").c_str(), 0600), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(c.logs);
        const fs::path fallback = root_ / (c.name + ".stderr");
        // Plays the part of standard error. init_logging gets just the number, so this owner has
        // to outlive the guard, which it does by being declared first.
        const core::UniqueFd fd(::open(fallback.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        ASSERT_TRUE(fd.valid());
        // Captures copies, so a call that never returns holds no reference to the loop's
        // variables.
        auto guard = test_support::returns_within([logs = c.logs, clock = clock_, out = fd.get()] {
            return init_logging(logs, "info", false, clock, nullptr, out);
        });
        ASSERT_TRUE(guard) << "hangs";
        // The outer value is empty when the time ran out, the inner one when init_logging itself
        // failed.
        ASSERT_TRUE(*guard);
        EXPECT_TRUE((*guard)->active());
        EXPECT_TRUE((*guard)->file_failure());
        core::log_info("tervane_desktop_lib", "still logging");
        (*guard)->release();
        EXPECT_EQ(read(fallback), "2026-12-20T23:59:59.900000Z  INFO tervane_desktop_lib: still logging\n");
        EXPECT_EQ(core::log_sink(), nullptr);
    }
}

TEST_F(LoggingFile, ANextDayFileThatIsNotRegularKeepsLinesInTheCurrentOne) {
    fs::create_directories(logs_);
    ASSERT_EQ(::mkfifo((logs_ / "tervane.log.2026-12-21").c_str(), 0600), 0);
    auto file = DailyLogFile::open(logs_, k20261220At235959_900);
    ASSERT_TRUE(file);
    // A shared_ptr keeps the lambda copyable, which a captured unique_ptr would not, and the file
    // lives as long as the call that uses it.
    auto written = test_support::returns_within([file = std::shared_ptr<DailyLogFile>(std::move(*file))] {
        // The second line belongs to the 21st, where the FIFO stands. It must go to the file
        // already open, without waiting for a reader.
        const QueuedLine lines[] = {{k20261220At235959_900, "a\n"}, {k20261221At000000_100, "b\n"}};
        file->write_lines(lines);
        return true;
    });
    ASSERT_TRUE(written) << "hangs";
    EXPECT_EQ(read(logs_ / "tervane.log.2026-12-20"), "a\nb\n");
}

TEST_F(LoggingFile, DailyFileWritesBackwardsClockLinesToTheCurrentDay) {
    fs::create_directories(logs_);
    auto file = DailyLogFile::open(logs_, k20261221At000000_100);
    ASSERT_TRUE(file);
    // The second line is 200 ms older and falls on the day before the open file's. Days only move
    // forward, so it stays in the file of the 21st and no file for the 20th appears.
    const QueuedLine lines[] = {{k20261221At000000_100, "a\n"}, {k20261220At235959_900, "b\n"}};
    (*file)->write_lines(lines);
    // Destroying the file object first keeps the check independent of when write_lines flushes.
    file->reset();
    EXPECT_EQ(read(logs_ / "tervane.log.2026-12-21"), "a\nb\n");
    EXPECT_FALSE(fs::exists(logs_ / "tervane.log.2026-12-20"));
}

}  // namespace
}  // namespace tervane::desktop
