/*
 * Replays lists of web-process end times and checks which ends bring the page back. Each case gets
 * its own PageRestarts, so an answer depends only on the start time and the earlier ends of that
 * case.
 */
#include <gtest/gtest.h>

#include "bridge/page_restarts.hpp"

namespace tervane::desktop {
namespace {

using std::chrono::seconds;

TEST(PageRestarts, ReloadsOnlySoManyTimesInARow) {
    const PageRestarts::Time start{};
    // Each case: the seconds after the start at which the web process ends, and whether the
    // page is loaded again each time.
    struct Case {
        const char* what;
        std::vector<int> ended_at;
        std::vector<bool> reloaded;
    };
    // In the second case 63 is exactly 60 seconds after the reload at 3, which is enough to start
    // a new count: 63, 64 and 65 use it up and 66 is refused. In the third, each end comes 59
    // seconds after the last reload, so the count never starts again.
    const Case cases[] = {
        {"quick crashes give up after the cap", {1, 2, 3, 4, 5}, {true, true, true, false, false}},
        {"a page that stayed up starts the count again",
         {1, 2, 3, 3 + 60, 64, 65, 66},
         {true, true, true, true, true, true, false}},
        {"the time counts from the last reload, not the first load", {59, 118, 177, 236}, {true, true, true, false}},
        {"a page up for a minute before each crash always comes back",
         {60, 120, 180, 240, 300},
         {true, true, true, true, true}},
    };
    static_assert(kMaxPageReloadsInARow == 3 && kSteadyPageTime == seconds(60), "the cases assume these");
    for (const auto& c : cases) {
        PageRestarts restarts(start);
        for (std::size_t i = 0; i < c.ended_at.size(); ++i)
            EXPECT_EQ(restarts.process_ended(start + seconds(c.ended_at[i])), c.reloaded[i]) << c.what << ", end " << i;
    }
}

}  // namespace
}  // namespace tervane::desktop
