/*
 * Exercises the window-session store directly, without commands or a shell. Saving, removing and
 * merging act on a map of sessions by label, a set of closed labels and one JSON file that is
 * written from the map. The tests compare the map with the file after a change, and check that a
 * refused or ignored save alters neither. A merge puts the labels it used up into the closed set,
 * where their saves are ignored until the label is removed. The last test feeds text straight to
 * the parser to fix which files it reads and which it refuses.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "browsing/window_session_store.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/atomic_file.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// Two calls with the same count give equal sessions, so the tests also use this to build the value
// they expect.
WindowSession session_with_tabs(std::size_t count) {
    WindowSession session;
    for (std::size_t i = 0; i < count; ++i) {
        TabSession tab;
        tab.location = core::local_location_ref("/srv/" + std::to_string(i));
        tab.title = std::to_string(i);
        session.tabs.push_back(std::move(tab));
    }
    return session;
}

class WindowSessionStoreTest : public testing::StoreTest {
protected:
    // The folder is created before loading, and no session file is in it yet, so each test starts
    // from an empty store.
    void SetUp() override {
        StoreTest::SetUp();
        fs::create_directories(root() / "config");
        store = load_browser_data(root() / "config");
    }
    // Saves windows w0 … w<count-1>, one tab each.
    void save_windows(std::size_t count) {
        // Saves go through the real limits, so a count above kMaxSavedWindows would fail here.
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_TRUE(store_window_session(store, "w" + std::to_string(i), session_with_tabs(1)));
    }
    WindowSessionMap saved_file() const {
        return parse_window_session_map(testing::read_file(store.session_path)).value();
    }

    BrowserDataStore store;
};

TEST_F(WindowSessionStoreTest, StoresTheSessionAndWritesTheFileFromTheMap) {
    ASSERT_TRUE(store_window_session(store, "main", session_with_tabs(2)));
    ASSERT_TRUE(store_window_session(store, " spaced ", session_with_tabs(1)));
    ASSERT_TRUE(store_window_session(store, "main", session_with_tabs(3)));  // replaced whole

    // The space sorts before the m of main, so " spaced " is also the first label in the file,
    // which the check on the opening text relies on.
    const WindowSessionMap expected{{" spaced ", session_with_tabs(1)}, {"main", session_with_tabs(3)}};
    EXPECT_EQ(store.sessions.snapshot(), expected);
    EXPECT_EQ(saved_file(), expected);
    const std::string text = testing::read_file(store.session_path);
    EXPECT_TRUE(text.starts_with("{\n  \"windows\": {\n    \" spaced \": {\n")) << text;
    EXPECT_TRUE(text.ends_with("}\n  }\n}")) << "no line feed after the last brace";
    // Writing must not leave a temporary file beside the finished one.
    for (const auto& entry : fs::directory_iterator(store.session_path.parent_path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(WindowSessionStoreTest, TabLimitRefusesOnlyPastOneHundred) {
    // The limit itself is allowed: 100 tabs are saved and 101 are refused.
    ASSERT_TRUE(store_window_session(store, "main", session_with_tabs(kMaxTabsPerWindowSession)));
    const auto refused = store_window_session(store, "main", session_with_tabs(kMaxTabsPerWindowSession + 1));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, core::ErrorCode::InvalidInput);
    EXPECT_EQ(refused.error().message, "Too many tabs in window session.");
    // The refused save has replaced nothing; the session with 100 tabs is still there.
    EXPECT_EQ(store.sessions.snapshot().at("main").tabs.size(), kMaxTabsPerWindowSession);
}

TEST_F(WindowSessionStoreTest, WindowLimitRefusesANewLabelOnlyWhenTwelveAreSaved) {
    // Eleven windows, w0 to w10, leave room for exactly one more label.
    save_windows(kMaxSavedWindows - 1);
    ASSERT_TRUE(store_window_session(store, "twelfth", session_with_tabs(1)));
    const auto before = saved_file();

    const auto refused = store_window_session(store, "thirteenth", session_with_tabs(1));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, core::ErrorCode::InvalidInput);
    EXPECT_EQ(refused.error().message, "Too many windows in session.");
    EXPECT_FALSE(store.sessions.snapshot().contains("thirteenth"));
    // The refusal comes without a change to the file as well as to the map.
    EXPECT_EQ(saved_file(), before);

    // A label already saved may still change.
    ASSERT_TRUE(store_window_session(store, "twelfth", session_with_tabs(4)));
    EXPECT_EQ(saved_file().at("twelfth").tabs.size(), 4u);
}

TEST_F(WindowSessionStoreTest, AWindowMergedAwayIsAcceptedAndIgnored) {
    store.closed_windows.replace({"win-1-1"});
    ASSERT_TRUE(store_window_session(store, "win-1-1", session_with_tabs(1)));
    // Not even the tab limit applies: nothing of it is kept.
    ASSERT_TRUE(store_window_session(store, "win-1-1", session_with_tabs(kMaxTabsPerWindowSession + 1)));
    EXPECT_TRUE(store.sessions.snapshot().empty());
    // An ignored save doesn't even create the file, although it reports success.
    EXPECT_FALSE(fs::exists(store.session_path));
}

TEST_F(WindowSessionStoreTest, AFailedWriteIsTheAnswer) {
    // A folder at this path makes the write fail whatever rights the test runs with.
    fs::create_directories(store.session_path);  // a folder where the file should go
    const auto failed = store_window_session(store, "main", session_with_tabs(1));
    ASSERT_FALSE(failed);
    // A write error must stay distinct from the tab and window limits, which answer InvalidInput.
    EXPECT_NE(failed.error().code, core::ErrorCode::InvalidInput);
}

TEST_F(WindowSessionStoreTest, MergeFillsUpToOneHundredTabsAndWindowsThatDoNotFitKeepTheirSessions) {
    auto kept = session_with_tabs(60);
    // Index 7 lies within the 60 tabs, so the merge must carry it over unchanged, together with
    // the split.
    kept.active_tab_index = 7;
    kept.split = SplitSession{true, "vertical", 40, false, "primary", 0};
    ASSERT_TRUE(store_window_session(store, "main", kept));
    ASSERT_TRUE(store_window_session(store, "b", session_with_tabs(30)));
    auto a = session_with_tabs(50);
    // Without the prefix these titles would be the same numbers as the kept window's, and the
    // checks at 60 and 99 couldn't tell whose tabs are there.
    for (auto& tab : a.tabs) tab.title = "a" + tab.title;
    ASSERT_TRUE(store_window_session(store, "a", a));
    // A session with no tabs always fits, even when there is no room left, so this window counts
    // as merged away.
    ASSERT_TRUE(store_window_session(store, "0-empty", WindowSession{}));

    // After main's 60 tabs there is room for 40. In label order 0-empty adds none, a fills the
    // room with a0 to a39, and b finds none left. A window that fits only in part counts as left
    // out.
    const auto [merged, left_out] = merge_window_sessions(store, "main");
    ASSERT_EQ(merged.tabs.size(), kMaxTabsPerWindowSession);
    EXPECT_EQ(merged.tabs[59], kept.tabs[59]);
    EXPECT_EQ(merged.tabs[60].title, "a0");
    EXPECT_EQ(merged.tabs[99].title, "a39");
    EXPECT_EQ(merged.active_tab_index, 7u);
    EXPECT_EQ(merged.split, kept.split);
    // a and b lose nothing: they keep their whole sessions; only the window that fitted is gone.
    EXPECT_EQ(left_out, (std::vector<std::string>{"a", "b"}));
    // The first 40 tabs of a are now in the file twice, once in main and once in its own session,
    // because a session is dropped only if all of it fitted.
    EXPECT_EQ(saved_file(), (WindowSessionMap{{"main", merged}, {"a", a}, {"b", session_with_tabs(30)}}));
    EXPECT_EQ(store.closed_windows.snapshot(), (std::set<std::string>{"0-empty"}));

    // A late save from a merged window changes nothing, until its close is processed.
    ASSERT_TRUE(store_window_session(store, "0-empty", session_with_tabs(1)));
    EXPECT_FALSE(store.sessions.snapshot().contains("0-empty"));
    // No session is stored under this label by now, but removing it still clears the closed mark,
    // and that is what lets the next save through.
    remove_window_session(store, "0-empty");
    ASSERT_TRUE(store_window_session(store, "0-empty", session_with_tabs(1)));
    EXPECT_TRUE(saved_file().contains("0-empty"));
}

TEST_F(WindowSessionStoreTest, MergeClampsTheActiveTabAndStartsEmptyForAnUnstoredLabel) {
    auto three = session_with_tabs(3);
    three.active_tab_index = 7;
    ASSERT_TRUE(store_window_session(store, "main", three));
    // Three tabs end at index 2, so 7 becomes 2.
    EXPECT_EQ(merge_window_sessions(store, "main").session.active_tab_index, 2u);

    ASSERT_TRUE(store_window_session(store, "win-9", session_with_tabs(1)));
    auto ten = session_with_tabs(1);
    ten.tabs[0].title = "ten";
    ASSERT_TRUE(store_window_session(store, "win-10", ten));
    // The label fresh has no session, so the merge starts with no tabs and takes main's three,
    // then win-10's, then win-9's: five in all, with win-10's at index 3. As text, 1 sorts before
    // 9.
    const auto merged = merge_window_sessions(store, "fresh").session;
    ASSERT_EQ(merged.tabs.size(), 5u);
    EXPECT_EQ(merged.tabs[3].title, "ten") << "win-10 sorts before win-9";
    EXPECT_EQ(merged.active_tab_index, 0u);
    EXPECT_FALSE(merged.split);
}

TEST_F(WindowSessionStoreTest, RemovingRewritesOnlyWhenASessionWasStored) {
    save_windows(2);
    // With the file deleted, its return shows that a removal wrote it, and its absence that none
    // did.
    fs::remove(store.session_path);
    remove_window_session(store, "never-saved");
    EXPECT_FALSE(fs::exists(store.session_path));
    remove_window_session(store, "w0");
    EXPECT_EQ(saved_file(), (WindowSessionMap{{"w1", session_with_tabs(1)}}));

    fs::remove(store.session_path);
    // A folder in the file's place makes the write fail again. The removal gives its caller no
    // error, so the warning in the log is the only trace, and there must be exactly one.
    fs::create_directories(store.session_path);
    remove_window_session(store, "w1");
    ASSERT_EQ(log_->warnings().size(), 1u);
    EXPECT_EQ(log_->warnings()[0].message, "failed to persist session after window removal");
}

TEST(WindowSessionFile, ReadingRules) {
    constexpr std::string_view kTab = R"({"location":{"provider":"local","path":"/p","display":"/p"},"title":"t"})";
    struct Case {
        std::string text;
        // Matched as a part of the message, so a case needs to give only the words that matter.
        std::string_view error;  // empty: it reads
    };
    const std::string tab(kTab);
    // Window labels may repeat and the later one wins, but a member repeated inside an object of
    // fixed shape is refused. The ratio must be a whole number that isn't negative and fits 32
    // bits: 4294967296 is one more than the largest. A member with a default may be left out, yet
    // null in its place is refused.
    const Case cases[] = {
        {R"({"windows":{"w":{"tabs":[)" + tab + "]}}}", ""},                  // every other member has its default
        {R"({"windows":{"w":{"tabs":[]},"w":{"tabs":[)" + tab + "]}}}", ""},  // a repeated label: the later one
        {R"([{"w":[[)" + tab + "]]}]", ""},                                   // array forms, trailing members left out
        {R"({"windows":{"w":{"tabs":[],"tabs":[]}}})", "duplicate key `tabs`"},
        {R"({"windows":{"w":{"tabs":[{"location":{"provider":"local","path":"/p","path":"/q","display":"/p"},"title":"t"}]}}})",
         "duplicate key `path`"},
        {R"({"windows":{},"windows":{}})", "duplicate key `windows`"},
        {R"({"windows":{"w":{"tabs":[],"split":{"ratio":0.5}}}})", "invalid type"},
        {R"({"windows":{"w":{"tabs":[],"split":{"ratio":-1}}}})", "invalid"},
        {R"({"windows":{"w":{"tabs":[],"split":{"ratio":4294967296}}}})", "invalid"},
        {R"({"windows":{"w":{"tabs":[],"activeTabIndex":null}}})", "invalid type"},
        {R"({"windows":{"w":{"tabs":[{"location":{"provider":"local","path":"/p","display":"/p"}}]}}})",
         "missing field `title`"},
        {"", "unexpected end of input"},  // an empty file is corrupt
    };
    for (const auto& c : cases) {
        const auto read = parse_window_session_map(c.text);
        if (c.error.empty()) {
            ASSERT_TRUE(read) << c.text << ": " << read.error();
            ASSERT_EQ(read->size(), 1u) << c.text;
            // For the repeated label this also shows which one won: the first w has no tabs, so a
            // single tab can come only from the second.
            ASSERT_EQ(read->at("w").tabs.size(), 1u) << c.text;
            EXPECT_EQ(read->at("w").tabs[0].title, "t");
        } else {
            ASSERT_FALSE(read) << c.text;
            EXPECT_NE(read.error().find(c.error), std::string::npos) << c.text << ": " << read.error();
        }
    }
}

}  // namespace
}  // namespace tervane::desktop
