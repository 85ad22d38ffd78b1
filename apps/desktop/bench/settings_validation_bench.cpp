// Validation of long extras and actions lists: the time per entry stays flat as the lists grow.
#include <string>

#include <benchmark/benchmark.h>

#include "settings/settings_validation.hpp"

namespace tervane::desktop {
namespace {

// Ids run from "id0" to "id" plus count - 1, so no two added entries share one; name and location
// repeat.
Settings with_bookmarks(std::size_t count) {
    Settings s = default_settings();
    for (std::size_t i = 0; i < count; ++i)
        s.extras.bookmarks.push_back(BookmarkDefinition{"id" + std::to_string(i), "Place", core::home_location()});
    return s;
}

Settings with_custom_actions(std::size_t count) {
    Settings s = default_settings();
    for (std::size_t i = 0; i < count; ++i) {
        core::CustomActionDefinition action;
        action.id = "id" + std::to_string(i);
        action.name = "Run";
        action.command = "sh";
        s.actions.custom_actions.push_back(std::move(action));
    }
    return s;
}

// The builder is a template argument, so each list kind registers as a benchmark of its own.
template <Settings (*Make)(std::size_t)>
void validate(benchmark::State& state) {
    // Built before the timed loop, so the cost of filling the list stays out of the figure.
    const Settings settings = Make(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(validate_settings(settings));
    // Complexity() fits its curve against this N.
    state.SetComplexityN(state.range(0));
}

// Runs 1'000, 10'000 and 100'000 entries; a flat time per entry shows as a linear fit.
BENCHMARK(validate<with_bookmarks>)->RangeMultiplier(10)->Range(1'000, 100'000)->Complexity();
BENCHMARK(validate<with_custom_actions>)->RangeMultiplier(10)->Range(1'000, 100'000)->Complexity();

}  // namespace
}  // namespace tervane::desktop
