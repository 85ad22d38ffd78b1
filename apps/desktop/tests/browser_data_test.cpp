/*
 * Loads favorites, recents and sessions from a config folder and checks what ends up in memory and
 * in the log. The fixture tests put real files below the fixture's root and go through
 * load_browser_data, which returns a usable store even for damaged input. The last test calls the
 * two list parsers directly, because only there can the error text for each malformed input be
 * examined.
 */
#include <gtest/gtest.h>

#include "browsing/browser_data.hpp"
#include "stores_fixture.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSession = R"({"windows":{"main":{"tabs":[{"location":{"provider":"local",
  "path":"/home/ana","display":"/home/ana"},"title":"ana","history":[],"historyIndex":0,"pinned":true}],
  "activeTabIndex":0}}})";

class BrowserDataTest : public testing::StoreTest {
protected:
    fs::path config() const { return root() / "config"; }
};

TEST_F(BrowserDataTest, MissingFilesGiveEmptyListsSilently) {
    const auto store = load_browser_data(config());
    EXPECT_TRUE(store.favorites.snapshot().empty());
    EXPECT_TRUE(store.recents.snapshot().empty());
    EXPECT_TRUE(store.sessions.snapshot().empty());
    EXPECT_TRUE(store.closed_windows.snapshot().empty());
    // The path is filled in even though no such file exists.
    EXPECT_EQ(store.session_path, config() / "session.json");
    // A missing file is an ordinary state, so the log must hold no event of any level, not merely
    // no warning.
    EXPECT_TRUE(log_->events().empty());
}

TEST_F(BrowserDataTest, ReadsTheThreeFiles) {
    // The unknown member "other" is passed over: the item is still read and nothing is logged.
    testing::write_file(config() / "favorites.json",
                        R"({"items":[{"id":"f1","path":"/srv","name":"srv","kind":"folder"}],"other":1})");
    testing::write_file(config() / "recents.json",
                        R"({"items":[{"path":"/a.txt","name":"a.txt","kind":"file","accessedAtMs":5,"exists":true}]})");
    testing::write_file(config() / "session.json", kSession);

    const auto store = load_browser_data(config());
    EXPECT_EQ(store.favorites.snapshot(), (std::vector<FavoriteItem>{{"f1", "/srv", "srv", "folder"}}));
    EXPECT_EQ(recents_snapshot(store), (std::vector<RecentItem>{{"/a.txt", "a.txt", "file", 5, true}}));
    const auto sessions = store.sessions.snapshot();
    // The size checks are ASSERTs because at() and the index below would fail on an empty result.
    ASSERT_EQ(sessions.size(), 1u);
    ASSERT_EQ(sessions.at("main").tabs.size(), 1u);
    EXPECT_TRUE(sessions.at("main").tabs[0].pinned);
    EXPECT_TRUE(log_->events().empty());
}

TEST_F(BrowserDataTest, DamagedFileGivesDefaultsAndOneWarningNamingIt) {
    struct Case {
        std::string_view file, text;
        bool corrupt;
    };
    // One bad item spoils its whole file: the recents entry lacks its name, kind and time, and the
    // list comes back empty instead of shorter. Text after a complete JSON value also counts as
    // damage, as does an array where "windows" needs an object.
    const Case cases[] = {
        {"favorites.json", R"({"other":[]})", false},  // no "items": an empty list
        {"favorites.json", "not json", true},
        {"recents.json", R"({"items":[{"path":"/a"}]})", true},
        {"session.json", std::string_view(R"({"windows":{}} trailing)"), true},
        {"session.json", R"({"windows":[]})", true},
    };
    for (const auto& c : cases) {
        // The distance from the start of the array is the case's index, so the third case uses the
        // folder "2/config". With a folder each, a damaged file from one case cannot add a warning
        // to the next.
        const auto config_dir = root() / std::to_string(&c - cases) / "config";
        testing::write_file(config_dir / c.file, c.text);
        // The log keeps growing over the loop, so each case compares with the count taken just
        // before its own load.
        const auto before = log_->warnings().size();

        const auto store = load_browser_data(config_dir);
        EXPECT_TRUE(store.favorites.snapshot().empty() && store.recents.snapshot().empty() &&
                    store.sessions.snapshot().empty())
            << c.text;
        // Loading must leave the damaged text on disk, so that its content is not lost by merely
        // starting the program.
        EXPECT_EQ(testing::read_file(config_dir / c.file), c.text) << "the file is not rewritten at start-up";

        const auto warnings = log_->warnings();
        ASSERT_EQ(warnings.size(), before + (c.corrupt ? 1 : 0)) << c.text;
        if (!c.corrupt) continue;
        EXPECT_EQ(warnings.back().message, "browser data file is corrupt; using defaults");
        EXPECT_EQ(warnings.back().target, "tervane_desktop_lib::browser_data");
        EXPECT_EQ(testing::field_value(warnings.back(), "file"), (config_dir / c.file).string());
        EXPECT_NE(testing::field_value(warnings.back(), "error"), "<absent>");
    }
}

TEST(BrowserDataFiles, ReadingIsStrict) {
    struct Case {
        std::string_view text;
        bool favorites;          // else recents
        std::size_t items;       // read as this many items, or
        std::string_view error;  // refused with this text in the error
    };
    // An object may also be written as an array of its members in order. In the third case the
    // outer array is the file, the next one is its item list and the innermost is one favorite
    // with four members, which is why three members are refused. A repeated key is an error even
    // though one value could have been picked, and a time of 1.5 is refused, not rounded.
    const Case cases[] = {
        {R"({})", true, 0, ""},
        {R"([])", true, 0, ""},
        {R"([[["i","/p","n","folder"]]])", true, 1, ""},  // the array forms
        {R"({"items":[{"id":"i","path":"/p","name":"n","kind":"folder","id":"j"}]})", true, 0, "duplicate key `id`"},
        {R"({"items":[],"items":[]})", true, 0, "duplicate key `items`"},
        {R"({"items":[["i","/p","n"]]})", true, 0, "invalid length 3"},
        {R"({"items":[{"path":"/a","name":"a","kind":"file","accessedAtMs":1,"exists":null}]})", false, 1, ""},
        {R"({"items":[["/a","a","file",1,true]]})", false, 1, ""},
        {R"({"items":[{"path":"/a","name":"a","kind":"file","accessedAtMs":1.5}]})", false, 0, "invalid type"},
        {R"({"items":[{"path":"/a","name":"a","kind":"file"}]})", false, 0, "missing field `accessedAtMs`"},
        {R"({"items":[]} x)", false, 0, "expected end of input"},
    };
    for (const auto& c : cases) {
        // TRY leaves the enclosing function with the error, which a test body returning void
        // cannot do. The lambda is called on the spot and turns both parsers' results into one
        // type, an item count or an error.
        const auto count = [&c]() -> core::json::ReadResult<std::size_t> {
            if (c.favorites) {
                TRY(auto items, parse_favorites_file(c.text));
                return items.size();
            }
            TRY(auto items, parse_recents_file(c.text));
            return items.size();
        }();
        if (c.error.empty()) {
            ASSERT_TRUE(count) << c.text << ": " << count.error();
            EXPECT_EQ(*count, c.items) << c.text;
        } else {
            ASSERT_FALSE(count) << c.text;
            // Searching for a part of the message leaves the parser free to add details such as a
            // position.
            EXPECT_NE(count.error().find(c.error), std::string::npos) << c.text << ": " << count.error();
        }
    }
}

}  // namespace
}  // namespace tervane::desktop
