/*
 * Exercises the favorites and recents lists along with the files they are saved to. Every test
 * starts from a store loaded from a config folder below the fixture's root, and a manual clock
 * makes the recorded times exact. Favorites are replaced as a whole list, while recents are
 * recorded or removed one path at a time, and the two differ in what memory holds after a failed
 * save.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "browsing/favorites_recents.hpp"
#include "settings/settings_store.hpp"
#include "stores_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

class FavoritesRecentsTest : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        store = load_browser_data(root() / "config");
    }
    // Reads the list in memory directly, newest first, without the check for existence that
    // get_recents adds.
    std::vector<std::string> recent_paths() const {
        std::vector<std::string> paths;
        for (const auto& item : store.recents.snapshot()) paths.push_back(item.path);
        return paths;
    }
    SettingsStore settings_with_tracking(bool on) {
        Settings settings = default_settings();
        settings.recents.track_recent_files = on;
        return SettingsStore(root() / "config", settings, false);
    }

    BrowserDataStore store;
    core::ManualClock clock{1000};
};

TEST_F(FavoritesRecentsTest, FilesAreWrittenInTheirGoldenForms) {
    // The comparison covers the exact bytes, so a change of member order, indent or final line
    // break fails here.
    ASSERT_TRUE(set_favorites(store, {{"/srv", "/srv", "srv", "folder"}}));
    EXPECT_EQ(testing::read_file(store.favorites_path), R"({
  "items": [
    {
      "id": "/srv",
      "path": "/srv",
      "name": "srv",
      "kind": "folder"
    }
  ]
})");
    // The answer carries `exists`; the file never does.
    const auto answered = record_recent(store, settings_with_tracking(true), clock, "file", "/nowhere/a.txt", "a.txt");
    ASSERT_TRUE(answered);
    // This must be a definite false, not an unset value: the path was looked up and is not there.
    EXPECT_EQ((*answered)[0].exists, false);
    EXPECT_EQ(testing::read_file(store.recents_path), R"({
  "items": [
    {
      "path": "/nowhere/a.txt",
      "name": "a.txt",
      "kind": "file",
      "accessedAtMs": 1000
    }
  ]
})");
    ASSERT_TRUE(clear_recents(store));
    // Clearing writes an empty list and leaves the file in place.
    EXPECT_EQ(testing::read_file(store.recents_path), "{\n  \"items\": []\n}");
    // What was written reads back.
    const auto reloaded = load_browser_data(root() / "config");
    EXPECT_EQ(reloaded.favorites.snapshot(), store.favorites.snapshot());
    EXPECT_TRUE(reloaded.recents.snapshot().empty());
}

TEST_F(FavoritesRecentsTest, RecordingMovesToTheFrontKeepsEightyAndRefusesBlankPaths) {
    // Paths "/f0" to "/f80" are 81 items for 80 places, so "/f0" drops out and "/f1" becomes the
    // last.
    for (int i = 0; i < 81; ++i) {
        clock.advance_ms(1);
        ASSERT_TRUE(add_recent(store, clock, "folder", "/f" + std::to_string(i), "f"));
    }
    auto paths = recent_paths();
    ASSERT_EQ(paths.size(), kMaxRecentItems);
    EXPECT_EQ(paths.front(), "/f80");
    EXPECT_EQ(paths.back(), "/f1") << "the oldest item went";

    clock.advance_ms(5);
    // The list is full at this point. Recording a known path must replace its old entry and not
    // push another one out, so the size stays at 80.
    const auto moved = add_recent(store, clock, "Folder", "/f40", "again");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->size(), kMaxRecentItems);
    EXPECT_EQ(moved->front(), (RecentItem{"/f40", "again", "file", clock.now_epoch_ms(), std::nullopt}))
        << "new name, kind and time; a kind other than exactly folder is file";
    const auto after_move = recent_paths();
    EXPECT_EQ(std::count(after_move.begin(), after_move.end(), "/f40"), 1);

    // The last text holds a no-break space, so blank covers more than ASCII white space.
    for (const std::string blank : {"", "   ", "\u00a0\t"}) {
        const auto refused = add_recent(store, clock, "file", blank, "x");
        ASSERT_FALSE(refused) << blank;
        EXPECT_EQ(refused.error().message, "Recent path is empty.");
    }
    ASSERT_TRUE(add_recent(store, clock, "file", " /F40", "x"));
    EXPECT_EQ(recent_paths()[0], " /F40") << "kept untrimmed, and letter case makes another item";
    EXPECT_EQ(recent_paths()[1], "/f40");
}

TEST_F(FavoritesRecentsTest, ExistenceIsProbedOnEveryListHandedBack) {
    const auto file = root() / "here.txt";
    testing::write_file(file, "x");
    fs::create_symlink(file, root() / "link");
    fs::create_symlink(root() / "gone", root() / "broken");
    // Recorded in this order, the items come back reversed: missing, broken, link, file. That
    // gives false, false, true, true, and shows that a link counts as existing only when its
    // target does.
    for (const auto& path : {file, root() / "link", root() / "broken", root() / "missing"})
        ASSERT_TRUE(add_recent(store, clock, "file", path.string(), "n"));
    std::vector<bool> exists;
    // value() throws when nothing is set, so an item that was handed back without a check fails
    // the test.
    for (const auto& item : get_recents(store)) exists.push_back(item.exists.value());
    EXPECT_EQ(exists, (std::vector<bool>{false, false, true, true}));

    // Removing an unknown path is not an error and still answers with the whole list, checked for
    // existence.
    const auto after = remove_recent(store, "/never/recorded");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size(), 4u);
    EXPECT_TRUE(after->front().exists.has_value());
}

TEST_F(FavoritesRecentsTest, TrackingOffRecordsAndWritesNothing) {
    // With tracking on, this blank path would be refused, so success shows that the switch is
    // looked at first.
    const auto answered = record_recent(store, settings_with_tracking(false), clock, "file", "  ", "x");
    ASSERT_TRUE(answered) << "the path is not even checked";
    EXPECT_TRUE(answered->empty());
    EXPECT_FALSE(fs::exists(store.recents_path));
}

TEST_F(FavoritesRecentsTest, SetFavoritesFiltersAndKeepsTheFirstHundred) {
    // The first entry with an id wins. The last entry here is kept exactly as given, with the
    // space before its path and the capital in its kind.
    std::vector<FavoriteItem> items{
        {"a", "/a", "a", "folder"}, {"a", "/dup", "dup", "folder"}, {"b", " ", "blank", "folder"},
        {"c", "/c", "c", ""},       {"d", " /d", "d", "File"},
    };
    // All of these share one path, so only the id decides what is a repeat.
    for (int i = 0; i < 150; ++i) items.push_back({"n" + std::to_string(i), "/n", "n", "file"});
    const auto kept = set_favorites(store, items);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), kMaxFavorites);
    EXPECT_EQ((*kept)[0], items[0]);
    EXPECT_EQ((*kept)[1], items[4]) << "the repeated id, the blank path and the empty kind are dropped";
    // Two of the first five items are kept, which leaves 98 of the 100 places for "n0" to "n97".
    EXPECT_EQ(kept->back().id, "n97");
    EXPECT_EQ(store.favorites.snapshot(), *kept);

    ASSERT_TRUE(set_favorites(store, {}));
    EXPECT_TRUE(get_favorites(store).empty());
}

TEST_F(FavoritesRecentsTest, AFailedFavoritesSaveLeavesMemoryAsItWas) {
    ASSERT_TRUE(set_favorites(store, {{"a", "/a", "a", "folder"}}));
    fs::remove(store.favorites_path);
    fs::create_directories(store.favorites_path);  // a folder where the file goes
    // The file is written before memory changes, so a failed save leaves the old list in use.
    ASSERT_FALSE(set_favorites(store, {{"b", "/b", "b", "folder"}}));
    EXPECT_EQ(get_favorites(store), (std::vector<FavoriteItem>{{"a", "/a", "a", "folder"}}));

    // Recents keep the change in memory; the next good save writes it.
    fs::create_directories(store.recents_path);
    // The caller still gets the error, though the item is already in the list.
    ASSERT_FALSE(add_recent(store, clock, "file", "/r", "r"));
    EXPECT_EQ(recent_paths(), (std::vector<std::string>{"/r"}));
}

}  // namespace
}  // namespace tervane::desktop
