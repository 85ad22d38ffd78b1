// The context-menu cache on a clock the test moves: its key, freshness, eviction and
// invalidation by substring.

#include <gtest/gtest.h>

#include "shell_integration/shell_menu_cache.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using platform::ShellVerb;

// A menu of one verb. The id is the same each time, so the label alone tells one stored menu from
// another.
std::vector<ShellVerb> menu(std::string label) {
    ShellVerb verb;
    verb.id = 1;
    verb.label = std::move(label);
    return {verb};
}

TEST(ShellMenuCache, KeysIgnoreTheListedOrderButNotCase) {
    EXPECT_EQ(shell_menu_cache_key({"/w/b", "/w/a"}, std::nullopt),
              shell_menu_cache_key({"/w/a", "/w/b"}, std::nullopt));
    // The background folder comes before the bar and the sorted paths after it, joined by the byte
    // 0x1F. Either side may be empty, as here and in the "/w|" key below.
    EXPECT_EQ(shell_menu_cache_key({"/w/b", "/w/a"}, std::nullopt), "|/w/a\x1F/w/b");
    EXPECT_NE(shell_menu_cache_key({"/w/B"}, std::nullopt), shell_menu_cache_key({"/w/b"}, std::nullopt));
    EXPECT_EQ(shell_menu_cache_key({}, fs::path("/w")), "/w|");
    // Byte order: upper case before lower, and a longer path after its prefix.
    EXPECT_EQ(shell_menu_cache_key({"/w/a.txt.bak", "/w/a.txt", "/w/B"}, std::nullopt),
              "|/w/B\x1F/w/a.txt\x1F/w/a.txt.bak");
}

TEST(ShellMenuCache, AnEntryIsFreshForTwentySecondsExactly) {
    auto clock = std::make_shared<core::ManualClock>(1'000'000);
    ShellMenuCache cache(clock);
    cache.store("k", menu("Open"));
    // The limit itself still counts as fresh: at 20,000 ms the entry is returned, at 20,001 ms it
    // is gone.
    clock->advance_ms(20'000);
    EXPECT_EQ(cache.lookup("k"), menu("Open"));
    clock->advance_ms(1);
    EXPECT_EQ(cache.lookup("k"), std::nullopt);
    EXPECT_EQ(cache.size(), 0u) << "a stale entry found is dropped";
    EXPECT_EQ(cache.lookup("never"), std::nullopt);
}

TEST(ShellMenuCache, AFullCacheDropsItsOldestEntryForANewKeyOnly) {
    auto clock = std::make_shared<core::ManualClock>(0);
    ShellMenuCache cache(clock);
    // Moving the clock between stores gives each entry its own time, so it is certain which one is
    // the oldest.
    for (std::size_t i = 0; i < kShellMenuCacheEntries; ++i) {
        cache.store("k" + std::to_string(i), menu("m" + std::to_string(i)));
        clock->advance_ms(10);
    }
    // Storing a present key replaces it and makes it the newest.
    cache.store("k0", menu("again"));
    EXPECT_EQ(cache.size(), kShellMenuCacheEntries);
    // With `k0` stored again, `k1` has become the oldest and makes room for the new key.
    cache.store("new", menu("new"));
    EXPECT_EQ(cache.size(), kShellMenuCacheEntries);
    EXPECT_EQ(cache.lookup("k1"), std::nullopt);
    EXPECT_EQ(cache.lookup("k0"), menu("again"));
    EXPECT_EQ(cache.lookup("new"), menu("new"));
}

TEST(ShellMenuCache, InvalidationDropsEveryKeyHoldingTheText) {
    ShellMenuCache cache(std::make_shared<core::ManualClock>(0));
    // This key is "|/w/a.txt". It is also the start of the keys for the pair and for
    // "/w/a.txt.bak", so invalidating it drops three entries and leaves `c` and the background
    // menu.
    const std::string single = shell_menu_cache_key({"/w/a.txt"}, std::nullopt);
    cache.store(single, menu("a"));
    cache.store(shell_menu_cache_key({"/w/a.txt", "/w/b.txt"}, std::nullopt), menu("ab"));
    cache.store(shell_menu_cache_key({"/w/a.txt.bak"}, std::nullopt), menu("bak"));
    cache.store(shell_menu_cache_key({"/w/c.txt"}, std::nullopt), menu("c"));
    cache.store(shell_menu_cache_key({}, fs::path("/w")), menu("background"));
    cache.invalidate(single);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.lookup(shell_menu_cache_key({"/w/c.txt"}, std::nullopt)), menu("c"));
    // The empty text is contained in every key, so this empties the cache.
    cache.invalidate("");
    EXPECT_EQ(cache.size(), 0u);
    cache.store("x", menu("x"));
    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace tervane::desktop
