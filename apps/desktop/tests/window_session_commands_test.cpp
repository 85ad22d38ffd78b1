/*
 * Sends the window-session commands as JSON through a real dispatcher and command table, then
 * checks the answer against what the commands left behind. That state is spread over the session
 * map and its file, the set of closed windows, the folder-watch table and a fake shell that
 * records which windows were destroyed. Most tests put sessions straight into the store and go
 * through the dispatcher only for the command under test. The fixture installs the subsystems
 * before it attaches the fake shell, and stops the task pools before the base fixture is torn
 * down.
 */
#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dispatched_answer.hpp"
#include "idle_window_operations.hpp"

#include "bridge/shell_windows.hpp"
#include "browsing/browsing_command_rows.hpp"
#include "browsing/folder_watch.hpp"
#include "browsing/window_session_store.hpp"
#include "commands/command_table.hpp"
#include "dispatch/dispatcher.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "settings/settings_record.hpp"
#include "state/app_state.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"
#include "windows/new_window_session.hpp"
#include "windows/window_command_rows.hpp"
#include "windows/window_session_commands.hpp"
#include "windows/windows_injected.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;

// The shell's open windows; destroying one removes it.
class OpenWindows final : public ApplicationWindows {
public:
    explicit OpenWindows(std::vector<std::string> labels) : open_(std::move(labels)) {}

    core::Result<void> create_app_window(std::string_view label) override {
        std::lock_guard lock(mutex_);
        open_.emplace_back(label);
        return {};
    }
    std::vector<std::string> window_labels() override {
        std::lock_guard lock(mutex_);
        return open_;
    }
    // A label that isn't open is still recorded, and repeats are kept, so destroyed() gives each
    // request in the order it came.
    void destroy_window(std::string_view label) override {
        std::lock_guard lock(mutex_);
        std::erase(open_, std::string(label));
        destroyed_.emplace_back(label);
    }
    bool show_window(std::string_view) override { return false; }

    std::vector<std::string> destroyed() const {
        std::lock_guard lock(mutex_);
        return destroyed_;
    }

private:
    // The dispatcher works with task pools and a main-loop thread, so the lists are guarded in
    // case a command reaches them from a thread other than the test's.
    mutable std::mutex mutex_;
    std::vector<std::string> open_;
    std::vector<std::string> destroyed_;
};

// `count` tabs titled <prefix>0, <prefix>1, …
WindowSession tabs(std::size_t count, std::string_view prefix, std::uint64_t active = 0) {
    WindowSession session;
    for (std::size_t i = 0; i < count; ++i) {
        // Starting from a complete home tab gives each tab valid fields; only the title differs,
        // and the tests tell tabs apart by it.
        auto tab = single_tab_session(core::home_location()).tabs.front();
        tab.title = std::string(prefix) + std::to_string(i);
        session.tabs.push_back(std::move(tab));
    }
    // The index is stored without a range check. tabs(3, "m", 7) has three tabs and active index
    // 7, which the clamping case of the merge test needs.
    session.active_tab_index = active;
    return session;
}

std::vector<std::string> titles(const WindowSession& session) {
    std::vector<std::string> out;
    out.reserve(session.tabs.size());
    for (const auto& tab : session.tabs) out.push_back(tab.title);
    return out;
}

// Spells out an expected tab order in runs: {{"m", 1}, {"a", 2}} becomes m0, a0, a1, the same
// titles that tabs() gives.
std::vector<std::string> titles_of(std::initializer_list<std::pair<std::string_view, std::size_t>> parts) {
    std::vector<std::string> out;
    for (const auto& [prefix, count] : parts)
        for (std::size_t i = 0; i < count; ++i) out.push_back(std::string(prefix) + std::to_string(i));
    return out;
}

class WindowSessionCommandsTest : public testing::StoreTest {
protected:
    // The config folder and the settings are in the state before the subsystems are installed on
    // it, and the shell slot is fetched only after both installs.
    void SetUp() override {
        StoreTest::SetUp();
        fs::create_directories(config());
        state.dirs.config = config();
        state.settings = std::make_shared<SettingsStore>(config(), default_settings(), false);
        install_subsystem(state, kWindowsSubsystem);
        install_subsystem(state, kBrowsingSubsystem);
        state.services.get<ShellWindowsSlot>().attach(windows, frames);
    }
    void TearDown() override {
        // Pool tasks work on the state and the files under root(), so they get up to ten seconds
        // to stop before the base fixture is torn down.
        pools.stop(std::chrono::seconds(10));
        StoreTest::TearDown();
    }

    fs::path config() const { return root() / "config"; }

    // The window argument is the calling window, separate from any label in the JSON. It is main
    // by default; std::nullopt makes a call that comes from no window.
    Answer call(std::string name, std::string_view arguments,
                std::optional<WindowRecord> window = WindowRecord{"main"}) {
        return testing::dispatched_answer(dispatcher, std::move(name), arguments, std::move(window));
    }
    // Writes through the store, not the save command, so a test's preparation doesn't depend on
    // the dispatcher. A failed assertion returns from this helper only, and the test goes on.
    void save(const std::string& label, const WindowSession& session) {
        ASSERT_TRUE(store_window_session(state.services.get<BrowserDataStore>(), label, session)) << label;
    }
    // An empty list of folders is enough to give the label an entry in counts(), which is all that
    // watched() looks at.
    void watch(const std::string& label) { state.services.get<WindowWatchTable>().replace(label, {}); }
    std::vector<std::string> watched() const {
        std::vector<std::string> out;
        for (const auto& [label, count] : state.services.get<WindowWatchTable>().counts()) out.push_back(label);
        return out;
    }
    // Parses the file afresh on each call, so it shows what reached the disk and not merely what
    // the session map holds.
    WindowSessionMap saved_file() const {
        return parse_window_session_map(testing::read_file(state.services.get<BrowserDataStore>().session_path))
            .value();
    }

    OpenWindows windows{{"main", "win-1-1", "win-1-2", "win-1-3"}};
    testing::IdleWindowOperations frames;
    AppState state;
    EventHub events;
    TaskPools pools{2, 2};
    MainLoopThread main_loop;
    // Declared last because it is built from the state, events, pools and main loop above; it is
    // also destroyed before them.
    Dispatcher dispatcher{command_table(), state, events, pools, main_loop};
};

TEST_F(WindowSessionCommandsTest, SaveStoresUnderTheExactLabelAndRefusesABlankOne) {
    const std::string session = R"({"tabs":[],"activeTabIndex":0})";
    for (const std::string label : {"", "   ", "\t\n"}) {
        // The label goes through dump() because a raw tab or line feed inside a JSON string is
        // invalid. Without the escaping, the third label would fail as bad JSON and never reach
        // the check for blank labels.
        const Answer answer = call("save_window_session",
                                   R"({"windowLabel":)" + json::Value(label).dump() + R"(,"session":)" + session + "}");
        ASSERT_EQ(answer.kind, Answer::Kind::reject) << label;
        const auto error = json::parse(answer.json).value();
        EXPECT_EQ(error["code"], "INVALID_INPUT");
        EXPECT_EQ(error["message"], "Window label is empty.");
    }
    EXPECT_TRUE(state.services.get<BrowserDataStore>().sessions.snapshot().empty());

    // Blank labels are refused, but others aren't trimmed: " a " keeps both spaces. The active
    // index 3 is also saved as sent although there are no tabs, since saving doesn't clamp it.
    EXPECT_EQ(call("save_window_session", R"({"windowLabel":" a ","session":{"tabs":[],"activeTabIndex":3}})"),
              resolve_null());
    WindowSession expected;
    expected.active_tab_index = 3;
    EXPECT_EQ(saved_file(), (WindowSessionMap{{" a ", expected}}));

    // Here the arguments have the wrong shape, and the answer must name the argument at fault.
    const Answer not_a_session = call("save_window_session", R"({"windowLabel":"w","session":{"tabs":5}})");
    EXPECT_EQ(not_a_session.kind, Answer::Kind::reject);
    EXPECT_NE(not_a_session.json.find("session"), std::string::npos) << not_a_session.json;
}

TEST_F(WindowSessionCommandsTest, MergeGathersTabsInLabelOrderAndClosesOnlyTheWindowsItEmptied) {
    struct Case {
        std::string name;
        std::string keep;
        std::vector<std::pair<std::string, WindowSession>> saved;
        std::vector<std::string> expected_titles;
        std::uint64_t expected_active;
        std::vector<std::string> still_open;  // besides the kept window
    };
    // The kept window's tabs come first, then the others by label as text, so win-1-10 comes
    // before win-1-2. Index 7 becomes 2, the last of main's own three tabs, not 6, the last of the
    // merged seven. With 60 tabs kept, 40 of the 50 fit, so win-1-1 stays open with its whole
    // session. In the last case win-1-3 brings no tabs, so main's come first and main itself is
    // closed.
    const Case cases[] = {
        {"3+2+2 with the active index clamped",
         "main",
         {{"main", tabs(3, "m", 7)}, {"win-1-2", tabs(2, "b")}, {"win-1-10", tabs(2, "a")}},
         titles_of({{"m", 3}, {"a", 2}, {"b", 2}}),
         2,
         {}},
        {"60+50 fills 100 and the other window keeps its session",
         "main",
         {{"main", tabs(60, "m", 5)}, {"win-1-1", tabs(50, "a")}},
         titles_of({{"m", 60}, {"a", 40}}),
         5,
         {"win-1-1"}},
        {"a kept window without a session",
         "win-1-3",
         {{"main", tabs(1, "m")}, {"win-1-1", tabs(2, "a")}},
         titles_of({{"m", 1}, {"a", 2}}),
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own set of open windows, since the merge before it has destroyed
        // some.
        OpenWindows open({"main", "win-1-1", "win-1-2", "win-1-3"});
        state.services.get<ShellWindowsSlot>().attach(open, frames);
        state.services.get<BrowserDataStore>().sessions.replace({});
        // Saves under a label in this set are accepted but dropped, so labels merged away in one
        // case must be cleared before the next case saves its sessions.
        state.services.get<BrowserDataStore>().closed_windows.replace({});
        for (const auto& [label, session] : c.saved) save(label, session);
        // No window named gone is open, yet its watcher must stop too.
        for (const std::string label : {"main", "win-1-1", "win-1-2", "win-1-3", "gone"}) watch(label);

        const Answer answer = call("merge_all_windows", R"({"keepLabel":")" + c.keep + R"("})");
        ASSERT_EQ(answer.kind, Answer::Kind::resolve) << answer.json;
        const auto merged = json::read<WindowSession>(json::parse(answer.json).value()).value();
        EXPECT_EQ(titles(merged), c.expected_titles);
        EXPECT_EQ(merged.active_tab_index, c.expected_active);
        EXPECT_FALSE(merged.split);
        EXPECT_EQ(state.services.get<BrowserDataStore>().sessions.snapshot().at(c.keep), merged);

        // Open windows that never saved a session are closed as well: in the second case win-1-2
        // and win-1-3 go, and only main and win-1-1 remain.
        std::vector<std::string> expected_open{c.keep};
        expected_open.insert(expected_open.end(), c.still_open.begin(), c.still_open.end());
        std::ranges::sort(expected_open);
        auto now_open = open.window_labels();
        std::ranges::sort(now_open);
        EXPECT_EQ(now_open, expected_open);
        EXPECT_EQ(watched(), expected_open) << "watchers stop with their windows, also where none is open";
        // Reads the second saved entry, so a case that lists a window in still_open must put that
        // window's session second in saved.
        for (const std::string& label : c.still_open) EXPECT_EQ(saved_file().at(label), c.saved[1].second) << label;
    }
    // The slot still refers to the last case's local windows, which ended with the loop, so the
    // fixture's own are attached again before teardown.
    state.services.get<ShellWindowsSlot>().attach(windows, frames);
}

TEST_F(WindowSessionCommandsTest, MergeIntoAnUnknownWindowIsRefusedWithoutClosingAnything) {
    save("main", tabs(2, "m"));
    save("win-1-1", tabs(2, "a"));
    watch("win-1-1");
    const auto before = state.services.get<BrowserDataStore>().sessions.snapshot();

    // Labels are compared exactly, so MAIN doesn't match the open window main.
    for (const std::string keep : {"nobody", "", "MAIN"}) {
        const Answer answer = call("merge_all_windows", R"({"keepLabel":")" + keep + R"("})");
        ASSERT_EQ(answer.kind, Answer::Kind::reject) << keep;
        const auto error = json::parse(answer.json).value();
        EXPECT_EQ(error["code"], "INVALID_INPUT");
        EXPECT_EQ(error["message"], "Unknown window label.");
    }
    EXPECT_EQ(state.services.get<BrowserDataStore>().sessions.snapshot(), before);
    EXPECT_TRUE(state.services.get<BrowserDataStore>().closed_windows.snapshot().empty());
    EXPECT_TRUE(windows.destroyed().empty());
    EXPECT_EQ(watched(), (std::vector<std::string>{"win-1-1"}));

    // Without a shell only a saved window can be kept.
    ShellWindowsSlot no_shell;
    // The label win-1-2 is open in the fixture's shell but has no saved session, so with an empty
    // slot nothing shows that it exists.
    EXPECT_FALSE(merge_all_windows(state.services.get<BrowserDataStore>(), state.services.get<WindowWatchTable>(),
                                   no_shell, "win-1-2"));
    // The kept window's tabs lead even where its label sorts later: win-1-1 gives a0 and a1 before
    // main's m0 and m1.
    EXPECT_EQ(titles(merge_all_windows(state.services.get<BrowserDataStore>(), state.services.get<WindowWatchTable>(),
                                       no_shell, "win-1-1")
                         .value()),
              titles_of({{"a", 2}, {"m", 2}}));
}

TEST_F(WindowSessionCommandsTest, CloseForgetsTheSessionOfEveryWindowButMain) {
    save("main", tabs(2, "m"));
    save("win-1-1", tabs(1, "a"));
    for (const std::string label : {"main", "win-1-1"}) watch(label);
    // Marks the label as a merge would, to show that closing the window also lifts the mark.
    state.services.get<BrowserDataStore>().closed_windows.replace({"win-1-1"});

    // The arguments are empty: the window to close is the one that makes the call.
    EXPECT_EQ(call("close_window_session", "{}", WindowRecord{"win-1-1"}), resolve_null());
    EXPECT_EQ(saved_file(), (WindowSessionMap{{"main", tabs(2, "m")}}));
    EXPECT_TRUE(state.services.get<BrowserDataStore>().closed_windows.snapshot().empty())
        << "a later window of that label saves again";

    EXPECT_EQ(call("close_window_session", "{}", WindowRecord{"main"}), resolve_null());
    EXPECT_EQ(saved_file(), (WindowSessionMap{{"main", tabs(2, "m")}})) << "the main window's session stays";
    EXPECT_TRUE(watched().empty());
    // Keeping main's session doesn't keep its window: main is destroyed like the other, and its
    // watcher stops.
    EXPECT_EQ(windows.destroyed(), (std::vector<std::string>{"win-1-1", "main"}));

    EXPECT_EQ(call("close_window_session", "{}", std::nullopt).kind, Answer::Kind::reject) << "no calling window";
}

TEST_F(WindowSessionCommandsTest, TheLaunchRequestIsTakenOnce) {
    EXPECT_EQ(call("take_cli_request", "{}"), resolve_null());
    state.services.get<PendingLaunchRequest>().replace(
        LaunchRequest{"/srv/photos", LaunchMode::window, std::nullopt, LaunchAction::new_window});
    // The request isn't tied to the main window. Whichever window asks first gets it, and the next
    // call finds null again.
    EXPECT_EQ(call("take_cli_request", "{}", WindowRecord{"win-1-1"}),
              resolve_json(R"({"path":"/srv/photos","mode":"window","select":null,"action":"new-window"})"));
    EXPECT_EQ(call("take_cli_request", "{}"), resolve_null());
}

}  // namespace
}  // namespace tervane::desktop
