// The page's own frame in the real GTK window, under a virtual display with a window manager:
// the pointer pressed on the title bar's empty part and moved drags the window, a double click
// there maximises it (the middle button then reads "Restore") and another restores it, "Move Tab
// to New Window" in a tab's menu opens a second window with a "win-" label showing that tab,
// merging brings its tab back to the main window (which shows it after a reload), and the close
// button saves the session at once and ends the window through the session close. The pointer
// is driven through the X test extension (xdotool), as a user's hand would move it.
// Usage: tervane_window_smoke <screenshot-folder>; needs a display and a window manager.

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/shell_windows.hpp"
#include "browsing/browser_data.hpp"
#include "browsing/browsing_command_rows.hpp"
#include "commands/command_table.hpp"
#include "dispatch/command_adapter.hpp"
#include "operations/operation_command_rows.hpp"
#include "settings/settings_record.hpp"
#include "settings/settings_store.hpp"
#include "shell/gtk_shell.hpp"
#include "shell_integration/shell_integration_command_rows.hpp"
#include "shell_probe.hpp"
#include "state/app_state.hpp"
#include "tervane/core/json.hpp"
#include "windows/window_command_rows.hpp"
#include "windows/windows_injected.hpp"

namespace tervane::desktop::shell {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;

constexpr int kExitPassed = 0;
constexpr int kExitFailed = 1;
constexpr guint kPollMs = 200;
constexpr int kPageLoadPolls = 150;  // 30 s for the first start of the web view
constexpr int kStatePolls = 50;      // 10 s for the window manager or a second window
// Counted from the moment the closing clicks are handed to xdotool, so it covers the clicks, the
// session save and the end of the window.
constexpr guint kCloseWaitMs = 15000;
constexpr guint kPaintMs = 1000;
// How far the drag moves the pointer, and how near the window must follow it.
constexpr int kDragX = 200, kDragY = 150, kDragSlack = 12;
// From the page's sight of a press to the window system's move, with room for a busy machine.
constexpr guint kPressHandOverMs = 700;

// The session commands the page sends, in order.
std::mutex session_calls_lock;
// Appended to by the wrapped handlers, cleared in close() and copied in run() once the loop has
// ended, each time under session_calls_lock.
std::vector<std::string> session_calls;

// Copies the real command table and wraps the handlers of the two session commands, so that the
// application behaves as usual while the order of these calls is noted.
std::vector<CommandEntry> recording_table() {
    const auto all = command_table();
    std::vector<CommandEntry> table(all.begin(), all.end());
    for (auto& entry : table) {
        if (entry.name != "save_window_session" && entry.name != "close_window_session") continue;
        // The old handler is copied into `inner` before the assignment replaces it, so the wrapper
        // calls the real command and not itself.
        entry.handler = [inner = entry.handler, name = entry.name](CommandContext& context, const CommandCall& call) {
            {
                // The inner scope gives the lock back before the real command runs. The name goes
                // in first, so the list shows the order in which the calls began, and a command
                // that fails is listed too.
                std::lock_guard lock(session_calls_lock);
                session_calls.push_back(name);
            }
            return inner(context, call);
        };
    }
    return table;
}

// Turns text into a quoted and escaped JavaScript string literal by writing it as a JSON string:
// a"b becomes "a\"b". Selectors and titles can then be pasted into a script whatever quotes they
// hold.
std::string js_text(std::string_view text) { return json::Value(std::string(text)).dump(); }

// Counts the presses that reach the page, from now on.
constexpr std::string_view kWatchPresses = R"JS(
  window.__SMOKE_PRESSES__ = 0;
  if (!window.__SMOKE_WATCHING__) {
    window.__SMOKE_WATCHING__ = true;
    document.addEventListener("mousedown", () => { window.__SMOKE_PRESSES__ += 1; }, true);
  }
  return true;
)JS";

// The tab titles of the strip, or null before the browser state is up.
constexpr std::string_view kStripTitles = R"JS(
  const buttons = document.querySelectorAll('[aria-label="Tabs"] [data-tab-id] > button:first-child');
  return buttons.length ? [...buttons].map((button) => button.textContent) : null;
)JS";

// Builds a script body that answers the element's centre, measured from the corner of the page's
// viewport, or null when nothing matches. A box with left 100 and width 50 gives x = 125. The
// rounding matters because screen_point() reads both values as integers.
std::string centre_of(std::string_view selector) {
    return "const element = document.querySelector(" + js_text(selector) +
           ");\n if (!element) return null;\n const box = element.getBoundingClientRect();\n"
           " return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2) };";
}

std::string element_exists(std::string_view selector) {
    return "return document.querySelector(" + js_text(selector) + ") !== null;";
}

// Opens the tab's menu as a right click does and picks "Move Tab to New Window".
std::string move_tab_to_new_window(std::string_view title) {
    // The title must equal the text of the tab's first button exactly. The menu is drawn some time
    // after the event, so the script looks for its item up to 50 times, 50 ms apart, about 2.5 s
    // in all. It answers "picked", "no tab" or "no menu", and restore_size() accepts only the
    // first.
    return "const title = " + js_text(title) + R"JS(;
  const tab = [...document.querySelectorAll('[aria-label="Tabs"] [data-tab-id]')]
    .find((item) => item.querySelector("button").textContent === title);
  if (!tab) return "no tab";
  const box = tab.getBoundingClientRect();
  tab.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, button: 2,
                                                    clientX: box.left + 20, clientY: box.top + 10 }));
  for (let attempt = 0; attempt < 50; attempt++) {
    const item = [...document.querySelectorAll('[role="menuitem"]')]
      .find((entry) => entry.textContent.includes("Move Tab to New Window"));
    if (item) { item.click(); return "picked"; }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return "no menu";
)JS";
}

// The test as a chain of callbacks on the main loop, where each step starts the next: start, drag,
// maximise, restore_size, second_window, photograph_second, merge, close. A failed check is
// counted and the chain mostly goes on; finish() cuts it short where the next step would have
// nothing to work on. The callbacks hold a bare `this`, so the object must outlive the loop.
class WindowSmoke {
public:
    WindowSmoke(DesktopShell& shell, fs::path screenshots, const std::string& folder)
        : shell_(shell),
          screenshots_(std::move(screenshots)),
          // A local folder's tab is titled with the folder's name.
          title_(fs::path(folder).filename().string()) {}

    void start() {
        wait_for_titles(
            "main",
            [this](const json::Value& titles) {
                // The order of the tests matters: the strip answers null until its buttons exist,
                // and the size must be known before the second title is read.
                return titles.is_array() && titles.size() == 2 && titles[1] == title_;
            },
            [this](bool ready, const json::Value& titles) {
                check(ready, "the page draws its title bar with the tab of the start's folder", titles.dump());
                if (!ready) return finish();
                drag();
            });
    }

    // Zero failures is not enough: finished_ is set only when the closing clicks are about to be
    // sent, so a loop that ends before that point does not pass.
    bool passed() const { return failures_ == 0 && finished_; }
    bool closed_in_time() const { return closed_in_time_; }
    // Called by run() after the loop has returned. It tells only that the close timer had not
    // fired, which also holds after an early finish(), so run() asks passed() as well.
    void window_gone() { closed_in_time_ = !close_timed_out_; }

private:
    using Then = std::function<void()>;

    // Prints the result and counts a failure without stopping anything; the caller decides whether
    // to go on. Each line is flushed, so the results so far can be read even if a later step
    // hangs.
    void check(bool ok, std::string_view what, const std::string& detail = {}) {
        std::cout << (ok ? "ok   " : "FAIL ") << what << (detail.empty() ? "" : ": " + detail) << '\n' << std::flush;
        if (!ok) ++failures_;
    }

    // GLib takes a plain function pointer and one data pointer, so the callback is moved to the
    // heap and passed as the data. The timer fires once, and the callback is deleted right after
    // its call.
    static void later(guint ms, Then then) {
        g_timeout_add_once(
            ms,
            [](gpointer data) {
                auto* callback = static_cast<Then*>(data);
                (*callback)();
                delete callback;
            },
            new Then(std::move(then)));
    }

    // Runs `body` as the body of a function in the page: it has to `return` its answer and may use
    // `await`. A script error and an answer that cannot be parsed both arrive as a JSON null, so
    // callers test the type before they read a value, and polling loops take it for "not ready
    // yet".
    void script(std::string_view label, const std::string& body, std::function<void(json::Value)> then) {
        run_in_page(shell_, label, body, [then = std::move(then)](core::Result<std::string> answer) {
            then(answer ? json::parse(*answer).value_or(json::Value{}) : json::Value{});
        });
    }

    // Polls the strip of `label` until `ready` holds or the polls run out.
    void wait_for_titles(std::string label, std::function<bool(const json::Value&)> ready,
                         std::function<void(bool, const json::Value&)> then, int polls = kPageLoadPolls) {
        // `polls` counts the waits, not the questions: with 2, the strip is read at once, after
        // about 200 ms and after about 400 ms. The time each script takes comes on top, so the
        // limits in seconds are lower bounds.
        script(
            label, std::string(kStripTitles),
            [this, label, ready = std::move(ready), then = std::move(then), polls](const json::Value& titles) mutable {
                // Giving up and succeeding share this exit. `ready` is asked a second time to tell
                // them apart, so it must be free of side effects, and `then` gets the last titles
                // for the failure message.
                if (ready(titles) || polls == 0) return then(ready(titles), titles);
                later(kPollMs, [this, label = std::move(label), ready = std::move(ready), then = std::move(then),
                                polls]() mutable {
                    wait_for_titles(std::move(label), std::move(ready), std::move(then), polls - 1);
                });
            });
    }

    // The same polling for a condition on the C++ side. The condition is tested before the first
    // wait, so `then` may run inside this very call when it already holds.
    void wait_until(std::function<bool()> condition, std::function<void(bool)> then, int polls = kStatePolls) {
        if (condition() || polls == 0) return then(condition());
        later(kPollMs, [this, condition = std::move(condition), then = std::move(then), polls]() mutable {
            wait_until(std::move(condition), std::move(then), polls - 1);
        });
    }

    // Runs xdotool with `arguments`; `then` learns whether it ran to a good end.
    void pointer(std::vector<std::string> arguments, std::function<void(bool)> then) {
        // Only a failure to start xdotool is recorded here. A run that ends badly is merely passed
        // on to `then`, which is called in either case; the steps judge the window's state
        // afterwards instead.
        run_xdotool(std::move(arguments), [this, then = std::move(then)](bool ran, std::string_view start_error) {
            if (!start_error.empty()) check(false, "xdotool runs", std::string(start_error));
            then(ran);
        });
    }

    // The screen point of the centre of the element `selector` in the window's page.
    void screen_point(std::string_view label, std::string_view selector,
                      std::function<void(std::optional<ScreenPoint>)> then) {
        // Adds the element's centre in the page to the screen position of the view: an origin of
        // 100,80 and a centre of 300,18 give 400,98. The origin is read when the script answers,
        // after any earlier move of the window. A missing element or origin gives nullopt.
        script(label, centre_of(selector),
               [this, label = std::string(label), then = std::move(then)](const json::Value& centre) {
                   const auto origin = view_origin_on_screen(shell_, label);
                   if (!centre.is_object() || !origin) return then(std::nullopt);
                   then(ScreenPoint{origin->x + centre.value("x", 0), origin->y + centre.value("y", 0)});
               });
    }

    static std::string text(int value) { return std::to_string(value); }

    // Drags by the offset and back again, so that the window ends where it began, on screen.
    void drag() {
        drag_by(kDragX, kDragY, [this] { drag_by(-kDragX, -kDragY, [this] { maximise(); }); });
    }

    // Measures the view's origin, presses, waits until the page has counted the press, moves,
    // releases and measures again. Only the difference of the two origins is judged, so it does
    // not matter where the window manager placed the window.
    void drag_by(int by_x, int by_y, Then then) {
        screen_point(
            "main", "[data-testid=title-bar-drag-region]",
            [this, by_x, by_y, then = std::move(then)](std::optional<ScreenPoint> press) {
                const auto before = view_origin_on_screen(shell_, "main");
                if (!press || !before) {
                    check(false, "the title bar's empty part is on screen");
                    return finish();
                }
                const ScreenPoint start = *before;
                const ScreenPoint to{press->x + by_x, press->y + by_y};
                // Must run before the press. It sets the counter back to zero, or the first drag's
                // press would let the second drag go on too early. The listener is added only once
                // per page, so one press is not counted twice.
                script("main", std::string(kWatchPresses),
                       [this, at = *press, to, start, by_x, by_y, then](const json::Value&) {
                           // The button stays down when this xdotool run ends. The release comes
                           // with the next one, so each path from here has to reach it.
                           pointer({"mousemove", text(at.x), text(at.y), "mousedown", "1"},
                                   [this, at, to, start, by_x, by_y, then](bool) {
                                       // The pointer moves once the page has seen the press and has had time to hand
                                       // it to the window system: a busy machine may take a while for either.
                                       wait_for_press([this, at, to, start, by_x, by_y, then] {
                                           // Goes a quarter of the way first and then to the
                                           // target. From 400,98 with an offset of 200,150 the
                                           // stops are 450,135 and 600,248, as 150 / 4 is cut to
                                           // 37. The pauses give the window time to follow before
                                           // the button is released.
                                           pointer({"mousemove", text(at.x + (to.x - at.x) / 4),
                                                    text(at.y + (to.y - at.y) / 4), "sleep", "0.2", "mousemove",
                                                    text(to.x), text(to.y), "sleep", "0.4", "mouseup", "1"},
                                                   [this, start, by_x, by_y, then](bool) {
                                                       later(500, [this, start, by_x, by_y, then] {
                                                           const auto after = view_origin_on_screen(shell_, "main");
                                                           // An origin that cannot be read counts as no
                                                           // movement, which is far outside the slack and so
                                                           // fails the check.
                                                           const int dx = after ? after->x - start.x : 0,
                                                                     dy = after ? after->y - start.y : 0;
                                                           // Each axis is judged by itself: for an offset of
                                                           // 200,150 a move of 193,146 passes, while 185,150
                                                           // fails because 15 is more than 12.
                                                           check(std::abs(dx - by_x) <= kDragSlack &&
                                                                     std::abs(dy - by_y) <= kDragSlack,
                                                                 "a press on the title bar's empty part drags the "
                                                                 "window with the pointer",
                                                                 "moved by " + text(dx) + "," + text(dy));
                                                           then();
                                                       });
                                                   });
                                       });
                                   });
                       });
            });
    }

    // Polls the counter that the watch script set to zero, and then leaves the press time to reach
    // the window system.
    void wait_for_press(Then then, int polls = kStatePolls) {
        script("main", "return window.__SMOKE_PRESSES__ ?? 0;",
               [this, then = std::move(then), polls](const json::Value& presses) mutable {
                   if (presses.is_number() && presses.get<int>() > 0) return later(kPressHandOverMs, std::move(then));
                   if (polls == 0) {
                       check(false, "the page sees the press on its title bar");
                       // `then` is called even though the press was not seen, because it is the
                       // step that releases the mouse button. Stopping here would leave the button
                       // held down.
                       return then();
                   }
                   later(kPollMs, [this, then = std::move(then), polls]() mutable {
                       wait_for_press(std::move(then), polls - 1);
                   });
               });
    }

    // Sends two clicks 80 ms apart, well within GTK's default double-click time. `then` learns
    // whether they were sent, but maximise() and restore_size() ignore it: without the clicks the
    // window's state does not change, and their polling reports that.
    void double_click_title_bar(std::function<void(bool)> then) {
        screen_point(
            "main", "[data-testid=title-bar-drag-region]",
            [this, then = std::move(then)](std::optional<ScreenPoint> at) {
                if (!at) return then(false);
                pointer({"mousemove", text(at->x), text(at->y), "click", "--repeat", "2", "--delay", "80", "1"}, then);
            });
    }

    void maximise() {
        double_click_title_bar([this](bool) {
            // An unknown state counts as not maximised here and as still maximised in
            // restore_size(). In both places a missing answer keeps the polling going and cannot
            // pass for success.
            wait_until(
                [this] { return window_maximized(shell_, "main").value_or(false); },
                [this](bool maximised) {
                    check(maximised, "a double click on the title bar's empty part maximises the window");
                    // The page reads the flag again after the resize that maximising makes.
                    later(600, [this] {
                        script("main", element_exists("[aria-label=Restore]"), [this](const json::Value& restore) {
                            check(restore == true, "the middle window button then reads \"Restore\"");
                            // The photograph has to be taken before restore_size() starts, as the
                            // next double click ends the maximised state.
                            const auto shot = save_window_png(shell_, "main", screenshots_ / "window-maximised.png");
                            check(shot.has_value() && *shot > 1, "the maximised window is photographed");
                            restore_size();
                        });
                    });
                });
        });
    }

    void restore_size() {
        double_click_title_bar([this](bool) {
            wait_until([this] { return !window_maximized(shell_, "main").value_or(true); },
                       [this](bool restored) {
                           check(restored, "another double click there restores it");
                           script("main", move_tab_to_new_window(title_), [this](const json::Value& picked) {
                               check(picked == "picked", "the tab's menu offers \"Move Tab to New Window\"",
                                     picked.dump());
                               second_window();
                           });
                       });
        });
    }

    // Gives the first label that starts with "win-", or an empty string when there is none.
    // second_window() waits for it to become non-empty and merge() for it to become empty again.
    std::string second_label() const {
        const auto labels = shell_.windows().window_labels();
        const auto found = std::ranges::find_if(labels,
                                                [](const std::string& label) { return label.starts_with("win-"); });
        return found == labels.end() ? std::string{} : *found;
    }

    void second_window() {
        wait_until([this] { return !second_label().empty(); },
                   [this](bool opened) {
                       check(opened, "a second window opens with a \"win-\" label", second_label());
                       // Without a second window the photograph and the merge have nothing to work
                       // on, so the run ends here.
                       if (!opened) return finish();
                       const std::string label = second_label();
                       // The strip must hold the moved tab and nothing else. This uses the long
                       // page-load limit, not the 10 s of the window wait, since the new window
                       // has to load its page first.
                       wait_for_titles(
                           label, [this](const json::Value& titles) { return titles == json::Value::array({title_}); },
                           [this, label](bool shown, const json::Value& titles) {
                               check(shown, "the second window shows the moved tab", titles.dump());
                               // The screen shows what the page drew a moment later.
                               later(kPaintMs, [this, label] { photograph_second(label); });
                           });
                   });
    }

    void photograph_second(const std::string& label) {
        const auto shot = save_window_png(shell_, label, screenshots_ / "window-second.png");
        check(shot.has_value() && *shot > 1, "the second window is photographed");
        // The main window began with two tabs, "Home" and the folder. Exactly one may be left, so
        // a tab that was copied instead of moved fails here.
        wait_for_titles(
            "main", [](const json::Value& titles) { return titles == json::Value::array({"Home"}); },
            [this](bool left, const json::Value& titles) {
                check(left, "the moved tab has left the main window", titles.dump());
                merge();
            });
    }

    void merge() {
        const std::string label = second_label();
        // Calls the command straight through the page's host object, not through a menu, and
        // answers the titles of the merged tabs. Two are expected: "Home" and the folder's.
        script("main", R"JS(
          const merged = await window.__TERVANE_HOST__.invoke("merge_all_windows", { keepLabel: "main" });
          return merged.tabs.map((tab) => tab.title);
        )JS",
               [this, label](const json::Value& titles) {
                   check(titles.is_array() && titles.size() == 2, "merging gathers the second window's tab",
                         titles.dump());
                   wait_until([this] { return second_label().empty(); },
                              [this](bool gone) {
                                  check(gone, "the merged window closes");
                                  // While the page reloads, a script may give no usable answer.
                                  // That counts as not ready, so the polling simply goes on until
                                  // the strip is drawn again with both tabs in their first order.
                                  script("main", "location.reload(); return true;", [this](const json::Value&) {
                                      wait_for_titles(
                                          "main",
                                          [this](const json::Value& shown) {
                                              return shown.is_array() && shown.size() == 2 && shown[0] == "Home" &&
                                                     shown[1] == title_;
                                          },
                                          [this](bool back, const json::Value& shown) {
                                              check(back, "after a reload the main window shows the merged tabs",
                                                    shown.dump());
                                              later(kPaintMs, [this] { close(); });
                                          });
                                  });
                              });
               });
    }

    // A new tab and, within the session's save delay, the close button: the save made at
    // close must hold the new tab.
    void close() {
        const auto shot = save_window_png(shell_, "main", screenshots_ / "window-main.png");
        check(shot.has_value() && *shot > 1, "the main window is photographed");
        // Both buttons are located before anything is clicked, because one xdotool run then clicks
        // them 0.05 s apart, with no time to ask the page in between.
        screen_point("main", "[aria-label='New tab']", [this](std::optional<ScreenPoint> new_tab) {
            screen_point("main", "[aria-label='Close window']", [this, new_tab](std::optional<ScreenPoint> close) {
                if (!new_tab || !close) {
                    check(false, "the new-tab and close buttons are on screen");
                    return finish();
                }
                {
                    std::lock_guard lock(session_calls_lock);
                    // Saves made by the earlier steps are dropped, so that run() judges only the
                    // calls that come after the new tab is clicked.
                    session_calls.clear();
                }
                // Set before the clicks, because closing the window ends the loop and no later
                // step of the chain would run to set it.
                finished_ = true;
                pointer({"mousemove", text(new_tab->x), text(new_tab->y), "click", "1", "sleep", "0.05", "mousemove",
                         text(close->x), text(close->y), "click", "1"},
                        [](bool) {});
                // The timer holds a bare pointer to this object, which run() keeps until after the
                // loop. If the window closes in time, the loop ends first and the run is not
                // marked as late.
                g_timeout_add_once(
                    kCloseWaitMs, [](gpointer self) { static_cast<WindowSmoke*>(self)->close_timed_out(); }, this);
            });
        });
    }

    // Destroys the window directly, so that the loop can end and run() can still report, with the
    // failure already counted.
    void close_timed_out() {
        close_timed_out_ = true;
        check(false, "the close button closes the window");
        shell_.windows().destroy_window("main");
    }

    // Ends the run early by destroying the windows that are left. finished_ stays false, so
    // passed() cannot be true afterwards.
    void finish() {
        for (const auto& label : shell_.windows().window_labels()) shell_.windows().destroy_window(label);
    }

    DesktopShell& shell_;
    fs::path screenshots_;
    std::string title_;
    int failures_ = 0;
    bool finished_ = false;
    bool close_timed_out_ = false;
    bool closed_in_time_ = false;
};

int run(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tervane_window_smoke <screenshot-folder>\n";
        return kExitFailed;
    }
    const fs::path screenshots = fs::absolute(argv[1]);
    fs::create_directories(screenshots);
    // The process id in the name gives each running test its own profile, apart from the user's
    // settings and sessions.
    const fs::path home = fs::temp_directory_path() / ("tervane-window-smoke-" + std::to_string(::getpid()));
    const core::AppDirectories directories{home / "config", home / "data", home / "cache", home / "logs", false};
    fs::create_directories(directories.config);
    const fs::path folder = home / "Projects";
    fs::create_directories(folder / "notes");

    AppState state(directories);
    // The first-run setup would cover the title bar.
    Settings settings = default_settings();
    settings.general.onboarding_completed = true;
    state.settings = std::make_shared<SettingsStore>(directories.config, settings, true);
    // The page asks each folder's remembered view as it opens it.
    install_subsystem(state, kWindowsSubsystem);
    install_subsystem(state, kBrowsingSubsystem);
    install_subsystem(state, kShellIntegrationSubsystem);
    install_subsystem(state, kOperationsSubsystem);
    // This request makes the page open the folder at start. It is the second tab, "Projects", that
    // start() waits for.
    LaunchRequest start_request;
    start_request.path = folder.string();
    state.services.get<PendingLaunchRequest>().replace(start_request);
    EventHub events;
    TaskPools pools(2, 2);
    const auto table = recording_table();
    // The dispatcher needs a main loop before the shell that owns the loop exists. The relay
    // stands in for it and is attached once the shell is built, before the loop runs.
    MainLoopRelay main_loop;
    Dispatcher dispatcher(table, state, events, pools, main_loop);

    // Declared before the shell because the start callback captures it by reference, but filled
    // only afterwards because it needs the shell itself. The callback dereferences it unchecked,
    // so it must not be called before the object is made.
    std::unique_ptr<WindowSmoke> smoke;
    ShellServices services{dispatcher, events, directories, [&smoke](ApplicationWindows&) { smoke->start(); }};
    auto shell = build_gtk_shell(std::move(services));
    if (!shell) {
        std::cerr << "the shell could not be built: " << shell.error().message << "\n";
        return kExitFailed;
    }
    main_loop.attach((*shell)->main_loop());
    // Gives the window commands the real windows. It has to happen before the loop runs, as moving
    // and merging tabs depend on it.
    state.services.get<ShellWindowsSlot>().attach((*shell)->windows(), (*shell)->window_operations());
    smoke = std::make_unique<WindowSmoke>(**shell, screenshots, folder.string());
    (*shell)->run();
    smoke->window_gone();

    // Copied under the lock because the dispatcher has not been told to finish yet, so a handler
    // could still be adding a name.
    const auto calls = [] {
        std::lock_guard lock(session_calls_lock);
        return session_calls;
    }();
    // Only the last two calls count: save, save, close passes, while save, close, save fails. The
    // size test comes first so that the index cannot run below zero.
    const bool closed_by_session = calls.size() >= 2 && calls[calls.size() - 2] == "save_window_session" &&
                                   calls.back() == "close_window_session";
    std::string order;
    for (const auto& call : calls) order += call + " ";
    std::cout << (closed_by_session && smoke->closed_in_time() ? "ok   " : "FAIL ")
              << "the close button saves the session at once, then ends the window through the session close: " << order
              << '\n'
              << std::flush;
    const auto sessions = state.services.get<BrowserDataStore>().sessions.snapshot();
    const auto main_session = sessions.find("main");
    // Three tabs are expected in the stored session: "Home", the folder at index 1 and the tab
    // opened just before the close. With only two, the save at close would have missed the new
    // tab.
    const bool kept = main_session != sessions.end() && main_session->second.tabs.size() == 3 &&
                      main_session->second.tabs[1].location.path == folder.string();
    std::cout << (kept ? "ok   " : "FAIL ") << "the main window's session keeps its tabs, the one opened last included"
              << '\n'
              << std::flush;

    // Calls are finished first, then the pools are stopped, each with up to 5 s, and only then is
    // the profile folder removed, so that work still running does not lose its files.
    dispatcher.finish_calls(std::chrono::seconds(5));
    pools.stop(std::chrono::seconds(5));
    fs::remove_all(home);
    // The two results above are printed without check(), so they are not in the failure count and
    // have to be joined in here.
    const bool passed = smoke->passed() && closed_by_session && smoke->closed_in_time() && kept;
    std::cout << (passed ? "PASSED" : "FAILED") << " screenshots: " << screenshots.string() << '\n' << std::flush;
    return passed ? kExitPassed : kExitFailed;
}

}  // namespace
}  // namespace tervane::desktop::shell

int main(int argc, char** argv) { return tervane::desktop::shell::run(argc, argv); }
