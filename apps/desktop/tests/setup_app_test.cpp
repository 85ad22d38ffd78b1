/*
 * Tests the work done at startup: reopening saved windows, starting the shortcut helper with its
 * sign-in entry, and purging old Trash items. The fixture points an AppState at a temporary
 * folder, a map of environment variables, a fake launcher and a window host that just records
 * labels. A test saves sessions or plants Trash items, calls setup_app or a narrower startup
 * function, and then reads the labels, launches, files and log lines left behind. Background jobs
 * run on pool threads, so tests wait for them, and the pools are stopped before the fixture goes
 * away.
 */
#include <chrono>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/core/executable_path.hpp"
#include "tervane/platform/fake_program_launcher.hpp"

#include "browsing/browser_data.hpp"
#include "browsing/browsing_command_rows.hpp"
#include "browsing/window_session_store.hpp"
#include "settings/settings_record.hpp"
#include "startup/setup_app.hpp"
#include "startup/trash_auto_purge.hpp"
#include "stores_fixture.hpp"
#include "windows/new_window_session.hpp"
#include "windows/restore_windows.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

// A limit for hangs, not an expected duration: the waiting loops and drain_blocking go on as soon
// as their condition holds.
constexpr auto kDeadline = std::chrono::seconds(10);

// Opens nothing and remembers which labels were asked for, in order. The list keeps growing over
// several setup_app calls in one test.
class RecordingWindows final : public ApplicationWindows {
public:
    core::Result<void> create_app_window(std::string_view label) override {
        std::lock_guard lock(mutex_);
        // Recorded before the refusal below, so asked() also counts windows that failed to open.
        asked_.emplace_back(label);
        if (label == failing) return core::fail(window_creation_error("no display"));
        return {};
    }
    std::vector<std::string> window_labels() override { return asked(); }
    void destroy_window(std::string_view) override {}
    bool show_window(std::string_view) override { return false; }

    // Returns a copy made under the lock, so the caller can read it while another thread adds
    // labels.
    std::vector<std::string> asked() const {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    // The one label to refuse. Set it before windows are asked for, since the assignment itself
    // takes no lock.
    std::string failing;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> asked_;
};

// Waits for the blocking jobs posted before it: the pools in these tests have one blocking thread.
void drain_blocking(TaskPools& pools) {
    // With a single blocking thread this job starts only after the earlier ones have ended; with
    // two, an earlier job could still be running. A failed ASSERT leaves only this function, so
    // the calling test goes on.
    std::promise<void> done;
    ASSERT_TRUE(pools.post_blocking([&done] { done.set_value(); }));
    ASSERT_EQ(done.get_future().wait_for(kDeadline), std::future_status::ready);
}

class SetupTest : public testing::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        fs::create_directories(config());
        // The Trash lies under XDG_DATA_HOME and the autostart folder under XDG_CONFIG_HOME, so
        // both move into the test's own folder.
        environment.set("XDG_DATA_HOME", (root() / "data").string());
        environment.set("XDG_CONFIG_HOME", (root() / "xdg-config").string());
        state.launcher = launcher;  // never this test program started as the shortcut helper
        state.environment = &environment;
        state.dirs.config = config();
        install_subsystem(state, kBrowsingSubsystem);
        use_settings([](Settings&) {});
    }
    void TearDown() override {
        // Stops the jobs while the members they may use still exist: windows is declared after
        // pools and is therefore destroyed before it.
        pools.stop(kDeadline);
        StoreTest::TearDown();
    }
    fs::path config() const { return root() / "config"; }
    fs::path autostart_entry() const { return root() / "xdg-config" / "autostart" / "tervane-hotkey.desktop"; }
    fs::path trash() const { return root() / "data" / "Trash"; }

    // Puts a new store into the state instead of editing the current one. A purge built earlier
    // keeps the old store, so choose the settings before calling purge().
    template <class F>
    void use_settings(F change) {
        Settings settings = default_settings();
        change(settings);
        state.settings = std::make_shared<SettingsStore>(config(), std::move(settings), false);
    }
    void save(const std::string& label) {
        ASSERT_TRUE(store_window_session(state.services.get<BrowserDataStore>(), label,
                                         single_tab_session(core::home_location())));
    }
    // A Trash entry deleted long before any cutoff.
    void trash_old_item(const std::string& name) {
        // A Trash item has two halves: the data in "files" and a record of its path and deletion
        // date in "info". The date in 2001 makes it far older than the 30 days used here.
        fs::create_directories(trash() / "files");
        fs::create_directories(trash() / "info");
        std::ofstream(trash() / "files" / name) << "x";
        std::ofstream(trash() / "info" / (name + ".trashinfo"))
            << "[Trash Info]\nPath=/tmp/" << name << "\nDeletionDate=2001-02-03T04:05:06\n";
    }
    // Looks at the record only; the data file needs a check of its own.
    bool in_trash(const std::string& name) const { return fs::exists(trash() / "info" / (name + ".trashinfo")); }
    // Builds the purge by hand so that a test can choose the interval. It holds a pointer to the
    // fixture's environment, so its passes must end before the fixture does.
    std::shared_ptr<TrashAutoPurge> purge(std::chrono::milliseconds interval) {
        auto purge = std::make_shared<TrashAutoPurge>();
        purge->settings = state.settings;
        purge->trash.environment = &environment;
        purge->trash.read_mount_table = [] { return std::string(); };  // the home Trash alone
        purge->delete_data = delete_trash_data_quietly();
        purge->interval = interval;
        return purge;
    }

    // Declared before state, which points to it, and so destroyed after it.
    core::MapEnvironment environment;
    AppState state;
    EventHub events;
    // The second number is the single blocking thread that drain_blocking relies on.
    TaskPools pools{2, 1};
    RecordingWindows windows;
    std::shared_ptr<platform::FakeProgramLauncher> launcher = std::make_shared<platform::FakeProgramLauncher>();
};

TEST_F(SetupTest, SavedWindowsReopenInByteOrderWithoutMainUpToEight) {
    save("main");
    save("win-5-2");
    save("win-5-10");
    restore_saved_windows(state.services.get<BrowserDataStore>(), windows);
    // Labels are compared byte by byte, not as numbers: "1" sorts before "2", so win-5-10 comes
    // before win-5-2.
    EXPECT_EQ(windows.asked(), (std::vector<std::string>{"win-5-10", "win-5-2"}));

    state.services.get<BrowserDataStore>().sessions.replace({});
    save("main");
    // With main this makes eleven sessions. Main is left out and eight are taken, so w8 and w9
    // remain.
    for (int i = 0; i < 10; ++i) save("w" + std::to_string(i));
    EXPECT_EQ(windows_to_restore(state.services.get<BrowserDataStore>()),
              (std::vector<std::string>{"w0", "w1", "w2", "w3", "w4", "w5", "w6", "w7"}));
    EXPECT_EQ(state.services.get<BrowserDataStore>().sessions.snapshot().size(), 11u) << "the two left over stay saved";
}

TEST_F(SetupTest, AWindowThatFailsToReopenIsLoggedAndCountsTowardsTheCap) {
    // Nine sessions for eight places: if the failed w1 gave its place back, w8 would be asked for
    // as well. The last label being w7 shows that it does not.
    for (int i = 0; i < 9; ++i) save("w" + std::to_string(i));
    windows.failing = "w1";
    restore_saved_windows(state.services.get<BrowserDataStore>(), windows);
    EXPECT_EQ(windows.asked().size(), kMaxRestoredWindows);
    EXPECT_EQ(windows.asked().back(), "w7");
    ASSERT_EQ(log_->warnings().size(), 1u);
    EXPECT_EQ(log_->warnings()[0].target, "tervane_desktop_lib::commands");
    EXPECT_EQ(log_->warnings()[0].message, "could not restore saved window");
    EXPECT_EQ(log_->field("could not restore saved window", "label"), "w1");
    EXPECT_NE(log_->field("could not restore saved window", "error").find("no display"), std::string::npos);
    // The session of the failed window is kept, so its content is not lost.
    EXPECT_TRUE(state.services.get<BrowserDataStore>().sessions.snapshot().contains("w1"));
}

TEST_F(SetupTest, TheHookStartsTheShortcutHelperAndRegistersItForSignIn) {
    environment.set("TERVANE_DISABLE_TRASH_AUTOPURGE", "");
    const auto executable = core::current_executable_path();
    ASSERT_TRUE(executable);
    setup_app(state, events, pools, nullptr);
    EXPECT_TRUE(launcher->launches.empty()) << "a host without windows starts no helper";
    EXPECT_FALSE(fs::exists(autostart_entry()));

    setup_app(state, events, pools, &windows);
    ASSERT_EQ(launcher->launches.size(), 1u);
    EXPECT_EQ(launcher->launches[0].program, *executable);
    EXPECT_EQ(launcher->launches[0].arguments, std::vector<std::string>{"--hotkey-daemon"});
    EXPECT_TRUE(fs::exists(autostart_entry()));
    EXPECT_TRUE(log_->warnings().empty());

    // Removed so that the next check can tell whether this setup writes the entry again.
    fs::remove(autostart_entry());
    environment.set("TERVANE_NO_HOTKEY_AUTOSTART", "");
    setup_app(state, events, pools, &windows);
    EXPECT_EQ(launcher->launches.size(), 2u);
    EXPECT_FALSE(fs::exists(autostart_entry())) << "an empty value still keeps the sign-in entry away";

    environment.unset("TERVANE_NO_HOTKEY_AUTOSTART");
    // From here on launches fail. The previous run left no entry behind, so one found below could
    // only come from this run.
    launcher->failure = core::new_tervane_error(core::ErrorCode::NotFound, "no such program");
    setup_app(state, events, pools, &windows);
    EXPECT_FALSE(fs::exists(autostart_entry())) << "no sign-in entry for a helper that did not start";
    ASSERT_EQ(log_->warnings().size(), 1u);
    EXPECT_EQ(log_->warnings()[0].message, "global open shortcut helper Win+Shift+E could not be started");
    EXPECT_NE(log_->field("global open shortcut helper Win+Shift+E could not be started", "error")
                  .find("Could not start the Tervane global shortcut helper."),
              std::string::npos);
}

TEST_F(SetupTest, TheHookLogsReadyFirstAndReopensWindowsOnlyWhenSessionsAreRestored) {
    environment.set("TERVANE_DISABLE_TRASH_AUTOPURGE", "");
    trash_old_item("kept");
    save("win-1-1");

    use_settings([](Settings& settings) { settings.general.restore_session = false; });
    setup_app(state, events, pools, &windows);
    EXPECT_TRUE(windows.asked().empty());
    // A copy of the log so far; its first event must be the ready line, ahead of anything else the
    // setup logs.
    const auto events_logged = log_->events();
    ASSERT_FALSE(events_logged.empty());
    EXPECT_EQ(events_logged.front().message, "Tervane shell ready");
    EXPECT_EQ(events_logged.front().target, "tervane_desktop_lib");
    EXPECT_EQ(events_logged.front().level, core::LogLevel::info);

    use_settings([](Settings& settings) { settings.general.restore_session = true; });
    setup_app(state, events, pools, &windows);
    EXPECT_EQ(windows.asked(), (std::vector<std::string>{"win-1-1"}));
    setup_app(state, events, pools, nullptr);  // a host without windows opens none
    EXPECT_EQ(windows.asked().size(), 1u);

    // Waits for the blocking jobs first. Otherwise the item could still be there merely because a
    // purge had not run yet.
    drain_blocking(pools);
    EXPECT_TRUE(in_trash("kept")) << "an empty value still disables the purge";
}

TEST_F(SetupTest, ThePurgePassesRepeatAndReadTheDaysEachTime) {
    trash_old_item("first");
    start_trash_auto_purge(pools, purge(std::chrono::milliseconds(20)));
    // One deadline for the three waits together, so the test gives up after about ten seconds in
    // total.
    const auto until = std::chrono::steady_clock::now() + kDeadline;
    while (in_trash("first") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(in_trash("first"));
    EXPECT_FALSE(fs::exists(trash() / "files" / "first"));

    trash_old_item("second");  // taken by a later pass
    while (in_trash("second") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(in_trash("second"));
    // A pass logs after it has taken the item away.
    const auto passes_logged = [&] {
        return std::ranges::count(log_->messages(core::LogLevel::info), std::string("auto-purged expired Trash items"));
    };
    while (passes_logged() < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Two items give exactly two lines although passes repeat every 20 ms, so a pass that finds
    // nothing to purge logs nothing.
    EXPECT_EQ(passes_logged(), 2);
    EXPECT_EQ(log_->field("auto-purged expired Trash items", "purged"), "1");
    EXPECT_EQ(log_->field("auto-purged expired Trash items", "days"), "30");
}

TEST_F(SetupTest, APassWithZeroDaysPurgesNothingAndLogsNothing) {
    use_settings([](Settings& settings) { settings.general.trash_auto_purge_days = 0; });
    trash_old_item("kept");
    // Runs one pass directly on this thread, so there is nothing to wait for and the interval
    // plays no part. An item from 2001 would be past a real limit, so its survival shows that zero
    // turns the purge off.
    run_trash_purge_pass(*purge(std::chrono::hours(1)));
    EXPECT_TRUE(in_trash("kept"));
    EXPECT_TRUE(log_->events().empty());
}

}  // namespace
}  // namespace tervane::desktop
