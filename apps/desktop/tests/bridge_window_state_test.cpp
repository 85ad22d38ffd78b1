/*
 * Checks how window states are saved to a JSON file, read back, and cut down to the windows that
 * can be opened again. The file tests write into a scratch folder owned by their fixture, while
 * the filter test works on values in memory. Reading has no error result to test: bad input shows
 * up as missing entries, and an unreadable file as a logged warning too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bridge/window_state.hpp"
#include "tervane/testing/recording_log_sink.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps test programs that run at the same time apart. Tests
// within one process reuse the same path, so each must remove the folder at its end.
class WindowStateFile : public ::testing::Test {
protected:
    WindowStateFile() { fs::create_directories(folder); }
    ~WindowStateFile() override { fs::remove_all(folder); }

    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test reads it.
    void write(std::string_view text) { std::ofstream(file) << text; }

    fs::path folder = fs::temp_directory_path() / ("tervane-window-state-" + std::to_string(::getpid()));
    fs::path file = folder / kWindowStateFileName;
};

TEST_F(WindowStateFile, WritesAtomicallyAndReadsBack) {
    const WindowStates states = {
        {"main", {10, 20, 1280, 800, false, true, false, false}},
        {"win-1700000000000-1", {-5, 0, 900, 600, true, true, false, true}},
    };
    ASSERT_TRUE(write_window_states(file, states));
    EXPECT_EQ(read_window_states(file), states);
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();

    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Only the start of the text is compared: it fixes the two-space indent and "x" as the first
    // member, and leaves the rest to the read-back above.
    EXPECT_TRUE(text.starts_with("{\n  \"main\": {\n    \"x\": 10,\n")) << text;
}

TEST_F(WindowStateFile, DamagedContentLosesOnlyWhatCannotBeRead) {
    EXPECT_TRUE(read_window_states(file).empty()) << "no file yet";

    write("{not json");
    EXPECT_TRUE(read_window_states(file).empty());
    write("[1,2]");
    EXPECT_TRUE(read_window_states(file).empty());

    // Each entry is judged alone: "win-a" has text for a number and "win-b" has no width, yet
    // "main" survives. Its four flags are left out of the file and take their defaults.
    write(
        R"({"main":{"x":1,"y":2,"width":800,"height":600},"win-a":{"x":"left"},"win-b":{"x":0,"y":0,"width":0,"height":5}})");
    const WindowStates expected = {{"main", {1, 2, 800, 600}}};
    EXPECT_EQ(read_window_states(file), expected);
}

TEST(WindowStates, OnlyWindowsThatCanComeBackKeepTheirEntry) {
    const WindowStates states = {
        {"main", {1, 2, 800, 600}},
        {"win-1700000000000-1", {0, 0, 900, 600}},  // its session is saved
        {"win-1700000000000-2", {0, 0, 900, 600}},  // closed for good
        {"tool", {0, 0, 900, 600}},
    };
    // The answer for "main" is false here, yet its entry is expected to stay: it does not depend
    // on a saved session.
    const auto saved = [](std::string_view label) { return label == "win-1700000000000-1" || label == "tool"; };
    const WindowStates expected = {
        {"main", {1, 2, 800, 600}},
        {"win-1700000000000-1", {0, 0, 900, 600}},
        {"tool", {0, 0, 900, 600}},
    };
    EXPECT_EQ(reopenable_window_states(states, saved), expected);
    EXPECT_EQ(reopenable_window_states(states, {}), (WindowStates{{"main", {1, 2, 800, 600}}}));
    EXPECT_TRUE(reopenable_window_states({{"win-1-1", {0, 0, 900, 600}}}, {}).empty()) << "no main entry is made up";
}

TEST_F(WindowStateFile, UnreadableFileIsLoggedAndIgnored) {
    fs::create_directories(file);  // not a regular file: reading it fails
    test_support::RecordingLogSink log;
    // The sink lives on the stack, so the shared pointer gets a deleter that does nothing.
    core::set_log_sink(std::shared_ptr<core::LogSink>(&log, [](core::LogSink*) {}));
    EXPECT_TRUE(read_window_states(file).empty());
    // The global sink has to be cleared before the local one is destroyed. The check above is an
    // EXPECT, so a failure there still reaches this line.
    core::set_log_sink(nullptr);
    EXPECT_EQ(log.warning_messages(), std::vector<std::string>{"window-state file could not be read; ignoring it"});
}

}  // namespace
}  // namespace tervane::desktop
