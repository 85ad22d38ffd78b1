/*
 * Checks that a handler's own parameter types decide how its JSON arguments are counted and read.
 * The static assertions settle the number of keys while compiling, so a mismatch stops the build
 * before a test runs. The test at the end adapts a real handler and compares its answers at both
 * edges of the unsigned 32-bit range.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "dispatch/command_adapter.hpp"
#include "settings/settings_injected.hpp"
#include "settings/settings_store.hpp"
#include "state/app_state.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

// Returns its input unchanged, so the answer shows the value exactly as it was read.
std::uint32_t echo_count(std::uint32_t count) { return count; }
// Only the types of these handlers matter.
[[maybe_unused]] std::string window_and_flag(const WindowRecord& window, bool) { return window.label; }
[[maybe_unused]] bool store_and_text(const SettingsStore&, CommandContext&, const std::string&) { return true; }
[[maybe_unused]] void mutable_text(std::string&) {}
[[maybe_unused]] void text_view(std::string_view) {}

// A row names one key per JSON argument; the argument types are the handler's own.
static_assert(NamesItsArguments<decltype(&echo_count), 1>);
static_assert(!NamesItsArguments<decltype(&echo_count), 0>, "a key short");
static_assert(!NamesItsArguments<decltype(&echo_count), 2>, "a key too many");
static_assert(NamesItsArguments<decltype(&window_and_flag), 1>, "the calling window is handed in, not named");
static_assert(!NamesItsArguments<decltype(&window_and_flag), 2>);
// Three parameters but one key: only the text comes from the JSON.
static_assert(NamesItsArguments<decltype(&store_and_text), 1>, "services and the context are found by type");
static_assert(!NamesItsArguments<decltype(&mutable_text), 1>, "an argument is read into a value, never a reference");
static_assert(!NamesItsArguments<decltype(&text_view), 1>, "a type without a reader is no argument");

// The state, events and pools are locals, so the task must be finished before they go. It is
// expected to be ready at once, and its result is taken directly without anything to resume it.
Answer run(const CommandHandler& handler, const std::string& arguments) {
    AppState state;
    EventHub events;
    TaskPools pools(1, 1);
    CommandContext context{"echo_count", {}, state, state.services, events, pools, state.cancellations};
    const CommandCall call{"echo_count", core::json::parse(arguments).value(), std::nullopt, nullptr, {}};
    auto task = handler(context, call);
    EXPECT_TRUE(task.await_ready());
    return task.await_resume();
}

TEST(CommandAdapter, AnArgumentIsReadAsTheHandlersOwnTypeWithItsRange) {
    const CommandHandler handler = adapt(echo_count, "count");
    const auto out_of_range = [](std::string_view found) {
        return reject_with_text("invalid args `count` for command `echo_count`: invalid value: integer `" +
                                std::string(found) + "`, expected u32");
    };
    // 4294967295 is 2^32 - 1, the largest value that fits. One more is refused instead of wrapping
    // to 0, and -1 is refused instead of turning into 4294967295.
    const struct {
        std::string_view arguments;
        Answer answer;
    } cases[] = {
        {R"({"count":7})", resolve_json("7")},
        {R"({"count":4294967295})", resolve_json("4294967295")},
        {R"({"count":-1})", out_of_range("-1")},
        {R"({"count":4294967296})", out_of_range("4294967296")},
    };
    for (const auto& c : cases) EXPECT_EQ(run(handler, std::string(c.arguments)), c.answer) << c.arguments;
}

}  // namespace
}  // namespace tervane::desktop
