#include <gtest/gtest.h>

#include "browsing/window_session_store.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/atomic_file.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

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
    void SetUp() override {
        StoreTest::SetUp();
        fs::create_directories(root() / "config");
        store = load_browser_data(root() / "config");
    }
    // Saves windows w0 … w<count-1>, one tab each.
    void save_windows(std::size_t count) {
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

    const WindowSessionMap expected{{" spaced ", session_with_tabs(1)}, {"main", session_with_tabs(3)}};
    EXPECT_EQ(store.sessions.snapshot(), expected);
    EXPECT_EQ(saved_file(), expected);
    const std::string text = testing::read_file(store.session_path);
    EXPECT_TRUE(text.starts_with("{\n  \"windows\": {\n    \" spaced \": {\n")) << text;
    EXPECT_TRUE(text.ends_with("}\n"));
    for (const auto& entry : fs::directory_iterator(store.session_path.parent_path()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(WindowSessionStoreTest, TabLimitRefusesOnlyPastOneHundred) {
    ASSERT_TRUE(store_window_session(store, "main", session_with_tabs(kMaxTabsPerWindowSession)));
    const auto refused = store_window_session(store, "main", session_with_tabs(kMaxTabsPerWindowSession + 1));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, core::ErrorCode::InvalidInput);
    EXPECT_EQ(refused.error().message, "Too many tabs in window session.");
    EXPECT_EQ(store.sessions.snapshot().at("main").tabs.size(), kMaxTabsPerWindowSession);
}

TEST_F(WindowSessionStoreTest, WindowLimitRefusesANewLabelOnlyWhenTwelveAreSaved) {
    save_windows(kMaxSavedWindows - 1);
    ASSERT_TRUE(store_window_session(store, "twelfth", session_with_tabs(1)));
    const auto before = saved_file();

    const auto refused = store_window_session(store, "thirteenth", session_with_tabs(1));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, core::ErrorCode::InvalidInput);
    EXPECT_EQ(refused.error().message, "Too many windows in session.");
    EXPECT_FALSE(store.sessions.snapshot().contains("thirteenth"));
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
    EXPECT_FALSE(fs::exists(store.session_path));
}

TEST_F(WindowSessionStoreTest, AFailedWriteIsTheAnswer) {
    fs::create_directories(store.session_path);  // a folder where the file should go
    const auto failed = store_window_session(store, "main", session_with_tabs(1));
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().code, core::ErrorCode::InvalidInput);
}

}  // namespace
}  // namespace tervane::desktop
