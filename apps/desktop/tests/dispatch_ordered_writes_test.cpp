// Calls that write the settings store, sent without waiting, are applied in arrival order: the
// store, the file and the last answer end with the last record sent.

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "state/app_state.hpp"
#include "commands/command_table.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "settings/settings_file.hpp"
#include "settings/settings_record.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

namespace json = core::json;

constexpr int kRounds = 200;
constexpr int kCallsPerRound = 6;
constexpr auto kAnswerTimeout = std::chrono::seconds(30);

class OrderedWrites : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        state.dirs.config = root();
        state.settings = std::make_shared<SettingsStore>(root(), default_settings(), false);
    }
    void TearDown() override {
        pools.stop(kAnswerTimeout);
        StoreTest::TearDown();
    }

    // The arguments of an update_settings call that sets springLoadDelayMs.
    json::Value update_with_delay(std::uint32_t delay) const {
        Settings settings = default_settings();
        settings.general.spring_load_delay_ms = delay;
        return json::Value{{"settings", json::parse(write_settings_json(settings)).value()}};
    }

    AppState state;
    EventHub events;
    // Several workers, so that calls can overtake each other unless the dispatcher orders them.
    TaskPools pools{4, 2};
    MainLoopThread main_loop;
    Dispatcher dispatcher{command_table(), state, events, pools, main_loop};
};

TEST_F(OrderedWrites, SixQuickUpdatesEndWithTheLastRecordInTheStoreTheFileAndTheLastAnswer) {
    for (int round = 0; round < kRounds; ++round) {
        std::vector<std::uint32_t> answered;  // in the order the answers came
        std::mutex answered_mutex;
        std::vector<std::future<void>> done;
        std::uint32_t last = 0;
        for (int call = 0; call < kCallsPerRound; ++call) {
            last = static_cast<std::uint32_t>(200 + round * kCallsPerRound + call);
            auto promise = std::make_shared<std::promise<void>>();
            done.push_back(promise->get_future());
            dispatcher.dispatch(CommandCall{"update_settings", update_with_delay(last), WindowRecord{"main"}, nullptr,
                                            [&, promise](const Answer& answer) {
                                                const auto record = json::parse(answer.json).value();
                                                {
                                                    std::lock_guard lock(answered_mutex);
                                                    answered.push_back(
                                                        record["general"]["springLoadDelayMs"].get<std::uint32_t>());
                                                }
                                                // The round's mutex ends once the last promise is kept.
                                                promise->set_value();
                                            }});
        }
        for (auto& answer : done) ASSERT_EQ(answer.wait_for(kAnswerTimeout), std::future_status::ready);

        ASSERT_EQ(answered.size(), static_cast<std::size_t>(kCallsPerRound));
        EXPECT_EQ(answered.back(), last) << "round " << round;
        EXPECT_EQ(state.settings->snapshot().general.spring_load_delay_ms, last) << "round " << round;
        const auto file = load_settings_text(testing::read_file(settings_file_path(root())));
        ASSERT_TRUE(file) << file.error();
        ASSERT_EQ(file->general.spring_load_delay_ms, last) << "round " << round;
    }
}

}  // namespace
}  // namespace tervane::desktop
