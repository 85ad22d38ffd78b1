/*
 * Checks the log of UI errors in three steps: cutting long texts, laying out a block, and
 * appending blocks through the real dispatcher. The first two call plain functions, while the
 * command tests share a fixture with a temporary folder and a clock they move by hand. Block and
 * file contents are compared as complete texts, with `head` supplying the expected opening lines.
 * Each command call waits for its answer, so the file can be read right after it.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include <gtest/gtest.h>

#include "commands/command_table.hpp"
#include "diagnostics/frontend_error_log.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "settings/app_identity.hpp"
#include "settings/settings_record.hpp"
#include "state/app_state.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed
// comparison.
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string repeat(std::string_view unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out.append(unit);
    return out;
}

// Takes the version from the program, so a new release does not change what the tests expect.
std::string head(std::int64_t ms) {
    return "=== UI ERROR " + std::to_string(ms) + " ===\napp: Tervane " + std::string(program_version()) +
           "\ndeveloper: The Tervane developers\n";
}

TEST(FrontendErrorLog, TextsAreCutAfterTheirCharactersNotBytes) {
    const std::string marker = "\n\u2026[truncated]";
    // One byte for the line break, three for the ellipsis in UTF-8 and eleven for `[truncated]`.
    EXPECT_EQ(marker.size(), 15u);
    struct Case {
        std::string input, expected;
    };
    // The limit is 8000 code points. The 8000 emoji take 32000 bytes and still pass whole, while
    // 8001 letters lose one and gain the marker, ending up longer than the input.
    const Case cases[] = {
        {"", ""},
        {repeat("a", 8000), repeat("a", 8000)},
        {repeat("a", 8001), repeat("a", 8000) + marker},
        {repeat("\u00e9", 9000), repeat("\u00e9", 8000) + marker},
        {repeat("\U0001F600", 8000), repeat("\U0001F600", 8000)},
    };
    for (const auto& c : cases) EXPECT_EQ(truncate_report_text(c.input), c.expected) << c.input.size();
}

TEST(FrontendErrorLog, BlocksLeaveOutBlankOptionalFieldsAndKeepLineBreaks) {
    struct Case {
        FrontendErrorReport report;
        std::string lines;  // after the three head lines
    };
    // The report's fields are source, message, detail, stack, component stack and context, but the
    // block writes context before detail. Source and message get their line even when blank; the
    // optional ones vanish when absent, empty or only white space.
    const Case cases[] = {
        {{"ipc", "boom", {}, {}, {}, {}}, "source: ipc\nmessage: boom\n\n"},
        {{"", " ", {}, {}, {}, {}}, "source: \nmessage:  \n\n"},
        {{"ipc", "m", "", "  \t", {}, " "}, "source: ipc\nmessage: m\n\n"},
        {{"window-error", "two\nlines", "d", "at a\nat b\nat c", "in View", "NOT_FOUND /x"},
         "source: window-error\nmessage: two\nlines\ncontext: NOT_FOUND /x\ndetail: d\n"
         "stack:\nat a\nat b\nat c\ncomponentStack:\nin View\n\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(frontend_error_block(c.report, 42), head(42) + c.lines) << c.lines;
    // A negative time is written as 0. Sixteen characters reach just past the number, enough to
    // see that no sign or further digit is there.
    EXPECT_EQ(frontend_error_block(cases[0].report, -5).substr(0, 16), "=== UI ERROR 0 =") << "before 1970";
}

// The dispatcher is given the state, events, pools and main loop, so it is declared after them.
// `state_` likewise follows `root_`, from which its folders are built.
class FrontendErrorCommand : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side apart. Removing the folder first
    // clears what an earlier process with the same id may have left.
    FrontendErrorCommand() : root_(fs::temp_directory_path() / ("tervane-ui-errors-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        state_.clock = clock_;
        state_.settings = std::make_shared<SettingsStore>(root_ / "config", default_settings(), true);
    }
    ~FrontendErrorCommand() override {
        // The pools stop before the folder is removed, so a worker does not write into it during
        // the removal.
        pools_.stop(std::chrono::seconds(10));
        fs::remove_all(root_);
    }
    // Turns the dispatcher's callback into a plain return value. Blocking on the future also keeps
    // the promise, which the callback holds by reference, alive until the answer is set.
    Answer call(std::string_view arguments) {
        std::promise<Answer> answer;
        auto future = answer.get_future();
        dispatcher_.dispatch(CommandCall{"log_frontend_error", core::json::parse(arguments).value(), std::nullopt,
                                         nullptr, [&](Answer a) { answer.set_value(std::move(a)); }});
        return future.get();
    }
    fs::path log_file() const { return state_.dirs.logs / "ui-errors.log"; }

    fs::path root_;
    std::shared_ptr<core::ManualClock> clock_ = std::make_shared<core::ManualClock>(1700000000123);
    AppState state_{core::AppDirectories{root_ / "config", root_ / "data", root_ / "cache", root_ / "state" / "logs"}};
    EventHub events_;
    TaskPools pools_{1, 1};
    MainLoopThread main_loop_;
    Dispatcher dispatcher_{command_table(), state_, events_, pools_, main_loop_};
};

TEST_F(FrontendErrorCommand, AppendsBlocksInCallOrderAndMakesTheMissingFolder) {
    // The unknown key `requestId` is accepted and leaves no trace in the block, and a null
    // `detail` counts as absent.
    EXPECT_EQ(call(R"({"report":{"source":"ipc","message":"boom","requestId":7,"detail":null}})"), resolve_null());
    clock_->advance_ms(1);
    // The null holds the place of `detail`, so `s` is read as the stack. The fields after it may
    // be left off.
    EXPECT_EQ(call(R"({"report":["error-boundary","x",null,"s"]})"), resolve_null()) << "read by position";
    EXPECT_EQ(read_all(log_file()), head(1700000000123) + "source: ipc\nmessage: boom\n\n" + head(1700000000124) +
                                        "source: error-boundary\nmessage: x\nstack:\ns\n\n");

    EXPECT_EQ(call(R"({"report":{"source":"ipc"}})"),
              reject_with_text("invalid args `report` for command `log_frontend_error`: missing field `message`"));
    EXPECT_EQ(call("{}").kind, Answer::Kind::reject);
    EXPECT_EQ(read_all(log_file()).size(),
              (head(1700000000123) + "source: ipc\nmessage: boom\n\n").size() +
                  (head(1700000000124) + "source: error-boundary\nmessage: x\nstack:\ns\n\n").size())
        << "refused reports append nothing";
}

TEST_F(FrontendErrorCommand, FailuresAreLocatedAtTheFolderOrTheFile) {
    const std::string report = R"({"report":{"source":"ipc","message":"m"}})";
    // Only the parent is made, so a regular file can take the name the logs folder needs. The
    // error must then name the folder, not the log inside it.
    fs::create_directories(root_ / "state");
    std::ofstream(root_ / "state" / "logs") << "a file where the folder goes";
    auto answer = call(report);
    ASSERT_EQ(answer.kind, Answer::Kind::reject);
    EXPECT_EQ(core::json::parse(answer.json).value()["location"], (root_ / "state" / "logs").string());

    fs::remove(root_ / "state" / "logs");
    // Now the folder can exist, but the log's own name is taken by a directory, so opening it for
    // writing fails and the location moves to the file.
    fs::create_directories(log_file());
    answer = call(report);
    ASSERT_EQ(answer.kind, Answer::Kind::reject);
    EXPECT_EQ(core::json::parse(answer.json).value()["location"], log_file().string());
}

}  // namespace
}  // namespace tervane::desktop
