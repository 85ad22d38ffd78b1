/*
 * Drives the window commands by name through a real Dispatcher, with fakes standing in for the
 * shell's windows and frames. The fixture wires a fresh AppState to a manual clock, a map
 * environment and settings under the test's own root; call() sends a command and hands back its
 * Answer, whose JSON the tests read. A created window leaves traces in the answered label, in the
 * session store with its file, and in the labels the fake recorded, and the tests compare these.
 * Settings, environment and fakes must be set before the call that is to see them.
 */
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dispatched_answer.hpp"
#include "idle_window_operations.hpp"

#include "bridge/shell_windows.hpp"
#include "browsing/browsing_command_rows.hpp"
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
#include "windows/window_commands.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;

constexpr std::int64_t kNow = 1'700'000'000'123;
// Records a label only when creation succeeds, so created() lists the windows that opened, not
// those asked for. The mutex is there because the dispatcher is given pools and a main loop
// thread, so a command may run on another thread than the test that reads the list.
class FakeWindows final : public ApplicationWindows {
public:
    core::Result<void> create_app_window(std::string_view label) override {
        std::lock_guard lock(mutex_);
        // Checked before the label is recorded: a refused creation leaves no entry in created_.
        if (failure) return core::fail(window_creation_error(*failure));
        created_.emplace_back(label);
        return {};
    }
    std::vector<std::string> window_labels() override { return created(); }
    void destroy_window(std::string_view) override {}
    bool show_window(std::string_view) override { return false; }

    // Hands out a copy made under the lock, so a test can compare it without holding the mutex.
    std::vector<std::string> created() const {
        std::lock_guard lock(mutex_);
        return created_;
    }
    std::optional<std::string> failure;  // set before a call

private:
    mutable std::mutex mutex_;
    std::vector<std::string> created_;
};

// Answers true for the one label equal to `active` and false for others, but records each request
// either way, so a test can tell "asked and inactive" from "not asked".
class FakeFrames final : public testing::IdleWindowOperations {
public:
    bool request_attention(std::string_view label) override {
        asked.emplace_back(label);
        return label == active;
    }

    std::string active = "main";
    std::vector<std::string> asked;
};

// The number after the last "-" of a label win-<ms>-<n>.
std::uint64_t label_number(const std::string& label) { return std::stoull(label.substr(label.rfind('-') + 1)); }

class WindowCommandsTest : public testing::StoreTest {
protected:
    // Music is made under home but Downloads is not; the downloads cases below expect that
    // location all the same. The shell slot is fetched from the services, so attaching the fakes
    // comes after the subsystems are installed.
    void SetUp() override {
        StoreTest::SetUp();
        fs::create_directories(config());
        fs::create_directories(home() / "Music");
        environment.set("HOME", home().string());
        state.dirs.config = config();
        state.settings = std::make_shared<SettingsStore>(config(), default_settings(), false);
        state.clock = clock;
        state.environment = &environment;
        install_subsystem(state, kWindowsSubsystem);
        install_subsystem(state, kBrowsingSubsystem);
        state.services.get<ShellWindowsSlot>().attach(windows, frames);
    }
    void TearDown() override {
        // Tasks on the pools can still use the state and the files under the root, so they are
        // stopped before the base fixture is torn down.
        pools.stop(std::chrono::seconds(10));
        StoreTest::TearDown();
    }

    fs::path config() const { return root() / "config"; }
    fs::path home() const { return root() / "home"; }

    // Replaces the whole store with defaults plus this one value, so nothing carries over from an
    // earlier call. The value is not checked here, which lets tests plant unknown ids such as
    // "gallery".
    void set_new_window_location(std::string value) {
        Settings settings = default_settings();
        settings.general.new_window_location = std::move(value);
        state.settings = std::make_shared<SettingsStore>(config(), std::move(settings), false);
    }

    // Calls come from the window "main" unless told otherwise; std::nullopt stands for a call that
    // comes from no window.
    Answer call(std::string name, std::string_view arguments,
                std::optional<WindowRecord> window = WindowRecord{"main"}) {
        return testing::dispatched_answer(dispatcher, std::move(name), arguments, std::move(window));
    }
    // The new window's label, or "" with a test failure.
    std::string create_window(std::string_view arguments = "{}") {
        const Answer answer = call("create_tervane_window", arguments);
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot
        // be used in a function that returns a string.
        EXPECT_EQ(answer.kind, Answer::Kind::resolve) << answer.json;
        if (answer.kind != Answer::Kind::resolve) return "";
        return json::parse(answer.json).value().get<std::string>();
    }
    json::Value rejection(const Answer& answer) {
        EXPECT_EQ(answer.kind, Answer::Kind::reject) << answer.json;
        return json::parse(answer.json).value();
    }
    // Fills the saved session up to `count` windows besides what is there.
    void save_other_windows(std::size_t count) {
        // A failed ASSERT_TRUE leaves only this helper; the calling test goes on and fails at its
        // own checks.
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_TRUE(store_window_session(state.services.get<BrowserDataStore>(), "saved-" + std::to_string(i),
                                             single_tab_session(core::home_location())));
    }

    // Members are destroyed in reverse order, so the dispatcher goes before the state, hub, pools
    // and loop it was built on. Keep it declared last.
    core::MapEnvironment environment;
    std::shared_ptr<core::ManualClock> clock = std::make_shared<core::ManualClock>(kNow);
    FakeWindows windows;
    FakeFrames frames;
    AppState state;
    EventHub events;
    TaskPools pools{2, 2};
    MainLoopThread main_loop;
    Dispatcher dispatcher{command_table(), state, events, pools, main_loop};
};

// The manual clock stands still, so both labels share the prefix win-1700000000123- and only the
// last number tells them apart. The numbers are compared with each other, so the test does not
// depend on where the counter starts.
TEST_F(WindowCommandsTest, LabelsInOneMillisecondDifferInTheirNumber) {
    const std::string first = create_window();
    const std::string second = create_window();
    const std::string prefix = "win-" + std::to_string(kNow) + "-";
    EXPECT_TRUE(first.starts_with(prefix)) << first;
    EXPECT_TRUE(second.starts_with(prefix)) << second;
    EXPECT_EQ(label_number(second), label_number(first) + 1);
    EXPECT_EQ(windows.created(), (std::vector<std::string>{first, second}));
}

TEST_F(WindowCommandsTest, TheOneTabSessionIsSavedAtTheLocationWithItsTitle) {
    const std::string downloads = (home() / "Downloads").string();
    const std::string music = (home() / "Music").string();
    struct Case {
        std::string setting;
        std::string arguments;
        core::LocationRef location;
        std::string title;
    };
    // A location in the arguments wins over the setting, a null one counts as absent, and a
    // setting that is not a known id opens home. For a given location the title equals its display
    // text, even for "/".
    const Case cases[] = {
        {"downloads", "{}", core::local_location_ref(downloads), "Downloads"},
        {"home", "{}", core::home_location(), "Home"},
        {"Home", "{}", core::home_location(), "Home"},  // ids compare case-sensitively
        {"Downloads", "{}", core::home_location(), "Home"},
        {"gallery", "{}", core::home_location(), "Home"},
        {"downloads", R"({"location":null})", core::local_location_ref(downloads), "Downloads"},
        {"downloads",
         R"({"location":{"provider":"recents","path":"","display":"Recents"}})",
         {core::LocationProvider::recents, "", "Recents"},
         "Recents"},
        {"downloads",
         R"({"location":{"provider":"local","path":")" + music + R"(","display":"Music"}})",
         {core::LocationProvider::local, music, "Music"},
         "Music"},
        {"downloads",
         R"({"location":{"provider":"local","path":"/","display":"/"}})",
         {core::LocationProvider::local, "/", "/"},
         "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting + " " + c.arguments);
        set_new_window_location(c.setting);
        const std::string label = create_window(c.arguments);

        WindowSession expected;
        // The new tab's history already holds its own location as the single entry, with index 0
        // pointing at it.
        expected.tabs.push_back(TabSession{.location = c.location,
                                           .title = c.title,
                                           .history = {{.location = c.location, .selection = {}, .anchor_id = {}}},
                                           .history_index = 0,
                                           .active_view = {},
                                           .pane = {},
                                           .pinned = false});
        EXPECT_EQ(state.services.get<BrowserDataStore>().sessions.snapshot().at(label), expected);
        // Read back from disk as well as from memory: the session must have reached the file by
        // the time the command has answered.
        EXPECT_EQ(parse_window_session_map(testing::read_file(state.services.get<BrowserDataStore>().session_path))
                      .value()
                      .at(label),
                  expected);
        EXPECT_EQ(windows.created().back(), label);
        state.services.get<BrowserDataStore>().sessions.replace({});  // keeps the next case below the window limit
    }
}

TEST_F(WindowCommandsTest, WithoutAHomeFolderTheStandardFoldersOpenHome) {
    // With HOME gone there is no path to put Downloads under. The command still succeeds and falls
    // back to the home location instead of rejecting.
    environment.unset("HOME");
    set_new_window_location("downloads");
    const std::string label = create_window();
    EXPECT_EQ(state.services.get<BrowserDataStore>().sessions.snapshot().at(label).tabs.at(0).location,
              core::home_location());
}

// One created window plus kMaxSavedWindows - 1 saved ones fill the session exactly. If the first
// label ends in 7, the refused call uses up 8 and the next window gets 9, hence the + 2 at the
// end.
TEST_F(WindowCommandsTest, TwelveSavedWindowsRefuseTheNextWithoutOpeningItButTheCounterMoves) {
    const std::string before = create_window();
    save_other_windows(kMaxSavedWindows - 1);

    const json::Value refused = rejection(call("create_tervane_window", "{}"));
    EXPECT_EQ(refused["code"], "INVALID_INPUT");
    EXPECT_EQ(refused["message"], "Too many windows in session.");
    // The refusal comes before the window is opened and before anything is saved: the fake still
    // lists one window and the session keeps its size.
    EXPECT_EQ(windows.created(), (std::vector<std::string>{before}));
    EXPECT_EQ(state.services.get<BrowserDataStore>().sessions.snapshot().size(), kMaxSavedWindows);

    // Makes room for one window; without it the next call would be refused as well and give no
    // label to compare.
    state.services.get<BrowserDataStore>().sessions.write([](WindowSessionMap& saved) { saved.erase("saved-0"); });
    EXPECT_EQ(label_number(create_window()), label_number(before) + 2);
}

// Shows the order inside the command: the session is saved first and the window opened afterwards,
// and a failed opening does not take the saved session back.
TEST_F(WindowCommandsTest, AWindowThatCannotOpenKeepsItsSavedSession) {
    windows.failure = "the display went away";
    const json::Value refused = rejection(call("create_tervane_window", "{}"));
    EXPECT_EQ(refused["code"], "INTERNAL");
    EXPECT_EQ(refused["message"], "Unable to create a new window.");
    EXPECT_EQ(refused["detail"], "the display went away");

    const auto saved = state.services.get<BrowserDataStore>().sessions.snapshot();
    ASSERT_EQ(saved.size(), 1u);
    // The rejection does not tell the label, so the entry is recognised by the prefix that the
    // fixed clock gives it.
    EXPECT_TRUE(saved.begin()->first.starts_with("win-" + std::to_string(kNow) + "-"));
    EXPECT_TRUE(parse_window_session_map(testing::read_file(state.services.get<BrowserDataStore>().session_path))
                    .value()
                    .contains(saved.begin()->first));
}

TEST_F(WindowCommandsTest, WithoutADesktopShellNoWindowOpens) {
    // A slot to which nothing was attached. The function is called directly, since the fixture's
    // own slot already has the fakes.
    ShellWindowsSlot no_shell;
    EXPECT_EQ(create_app_window(no_shell, "win-1-1").error(), window_creation_error(kNoDesktopShell));
}

// The difference of 1 shows that the bad call took no number. Compare the refusal for a full
// session, which does use one up.
TEST_F(WindowCommandsTest, ABadLocationIsRejectedBeforeALabelIsTaken) {
    const std::string before = create_window();
    const Answer answer = call("create_tervane_window", R"({"location":5})");
    EXPECT_EQ(answer.kind, Answer::Kind::reject);
    EXPECT_NE(answer.json.find("location"), std::string::npos) << answer.json;
    EXPECT_EQ(label_number(create_window()), label_number(before) + 1);
}

TEST_F(WindowCommandsTest, FlashTaskbarAnswersWhetherTheWindowWasActive) {
    EXPECT_EQ(call("flash_taskbar", "{}", WindowRecord{"main"}), resolve_json("true"));
    EXPECT_EQ(call("flash_taskbar", "{}", WindowRecord{"win-1-1"}), resolve_json("false"));
    EXPECT_EQ(frames.asked, (std::vector<std::string>{"main", "win-1-1"}));

    // Only the windows subsystem is installed and no shell attached, so the command has to answer
    // false rather than reject. The second dispatcher borrows the fixture's hub, pools and loop.
    AppState bare;  // no shell
    install_subsystem(bare, kWindowsSubsystem);
    Dispatcher without_shell{command_table(), bare, events, pools, main_loop};
    EXPECT_EQ(testing::dispatched_answer(without_shell, "flash_taskbar", "{}", WindowRecord{"main"}),
              resolve_json("false"));
}

TEST_F(WindowCommandsTest, SyncWindowThemeDecodesBothFlagsAndAnswersNull) {
    EXPECT_EQ(call("sync_window_theme", R"({"dark":false,"highContrast":true})"), resolve_null());
    // A missing flag is a rejection, not a silent false. The call after it has both flags but no
    // calling window, and that alone is enough to reject it.
    EXPECT_EQ(call("sync_window_theme", R"({"dark":true})").kind, Answer::Kind::reject);
    EXPECT_EQ(call("sync_window_theme", R"({"dark":true,"highContrast":false})", std::nullopt).kind,
              Answer::Kind::reject);
}

}  // namespace
}  // namespace tervane::desktop
