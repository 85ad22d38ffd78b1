/*
 * Checks the hotkey daemon at three levels: its helper functions called directly, whole runs that
 * end by themselves with one error line, and a live daemon on a thread that holds Super+Shift+E
 * through X or a desktop portal. The live tests have the daemon start a small shell script that
 * appends a line to a file, so pressing the shortcut and counting lines shows how often it fired.
 * Fixture and daemon thread share the environment map, the root folder and a stop pipe. The
 * environment therefore has to be complete before the daemon starts, and the daemon has to end
 * before any of them goes away.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "hotkey/autostart_entry.hpp"
#include "hotkey/daemon_mutex.hpp"
#include "hotkey/hotkey_daemon.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/testing/stub_bus_service.hpp"
#include "tervane/testing/x_server.hpp"

extern char** environ;

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Returns an existing, empty folder. The process id keeps test processes running side by side
// apart, and the removal clears what an earlier run with the same id left behind.
fs::path fresh_folder(std::string_view name) {
    const fs::path folder = fs::temp_directory_path() /
                            ("tervane-hotkey-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A file that cannot be opened reads as an empty string. The count of starts relies on this, since
// its file does not exist before the first start.
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Asks the shell, whose exit status is 0 when it finds the command. The name goes into the command
// line unquoted, so pass plain program names.
bool on_path(std::string_view program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Two layers of escaping add up here. Inside the quotes, a quote, dollar, backtick or backslash
// gets a backslash, and then the entry's string rules double each backslash. So `$` ends up behind
// two backslashes, and one backslash becomes four. A percent sign is doubled because a single one
// would begin a field code.
TEST(HotkeyDaemon, ExecQuotesTheExecutableForTheDesktopEntryRules) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/usr/bin/tervane", R"("/usr/bin/tervane" --hotkey-daemon)"},
        {"/opt/My Apps/tervane", R"("/opt/My Apps/tervane" --hotkey-daemon)"},
        {R"(/o/a"b$c`d)", R"("/o/a\\"b\\$c\\`d" --hotkey-daemon)"},
        {R"(/o/back\slash)", R"("/o/back\\\\slash" --hotkey-daemon)"},
        {"/o/100%", R"("/o/100%%" --hotkey-daemon)"},
    };
    for (const auto& [executable, exec] : cases) EXPECT_EQ(autostart_exec_value(executable), exec) << executable;
}

TEST(HotkeyDaemon, TheSignInEntryIsReplacedWholeAndPassesTheValidator) {
    const fs::path home = fresh_folder("autostart");
    core::MapEnvironment environment({{"HOME", home.string()}});
    const fs::path entry = home / ".config" / "autostart" / "tervane-hotkey.desktop";
    // With XDG_CONFIG_HOME unset, the entry falls back to .config under HOME. Once the variable is
    // set below, it wins.
    EXPECT_EQ(autostart_entry_path(environment), entry);
    environment.set("XDG_CONFIG_HOME", (home / "xdg").string());
    ASSERT_TRUE(register_autostart("/old/tervane", environment));
    // The second registration must leave nothing of /old/tervane. Its path has a space, quotes, a
    // percent sign, a dollar and a backslash, so the written file also goes through the escaping.
    ASSERT_TRUE(register_autostart(R"(/opt/Ter "vane"/100% $x\bin/tervane)", environment));
    const fs::path written = home / "xdg" / "autostart" / "tervane-hotkey.desktop";
    EXPECT_EQ(read_all(written), autostart_entry_text(R"(/opt/Ter "vane"/100% $x\bin/tervane)"));
    // Exactly one file in the folder: replacing the entry leaves no temporary file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(written.parent_path()), fs::directory_iterator()), 1);
    if (on_path("desktop-file-validate")) {
        EXPECT_EQ(std::system(("desktop-file-validate '" + written.string() + "'").c_str()), 0);
    }
    // A relative XDG_CONFIG_HOME does not count, and without HOME there is no fallback either, so
    // registering has to fail instead of writing below the working directory.
    environment.set("XDG_CONFIG_HOME", "relative");
    environment.unset("HOME");
    EXPECT_FALSE(register_autostart("/x", environment));
    fs::remove_all(home);
}

TEST(HotkeyDaemon, OneMutexPerUserAndDisplay) {
    // Wayland wins when both displays are set, and an empty name counts as unset. In the key, `:`
    // and `/` become `_` while dots and dashes stay, so host/unix:3 gives x11-host_unix_3. With no
    // display the key is empty.
    const std::pair<std::pair<std::optional<std::string>, std::optional<std::string>>, std::string_view> keys[] = {
        {{"wayland-0", ":1"}, "wayland-wayland-0"},
        {{"", ":1.0"}, "x11-_1.0"},
        {{std::nullopt, "host/unix:3"}, "x11-host_unix_3"},
        {{std::nullopt, std::nullopt}, ""},
    };
    for (const auto& [displays, key] : keys) EXPECT_EQ(daemon_display_key(displays.first, displays.second), key);

    // Only the parent exists at this point. The first acquire has to create the folder itself,
    // open to its owner alone.
    const fs::path folder = fresh_folder("mutex") / "private";
    auto first = acquire_daemon_mutex(folder, "x11-_1");
    ASSERT_TRUE(first && *first);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // The result has two levels: the outer one tells whether the attempt worked, the inner one
    // whether the mutex was obtained. A mutex held elsewhere is a success with nothing inside, not
    // an error.
    auto second = acquire_daemon_mutex(folder, "x11-_1");
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second) << "held";
    auto other_display = acquire_daemon_mutex(folder, "x11-_2");
    ASSERT_TRUE(other_display && *other_display);
    // Dropping the holder is what frees the mutex; its file needs no cleaning up before the next
    // acquire.
    first->reset();
    auto again = acquire_daemon_mutex(folder, "x11-_1");
    EXPECT_TRUE(again && *again) << "freed with its holder";
    fs::remove_all(folder.parent_path());
}

// The autostart entry is written even though the run then fails for want of a display, unless the
// suppressing variable is present. That variable is set to an empty string here, so its presence
// counts and not its value.
TEST(HotkeyDaemon, WithoutAGraphicalSessionItSaysSoAndEndsWithOne) {
    const fs::path root = fresh_folder("nodisplay");
    for (const bool suppressed : {false, true}) {
        core::MapEnvironment environment(
            {{"XDG_RUNTIME_DIR", root.string()}, {"XDG_CONFIG_HOME", (root / "config").string()}});
        if (suppressed) environment.set("TERVANE_NO_HOTKEY_AUTOSTART", "");
        // Clears the entry the first round wrote, which would otherwise make the suppressed round
        // look as if it had registered.
        fs::remove_all(root / "config");
        std::ostringstream errors;
        HotkeyDaemonInputs inputs;
        inputs.environment = &environment;
        inputs.executable = fs::path("/usr/bin/tervane");
        inputs.errors = &errors;
        EXPECT_EQ(run_hotkey_daemon(inputs), 1);
        EXPECT_EQ(errors.str(),
                  "tervane: cannot register Super+Shift+E: no graphical session (neither WAYLAND_DISPLAY nor DISPLAY "
                  "is set)\n");
        EXPECT_EQ(fs::exists(root / "config" / "autostart" / "tervane-hotkey.desktop"), !suppressed);
    }
    fs::remove_all(root);
}

// A daemon on a thread of the test, starting a program that writes one line per start.
class HotkeyDaemonRun : public ::testing::Test {
protected:
    // The root is named after the running test, and the runtime and config folders lie in it, so
    // tests share no state with each other or with the user's session. The script needs its
    // execute permission for the daemon to start it.
    void SetUp() override {
        root_ = fresh_folder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        environment_.set("XDG_RUNTIME_DIR", root_.string());
        environment_.set("XDG_CONFIG_HOME", (root_ / "config").string());
        program_ = root_ / "program.sh";
        std::ofstream(program_) << "#!/bin/sh\necho started >> '" << (root_ / "starts").string() << "'\n";
        fs::permissions(program_, fs::perms::owner_all);
        ASSERT_EQ(::pipe(stop_), 0);
    }
    // GoogleTest runs this even when SetUp failed or skipped, hence the checks for an unopened
    // pipe and an unset root. The daemon is stopped first because it still uses the pipe, the
    // environment and the program.
    void TearDown() override {
        stop_daemon();
        for (const int fd : stop_)
            if (fd >= 0) ::close(fd);
        if (!root_.empty()) fs::remove_all(root_);
    }

    // Sets neither a stop descriptor nor a ready callback, so a direct run with these inputs suits
    // only cases where the daemon ends by itself. The result points at the fixture's environment
    // and the caller's stream; both must outlive the run.
    HotkeyDaemonInputs inputs(std::ostream& errors) {
        HotkeyDaemonInputs in;
        in.environment = &environment_;
        in.executable = program_;
        in.errors = &errors;
        return in;
    }
    // Starts the daemon on a thread and waits until it holds the shortcut. A daemon that ends
    // first is started again: a grab another client just let go of can still be the server's
    // for a moment on a loaded machine.
    void start_daemon() {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            // Each attempt needs a new promise, as one can be fulfilled only once. It is shared
            // because the callback keeps its own copy, which may outlive this loop's turn.
            auto ready = std::make_shared<std::promise<void>>();
            auto held = ready->get_future();
            daemon_ = std::async(std::launch::async, [this, ready] {
                std::ostringstream errors;
                HotkeyDaemonInputs in = inputs(errors);
                in.stop_fd = stop_[0];
                in.ready = [ready] { ready->set_value(); };
                return run_hotkey_daemon(in);
            });
            while (held.wait_for(50ms) != std::future_status::ready) {
                if (daemon_.wait_for(0s) == std::future_status::ready) break;
                if (std::chrono::steady_clock::now() >= deadline) break;
            }
            // The inner loop also ends when the daemon ends or time runs out, so only this second
            // look tells whether the shortcut was held.
            if (held.wait_for(0s) == std::future_status::ready) return;
            // A daemon still running at the deadline is left in the future for TearDown to stop,
            // since collecting its result here would block. One that has ended is collected, which
            // empties the future for the next attempt.
            if (daemon_.wait_for(0s) != std::future_status::ready) break;
            (void)daemon_.get();
            std::this_thread::sleep_for(100ms);
        }
        FAIL() << "the daemon never held the shortcut";
    }
    // Does nothing when no daemon is running. Collecting the result waits for the thread and
    // leaves the future invalid, so a second call is harmless. A daemon that was asked to stop
    // must return 0.
    void stop_daemon() {
        if (!daemon_.valid()) return;
        (void)!::write(stop_[1], "x", 1);
        EXPECT_EQ(daemon_.get(), 0);
    }
    std::size_t starts() {
        const std::string text = read_all(root_ / "starts");
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    // Waits (generously) for the count, then a moment longer for any start too many.
    std::size_t starts_settled_at(std::size_t expected) {
        // When the count is already reached, this loop ends at once and only the half second below
        // is spent. That is how a check for no further start works: it passes the current total.
        for (auto deadline = std::chrono::steady_clock::now() + 10s;
             starts() < expected && std::chrono::steady_clock::now() < deadline;)
            std::this_thread::sleep_for(20ms);
        std::this_thread::sleep_for(500ms);
        return starts();
    }

    fs::path root_, program_;
    core::MapEnvironment environment_;
    // Read end for the daemon, write end for the test; -1 marks an end that was not opened.
    int stop_[2] = {-1, -1};
    // Valid from a daemon's start until its result is collected, which makes it the mark of a
    // daemon that still has to be stopped.
    std::future<int> daemon_;
};

class HotkeyDaemonOnX : public HotkeyDaemonRun {
protected:
    // The tools are checked before anything is created, so a skipped test leaves only empty
    // members for TearDown. DISPLAY goes into the daemon's own environment map, not into that of
    // the test process.
    void SetUp() override {
        if (!on_path("Xvfb") || !on_path("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
        server_ = std::make_unique<test_support::XServer>();
        ASSERT_FALSE(server_->display().empty());
        HotkeyDaemonRun::SetUp();
        environment_.set("DISPLAY", server_->display());
    }
    // The daemon is stopped while its X server still runs; the other order would cut its
    // connection before it could end with 0.
    void TearDown() override {
        HotkeyDaemonRun::TearDown();
        server_.reset();
    }
    // The arguments reach the shell as they are, so one string can chain several xdotool commands,
    // such as a key press, a sleep and another press.
    void xdotool(std::string_view arguments) {
        ASSERT_EQ(std::system(("DISPLAY=" + server_->display() + " xdotool " + std::string(arguments)).c_str()), 0);
    }

    std::unique_ptr<test_support::XServer> server_;
};

TEST_F(HotkeyDaemonOnX, PressesStartTheProgramOnceEachWhateverTheLocks) {
    start_daemon();
    struct Case {
        std::string_view keys;
        std::size_t starts;
    };
    // Holding the keys for two seconds brings key repeat, which must still count as one press. An
    // extra Ctrl must not fire at all. X matches a key grab against the exact modifier state, lock
    // keys included, so each lock combination is tried; each case switches its locks off again for
    // the next one.
    const Case cases[] = {
        {"key super+shift+e", 1},
        {"keydown super+shift+e sleep 2 keyup super+shift+e", 1},
        {"key super+shift+e sleep 0.2 key super+shift+e", 2},
        {"key shift+e key super+e key ctrl+super+shift+e", 0},
        {"key Num_Lock key super+shift+e key Num_Lock", 1},
        {"key Caps_Lock key super+shift+e key Caps_Lock", 1},
        {"key Num_Lock key Caps_Lock key super+shift+e key Caps_Lock key Num_Lock", 1},
    };
    // The starts file is not emptied between cases, so the expected count runs on: 1, 2, 4, 4, 5,
    // 6, 7, and 8 after the press that follows the second daemon.
    std::size_t total = 0;
    for (const auto& c : cases) {
        xdotool(c.keys);
        total += c.starts;
        EXPECT_EQ(starts_settled_at(total), total) << c.keys;
    }

    std::ostringstream errors;
    EXPECT_EQ(run_hotkey_daemon(inputs(errors)), 0) << "a second daemon leaves the first in place";
    EXPECT_EQ(errors.str(), "");
    xdotool("key super+shift+e");
    EXPECT_EQ(starts_settled_at(total + 1), total + 1);
    EXPECT_TRUE(fs::is_regular_file(root_ / "config" / "autostart" / "tervane-hotkey.desktop"));
}

TEST_F(HotkeyDaemonOnX, AShortcutHeldByAnotherClientCannotBeRegistered) {
    Display* other = XOpenDisplay(server_->display().c_str());
    ASSERT_NE(other, nullptr);
    XGrabKey(other, XKeysymToKeycode(other, XK_e), Mod4Mask | ShiftMask, DefaultRootWindow(other), False, GrabModeAsync,
             GrabModeAsync);
    // Xlib buffers requests. Without this round trip the daemon, on its own connection, could ask
    // for the key before the server has seen this grab.
    XSync(other, False);
    std::ostringstream errors;
    EXPECT_EQ(run_hotkey_daemon(inputs(errors)), 1);
    EXPECT_EQ(errors.str(), "tervane: cannot register Super+Shift+E: another program holds it\n");
    // Let go and wait for the server to say so: a bare close is read by the server on its own
    // time, and the daemon's grab could come first.
    XUngrabKey(other, XKeysymToKeycode(other, XK_e), Mod4Mask | ShiftMask, DefaultRootWindow(other));
    XSync(other, False);
    XCloseDisplay(other);
    // Suppresses only the autostart entry; the daemon must still take the shortcut.
    environment_.set("TERVANE_NO_HOTKEY_AUTOSTART", "1");
    start_daemon();
    xdotool("key super+shift+e");
    EXPECT_EQ(starts_settled_at(1), 1u) << "free once the other client let go";
}

constexpr const char* kGlobalShortcutsXml = R"xml(<node><interface name="org.freedesktop.portal.GlobalShortcuts">
  <method name="CreateSession"><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  <method name="BindShortcuts"><arg type="o" direction="in"/><arg type="a(sa{sv})" direction="in"/>
    <arg type="s" direction="in"/><arg type="a{sv}" direction="in"/><arg type="o" direction="out"/></method>
  </interface></node>)xml";
// CreateSession hands out this path. The daemon has to pass it back in BindShortcuts and accept
// only activations that carry it.
constexpr const char* kPortalSession = "/org/freedesktop/portal/desktop/session/1_1/tervane_hotkey";

// How the stand-in portal answers BindShortcuts.
struct PortalBehaviour {
    // Response code for BindShortcuts alone; CreateSession always answers 0. Zero stands for
    // success, other codes for a refusal.
    guint32 bind_response = 0;
    // When false, the response lists no shortcut even if its code is 0, which the daemon must also
    // take as a refusal.
    bool lists_the_shortcut = true;
};

// A GlobalShortcuts portal that answers each request with its Response signal, sent before
// the reply as a real portal may, and lets the test press the shortcut.
class FakeShortcutPortal {
public:
    FakeShortcutPortal(const std::string& address, PortalBehaviour behaviour)
        : behaviour_(behaviour),
          service_(address, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", kGlobalShortcutsXml,
                   [this](const std::string& method, GVariant* parameters) { return answer(method, parameters); }) {}

    std::vector<test_support::StubBusService::Call> calls() const { return service_.calls(); }
    void activate(const char* session, const char* id) {
        service_.emit("/org/freedesktop/portal/desktop", "org.freedesktop.portal.GlobalShortcuts", "Activated",
                      g_variant_new("(ost@a{sv})", session, id, guint64{1234}, g_variant_new("a{sv}", nullptr)));
    }

private:
    // Request paths are numbered, r1 then r2, not built from the caller's handle_token. As the
    // signal goes out before the reply, the client sees a Response on a path it has not been told
    // yet and must match the two afterwards.
    GVariant* answer(const std::string& method, GVariant* parameters) {
        const std::string request = "/org/freedesktop/portal/desktop/request/1_1/r" + std::to_string(++requests_);
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        guint32 code = 0;
        if (method == "CreateSession") {
            g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(kPortalSession));
        } else {
            code = behaviour_.bind_response;
            // Taking the child yields a reference of our own. The builder holds its own on
            // whatever it is given, so ours is released below in both cases.
            GVariant* shortcuts = g_variant_get_child_value(parameters, 1);
            g_variant_builder_add(&results, "{sv}", "shortcuts",
                                  behaviour_.lists_the_shortcut ? shortcuts : g_variant_new("a(sa{sv})", nullptr));
            g_variant_unref(shortcuts);
        }
        // Building the signal's value also ends the results builder, so it needs no separate
        // clearing.
        service_.emit(request, "org.freedesktop.portal.Request", "Response", g_variant_new("(ua{sv})", code, &results));
        return g_variant_new("(o)", request.c_str());
    }

    PortalBehaviour behaviour_;
    int requests_ = 0;
    // Declared last: its callback uses the two members above, so they must exist before the
    // service starts and outlast it.
    test_support::StubBusService service_;
};

class HotkeyDaemonOnPortal : public HotkeyDaemonRun {
protected:
    // No Wayland server runs behind this name. It only marks the session as a Wayland one, and the
    // shortcut itself travels over the private bus.
    void SetUp() override {
        HotkeyDaemonRun::SetUp();
        environment_.set("WAYLAND_DISPLAY", "wayland-test");
        environment_.set("DBUS_SESSION_BUS_ADDRESS", bus_.address());
    }

    test_support::PrivateSessionBus bus_;
};

TEST_F(HotkeyDaemonOnPortal, EachActivationStartsTheProgramOnce) {
    // Being local, the portal leaves the bus before TearDown stops the daemon, which must still
    // end with 0 without it.
    FakeShortcutPortal portal(bus_.address(), {});
    start_daemon();
    const auto calls = portal.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "CreateSession");
    EXPECT_EQ(calls[0].parameters,
              "({'handle_token': <'tervane_hotkey'>, 'session_handle_token': <'tervane_hotkey'>},)");
    EXPECT_EQ(calls[1].method, "BindShortcuts");
    EXPECT_EQ(calls[1].parameters,
              std::string("('") + kPortalSession +
                  "', [('open-tervane', {'description': <'Open Tervane'>, 'preferred_trigger': <'LOGO+SHIFT+e'>})], "
                  "'', {'handle_token': <'tervane_hotkey'>})");

    portal.activate(kPortalSession, "open-tervane");
    EXPECT_EQ(starts_settled_at(1), 1u);
    // Two activations in a row must not merge into one start: 1 + 2 = 3.
    portal.activate(kPortalSession, "open-tervane");
    portal.activate(kPortalSession, "open-tervane");
    EXPECT_EQ(starts_settled_at(3), 3u);
    portal.activate(kPortalSession, "another-shortcut");
    portal.activate("/org/freedesktop/portal/desktop/session/1_9/other", "open-tervane");
    EXPECT_EQ(starts_settled_at(3), 3u) << "another shortcut or session starts nothing";

    std::ostringstream errors;
    EXPECT_EQ(run_hotkey_daemon(inputs(errors)), 0) << "a second daemon leaves the first in place";
    EXPECT_EQ(errors.str(), "");
    // The second daemon has to give way before it talks to the portal, so the count of calls stays
    // at the first daemon's two.
    EXPECT_EQ(portal.calls().size(), 2u);
    EXPECT_TRUE(fs::is_regular_file(root_ / "config" / "autostart" / "tervane-hotkey.desktop"));
}

TEST_F(HotkeyDaemonOnPortal, WithoutAnXDisplayThePortalServes) {
    // With only an X display that cannot be opened, the daemon has to go on to the portal instead
    // of giving up.
    environment_.unset("WAYLAND_DISPLAY");
    environment_.set("DISPLAY", ":4711");
    FakeShortcutPortal portal(bus_.address(), {});
    start_daemon();
    portal.activate(kPortalSession, "open-tervane");
    EXPECT_EQ(starts_settled_at(1), 1u);
}

TEST_F(HotkeyDaemonOnPortal, ARefusalOrNoPortalEndsWithOneLine) {
    struct Case {
        const char* name;
        std::optional<PortalBehaviour> portal;
        std::optional<std::string> x_display;  // unreachable; no Wayland then
        const char* error;
    };
    // The X case must stay last: it removes WAYLAND_DISPLAY from the shared environment, and
    // nothing puts it back.
    const Case cases[] = {
        {"no portal on Wayland", std::nullopt, std::nullopt,
         "tervane: cannot register Super+Shift+E: the desktop portal offers no global shortcuts\n"},
        {"the user says no", PortalBehaviour{1, false}, std::nullopt,
         "tervane: cannot register Super+Shift+E: the desktop portal refused it\n"},
        {"bound without the shortcut", PortalBehaviour{0, false}, std::nullopt,
         "tervane: cannot register Super+Shift+E: the desktop portal refused it\n"},
        {"neither X nor a portal", std::nullopt, ":4711", "tervane: cannot open the X display :4711\n"},
    };
    for (const auto& c : cases) {
        // Lives for one case only, so a case without a portal really finds none on the bus. It is
        // built in place because its service's callback holds the object's address.
        std::optional<FakeShortcutPortal> portal;
        if (c.portal) portal.emplace(bus_.address(), *c.portal);
        if (c.x_display) {
            environment_.unset("WAYLAND_DISPLAY");
            environment_.set("DISPLAY", *c.x_display);
        }
        std::ostringstream errors;
        EXPECT_EQ(run_hotkey_daemon(inputs(errors)), 1) << c.name;
        EXPECT_EQ(errors.str(), c.error) << c.name;
    }
    EXPECT_EQ(starts(), 0u);
}

}  // namespace
}  // namespace tervane::desktop
