// The lanes: a command held on the network leaves job control and the other stores' commands
// answering, and the calls of one store are applied in arrival order, shown on a pool that runs
// the calls it holds newest first.

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "browsing/browser_data.hpp"
#include "browsing/browsing_command_rows.hpp"
#include "commands/command_table.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "operations/operation_command_rows.hpp"
#include "settings/settings_file.hpp"
#include "settings/settings_record.hpp"
#include "state/app_state.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/platform/bare_platform.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;
using Clock = std::chrono::steady_clock;

// How long the probe is held, as a hung network share would hold it.
constexpr auto kProbeHeld = std::chrono::seconds(30);
// Only a hang reaches this; the answers that matter come in milliseconds.
constexpr auto kAnswerBound = std::chrono::seconds(10);

// A network resolver that does not answer until it is let go (or the hold ends).
class HeldResolver final : public platform::BarePlatform {
public:
    // Apart from the network call, these answer at once with empty or false values, so the probe
    // is the only thing that can block.
    std::string platform_name() override { return "held"; }
    platform::PlatformCapabilities capabilities() override { return {}; }
    core::Result<void> open_item(const Path&) override { return {}; }
    core::Result<void> open_url(std::string_view) override { return {}; }
    platform::SystemAppearance get_system_appearance() override { return {}; }
    core::Result<void> sync_window_theme(platform::WindowHandle, bool) override { return {}; }
    bool flash_window(platform::WindowHandle) override { return false; }
    bool show_notification(std::string_view, std::string_view) override { return false; }

    // Announces that it was entered, then waits. The wait gives up the mutex, which lets held and
    // release take it meanwhile, and a release that came earlier is seen at once because the flag
    // is checked first. Both outcomes end in the same NotFound error.
    core::Result<platform::ResolvedNetworkFolder> resolve_network_folder(std::string_view) override {
        std::unique_lock lock(mutex_);
        entered_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, kProbeHeld, [this] { return released_; });
        return core::fail(core::ErrorCode::NotFound, "The network folder could not be reached.");
    }
    bool wait_entered() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kAnswerBound, [this] { return entered_; });
    }
    // Both flags go from false to true and never back, so one resolver serves for one hold; after
    // release, further calls pass straight through.
    bool held() {
        std::lock_guard lock(mutex_);
        return entered_ && !released_;
    }
    void release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
};

struct Sent {
    std::future<Answer> answer;
    Clock::time_point sent_at;
};

// Turns the dispatcher's completion callback into a future. The promise is shared because it
// cannot be copied along with the callback, and the callback may run once only: a second set_value
// would throw. The clock is read before dispatching, so the measured time includes the dispatch
// itself.
Sent send(Dispatcher& dispatcher, std::string name, json::Value arguments) {
    auto promise = std::make_shared<std::promise<Answer>>();
    Sent sent{promise->get_future(), Clock::now()};
    dispatcher.dispatch(CommandCall{std::move(name), CallArguments{std::move(arguments)}, WindowRecord{"main"}, nullptr,
                                    [promise](Answer answer) { promise->set_value(std::move(answer)); }});
    return sent;
}

class Lanes : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        state.dirs = core::AppDirectories{root() / "config", root() / "data", root() / "cache", root() / "logs", true};
        std::filesystem::create_directories(state.dirs.config);
        state.settings = std::make_shared<SettingsStore>(state.dirs.config, default_settings(), false);
        state.platform = resolver;
        install_subsystem(state, kBrowsingSubsystem);
        install_subsystem(state, kOperationsSubsystem);
    }
    void TearDown() override {
        // The order matters when a failed assertion left the probe waiting: release lets that
        // worker finish, stop then ends the pools, and only after that are the services cleared,
        // since running commands use them.
        resolver->release();
        pools->stop(kAnswerBound);
        state.services.clear();
        StoreTest::TearDown();
    }

    // The test keeps its own typed pointer to the platform held in state, so that it can watch and
    // release the probe.
    std::shared_ptr<HeldResolver> resolver = std::make_shared<HeldResolver>();
    AppState state;
    EventHub events;
    std::unique_ptr<TaskPools> pools = std::make_unique<TaskPools>(2, 4);
    MainLoopThread main_loop;
    // Built from the members above it, so it is declared last and destroyed before them.
    std::unique_ptr<Dispatcher> dispatcher = std::make_unique<Dispatcher>(command_table(), state, events, *pools,
                                                                          main_loop);
};

TEST_F(Lanes, JobControlAndSettingsAnswerWhileANetworkProbeIsHeld) {
    auto probe = send(*dispatcher, "resolve_path_input", {{"input", "sftp://example.invalid/share"}});
    // Without this wait the other commands could be answered before the probe had begun to block,
    // and the test would show nothing.
    ASSERT_TRUE(resolver->wait_entered());

    struct Case {
        const char* command;
        json::Value arguments;
    };
    // The two job commands name a job that does not exist, so they are rejected; what counts is
    // that an answer comes, not that it is a success.
    const Case cases[] = {
        {"cancel_operation", {{"jobId", "no-such-job"}}},
        {"pause_operation", {{"jobId", "no-such-job"}}},
        {"get_settings", json::Value::object()},
    };
    for (const auto& c : cases) {
        auto sent = send(*dispatcher, c.command, c.arguments);
        ASSERT_EQ(sent.answer.wait_for(kAnswerBound), std::future_status::ready) << c.command;
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent.sent_at);
        // Answered while the probe is still held: nothing on its lane waits for it.
        EXPECT_TRUE(resolver->held()) << c.command;
        // A future gives its value once, so the answer is kept for both the check and its failure
        // text.
        const Answer answer = sent.answer.get();
        EXPECT_EQ(answer.kind,
                  c.command == std::string_view("get_settings") ? Answer::Kind::resolve : Answer::Kind::reject)
            << answer.json;
        std::printf("%s answered in %.3f ms with the probe held\n", c.command,
                    static_cast<double>(took.count()) / 1000.0);
    }
    resolver->release();
    // Once released, the probe ends with the resolver's error, which reaches the caller as a
    // rejection.
    ASSERT_EQ(probe.answer.wait_for(kAnswerBound), std::future_status::ready);
    EXPECT_EQ(probe.answer.get().kind, Answer::Kind::reject);
}

// Calls of two stores, interleaved and sent without waiting, reach a pool that holds them and then
// runs the newest first: each store still takes them in arrival order and ends with the last.
TEST_F(Lanes, EachStoreAppliesItsCallsInArrivalOrderWhateverOrderThePoolRunsThem) {
    // The old dispatcher was built on the old pool, so it has to go before that pool is replaced.
    dispatcher.reset();
    pools = TaskPools::newest_first_for_tests(2);
    dispatcher = std::make_unique<Dispatcher>(command_table(), state, events, *pools, main_loop);

    constexpr int kCallsPerStore = 4;
    std::vector<Sent> settings_calls, session_calls;
    for (int n = 0; n < kCallsPerStore; ++n) {
        Settings settings = default_settings();
        // Each call carries its own number: delays run from 300 to 303 and tab indexes from 0 to
        // 3, so a result shows which call made it.
        settings.general.spring_load_delay_ms = static_cast<std::uint32_t>(300 + n);
        settings_calls.push_back(
            send(*dispatcher, "update_settings", {{"settings", json::parse(write_settings_json(settings)).value()}}));
        session_calls.push_back(
            send(*dispatcher, "save_window_session",
                 {{"windowLabel", "main"}, {"session", {{"tabs", json::Value::array()}, {"activeTabIndex", n}}}}));
    }
    // The eight calls have been sent by now, so the pool has a full queue to run in reverse.
    pools->release_held_jobs();

    std::vector<std::uint32_t> delays;
    for (auto& call : settings_calls) {
        // The wait has a limit, so a call that is never run fails the test instead of hanging it.
        ASSERT_EQ(call.answer.wait_for(kAnswerBound), std::future_status::ready);
        const auto record = json::parse(call.answer.get().json).value();
        delays.push_back(record["general"]["springLoadDelayMs"].get<std::uint32_t>());
    }
    for (auto& call : session_calls) {
        ASSERT_EQ(call.answer.wait_for(kAnswerBound), std::future_status::ready);
        EXPECT_EQ(call.answer.get().kind, Answer::Kind::resolve);
    }
    EXPECT_EQ(delays, (std::vector<std::uint32_t>{300, 301, 302, 303}));
    // The delays above show that each call was answered with its own value; this shows which one
    // won. Applied newest first, the store would have ended at 300.
    EXPECT_EQ(state.settings->snapshot().general.spring_load_delay_ms, 303u);
    // The file is read back too, because writes in the wrong order could leave an older value on
    // disk while memory holds the last.
    const auto file = load_settings_text(testing::read_file(settings_file_path(state.dirs.config)));
    ASSERT_TRUE(file) << file.error();
    EXPECT_EQ(file->general.spring_load_delay_ms, 303u);
    const auto sessions = state.services.get<BrowserDataStore>().sessions.snapshot();
    // Stops here if the window has no entry, as the at call below would throw.
    ASSERT_TRUE(sessions.contains("main"));
    EXPECT_EQ(sessions.at("main").active_tab_index, static_cast<std::uint64_t>(kCallsPerStore - 1));
}

}  // namespace
}  // namespace tervane::desktop
