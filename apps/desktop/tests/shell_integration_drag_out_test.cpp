#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "idle_window_operations.hpp"

#include "bridge/application_windows.hpp"
#include "bridge/shell_windows.hpp"
#include "bridge/window_operations.hpp"
#include "commands/command_table.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "state/app_state.hpp"
#include "tervane/core/json.hpp"
#include "tervane/testing/temp_dir.hpp"
#include "windows/window_command_rows.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;

class NoWindows final : public ApplicationWindows {
public:
    core::Result<void> create_app_window(std::string_view) override { return {}; }
    std::vector<std::string> window_labels() override { return {}; }
    void destroy_window(std::string_view) override {}
    bool show_window(std::string_view) override { return false; }
};

// Drags as a window would: started with the labels and paths asked, ended as scripted,
// either while starting or later from the loop.
class DraggingFrames final : public testing::IdleWindowOperations {
public:
    core::Result<void> drag_out(std::string_view label, const std::vector<std::string>& paths, bool allow_move,
                                std::function<void(std::string)> done) override {
        // Recorded before the refusal is looked at, so a refused drag still leaves an entry. Two
        // paths from window `main` with moving allowed give `main:2:move`.
        started.push_back(std::string(label) + ":" + std::to_string(paths.size()) + (allow_move ? ":move" : ":copy"));
        if (refusal) return core::fail(*refusal);
        if (at_once) {
            done(effect);
        } else {
            // Held until the test calls it, which leaves the command unanswered for as long as the
            // test wants.
            ended = std::move(done);
        }
        return {};
    }

    std::string effect = "copy";
    bool at_once = false;
    // Takes precedence over `at_once`: when set, the start fails and `done` is neither called nor
    // kept.
    std::optional<core::TervaneError> refusal;
    std::function<void(std::string)> ended;
    std::vector<std::string> started;
};

class DragOutCommand : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::write_file(dir / "a", "");
        test_support::write_file(dir / "b", "");
    }
    void TearDown() override { pools.stop(std::chrono::seconds(10)); }

    std::future<Answer> start(const std::vector<std::string>& paths, bool allow_move, AppState& in) {
        // A promise can only be moved, so the lambda shares it through a pointer and stays
        // copyable.
        auto promise = std::make_shared<std::promise<Answer>>();
        auto future = promise->get_future();
        json::Value arguments{{"paths", paths}, {"allowMove", allow_move}};
        // Chosen by address: a state other than `state` goes to the dispatcher without a shell.
        Dispatcher& used = &in == &state ? dispatcher : bare_dispatcher;
        used.dispatch(CommandCall{"start_drag_out", CallArguments{arguments}, WindowRecord{"main"}, nullptr,
                                  [promise](Answer answer) { promise->set_value(std::move(answer)); }});
        return future;
    }
    Answer answer(std::future<Answer> future) {
        EXPECT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        return future.get();
    }
    std::string path(const char* name) const { return (dir / name).string(); }

    test_support::TempDir dir{"tervane-drag"};
    NoWindows windows;
    DraggingFrames frames;
    AppState state;
    AppState bare;  // no shell
    // Members are initialised in the order they are declared, so this installs the subsystem after
    // both states exist and before either dispatcher is built on them. Moving it below the
    // dispatchers would change that order.
    const bool installed = (install_subsystem(state, kWindowsSubsystem), install_subsystem(bare, kWindowsSubsystem),
                            true);
    EventHub events;
    TaskPools pools{2, 2};
    MainLoopThread main_loop;
    Dispatcher dispatcher{command_table(), state, events, pools, main_loop};
    Dispatcher bare_dispatcher{command_table(), bare, events, pools, main_loop};
};

TEST_F(DragOutCommand, AnswersTheEffectOnceTheDragEnds) {
    state.services.get<ShellWindowsSlot>().attach(windows, frames);
    auto later = start({path("a"), path("b")}, true, state);
    // No answer within 100 ms shows that the command waits for the drag to end, not just to start.
    ASSERT_EQ(later.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // Calling an empty std::function throws, so the test stops here if the drag never started.
    ASSERT_TRUE(frames.ended);
    main_loop.post([&] { frames.ended("move"); });
    EXPECT_EQ(answer(std::move(later)), resolve_json(R"("move")"));

    // From here `done` runs inside `drag_out`, before it returns, and must answer just as well.
    frames.at_once = true;
    frames.effect = "cancelled";
    EXPECT_EQ(answer(start({path("a")}, false, state)), resolve_json(R"("cancelled")"));
    EXPECT_EQ(frames.started, (std::vector<std::string>{"main:2:move", "main:1:copy"}));
}

TEST_F(DragOutCommand, ChecksTheListThePathsAndTheWindowBeforeAnyDrag) {
    state.services.get<ShellWindowsSlot>().attach(windows, frames);
    // Set for the whole table, yet only the last row should meet it; the earlier rows must fail on
    // their own checks first.
    frames.refusal = core::new_tervane_error(core::ErrorCode::InvalidInput, "busy");
    struct Case {
        std::vector<std::string> paths;
        AppState* in;
        std::string code, message;
        std::optional<std::string> location;
    };
    const Case cases[] = {
        {{}, &state, "INVALID_INPUT", "Select at least one local path to drag.", std::nullopt},
        {{path("a"), path("gone")}, &state, "NOT_FOUND", "The selected item no longer exists.", path("gone")},
        {{path("a")}, &bare, "INTERNAL", "Unable to resolve the window handle.", std::nullopt},
        {{path("a")}, &state, "INVALID_INPUT", "busy", std::nullopt},
    };
    for (const auto& c : cases) {
        const Answer refused = answer(start(c.paths, true, *c.in));
        ASSERT_EQ(refused.kind, Answer::Kind::reject) << refused.json;
        const auto error = json::parse(refused.json).value();
        EXPECT_EQ(error.value("code", ""), c.code);
        EXPECT_EQ(error.value("message", ""), c.message);
        EXPECT_EQ(error.value("location", ""), c.location.value_or(""));
    }
    // Four calls but one recorded start: the empty list, the vanished path and the missing shell
    // were each refused before a drag began.
    EXPECT_EQ(frames.started, std::vector<std::string>{"main:1:move"});
}

}  // namespace
}  // namespace tervane::desktop
