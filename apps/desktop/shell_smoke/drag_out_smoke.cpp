/*
 * Runs a table of drags one after another as a chain of callbacks on the GLib main loop, so the
 * web view under test keeps working between steps. Each drag presses the button, has the page ask
 * for the drag, waits for the pointer grab, carries the pointer over a zone, ends the drag and
 * compares the page's answer. The drop site's stdout lines collect in one list, which the waits
 * search and the final check compares with the table. A failed step is reported and the chain goes
 * on, so that the completion callback is still reached.
 */
#include "drag_out_smoke.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "shell_probe.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop::shell {
namespace {

namespace json = core::json;
using std::chrono::seconds;

constexpr guint kPollMs = 50;
// Deadlines only to tell a hang from a slow machine.
constexpr auto kSiteStart = seconds(30);
constexpr auto kDragStart = seconds(20);
// Per nudge, not per drag: five nudges of 3 s give a zone about 15 s before the drag is given up.
constexpr auto kOverZone = seconds(3);
constexpr int kNudges = 5;  // pointer moves onto the zone before giving up on it
constexpr auto kDragEnd = seconds(20);
// The drop site stands in the screen's bottom-right corner, clear of the press on the view.
constexpr int kSiteFromRight = 320;
// The site's two zones, 150 by 160 each, cover 300 by 160 side by side, so 320 by 180 leaves 20
// pixels to spare each way.
constexpr int kSiteFromBottom = 180;
constexpr int kBelowWindow = 40;

struct DragCase {
    std::string_view zone;  // the drop site's zone the pointer is carried to
    bool from_outside;      // the page asks once the pointer has left the window, as the front end does
    bool allow_move;
    bool escape;  // Escape there instead of releasing the button
    std::string_view answer;
    std::string_view what;
};
// The order counts: the site's drops are compared in this order, and the page's press counts must
// equal the number of drags so far.
constexpr DragCase kDrags[] = {
    {"copy", false, true, false, "copy", "a drop on a copying site answers copy"},
    {"move", false, true, false, "move", "a drop on a moving site answers move"},
    {"move", false, false, false, "cancelled", "a site that only moves refuses a copy-only drag: cancelled"},
    {"copy", false, true, true, "cancelled", "Escape over the site cancels the drag"},
    {"copy", true, true, false, "copy", "a drag asked for once the pointer has left the window drops a copy"},
};

// Reads `args`, which drag() declares in front of this text. The call answers only when the drag
// is over; a refusal comes back as an object without "effect".
constexpr std::string_view kStartDragOut = R"JS(
  try {
    return { effect: await window.__TERVANE_HOST__.invoke("start_drag_out", args) };
  } catch (error) {
    return { failed: error };
  }
)JS";

// Counts the presses the page sees begin and end.
constexpr std::string_view kCountPresses = R"JS(
  window.__SMOKE_PRESSES__ = { down: 0, up: 0 };
  addEventListener("pointerdown", () => window.__SMOKE_PRESSES__.down++, true);
  addEventListener("pointerup", () => window.__SMOKE_PRESSES__.up++, true);
  return true;
)JS";
// The press's end comes by another way than the command's answer: the page waits for it.
constexpr std::string_view kPressesWhenEnded = R"JS(
  const until = performance.now() + 10000;
  while (window.__SMOKE_PRESSES__.up < drags && performance.now() < until) await new Promise((r) => setTimeout(r, 50));
  return window.__SMOKE_PRESSES__;
)JS";

// Tells that a drag has begun, which the page cannot: its answer comes only at the drag's end.
bool pointer_grabbed() {
    GdkDisplay* display = gdk_display_get_default();
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    return pointer != nullptr && gdk_display_device_is_grabbed(display, pointer);
}

std::string at(int value) { return std::to_string(value); }

}  // namespace

DragOutSmoke::DragOutSmoke(DesktopShell& shell, const std::filesystem::path& folder, std::string drop_site, Check check,
                           std::function<void()> done)
    : shell_(shell),
      file_(folder / "dragged file.txt"),
      drop_site_(std::move(drop_site)),
      check_(std::move(check)),
      done_(std::move(done)) {}

// The watch holds a bare pointer to this object, so it has to go first. After a full run all three
// are already cleared and nothing happens here.
DragOutSmoke::~DragOutSmoke() {
    if (site_watch_ != 0) g_source_remove(site_watch_);
    if (site_output_ != nullptr) g_io_channel_unref(site_output_);
    if (site_input_ >= 0) ::close(site_input_);
}

void DragOutSmoke::start() {
    std::ofstream(file_) << "dragged out of the window\n";
    const auto view = view_area(shell_, "main");
    GdkMonitor* monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
    if (!view || monitor == nullptr) {
        check_(false, "the main window's web view is on screen", "");
        return done_();
    }
    GdkRectangle screen{};
    gdk_monitor_get_geometry(monitor, &screen);
    // On a 1920 by 1080 screen at 0,0 the site stands at 1600,900. A view of 1000 by 700 at 0,0
    // gives the press 900,350 and the outside point 100,740.
    const Point site{screen.x + screen.width - kSiteFromRight, screen.y + screen.height - kSiteFromBottom};
    // Right of the middle of the view: over the page's backdrop or an empty part of a folder.
    press_ = {view->x + view->width * 9 / 10, view->y + view->height / 2};
    // Below the window's left part, clear of the drop site.
    outside_ = {view->x + view->width / 10, view->y + view->height + kBelowWindow};
    // Takes everything right of and below the site's corner as the site, which is stricter than
    // its real outline.
    const auto on_site = [&site](Point point) { return point.x >= site.x && point.y >= site.y; };
    if (on_site(press_) || on_site(outside_) || outside_.y >= screen.y + screen.height) {
        check_(false, "the screen has room for the press, a point outside the window and the drop site",
               "press " + at(press_.x) + "," + at(press_.y) + ", outside " + at(outside_.x) + "," + at(outside_.y) +
                   ", site " + at(site.x) + "," + at(site.y));
        return done_();
    }
    if (!spawn_drop_site(site)) return done_();
    // A site that ends early also stops the wait, so the callback looks for "ready" again instead
    // of relying on the wait's result.
    wait_for([this] { return site_says_since("ready", 0) || site_output_ == nullptr; }, kSiteStart,
             [this](bool) { site_ready(site_says_since("ready", 0)); });
}

void DragOutSmoke::site_ready(bool ready) {
    // The site writes its zone lines before "ready", so both are known by now. over_zone() relies
    // on this when it dereferences the zone.
    check_(ready && zone("copy") && zone("move"), "the drop site is on screen in a program of its own", "");
    if (!ready) return finish();
    // The counters must be in the page before the first press, or the totals would be one short
    // for every later drag.
    run_in_page(shell_, "main", std::string(kCountPresses), [this](const core::Result<std::string>&) { drag(0); });
}

void DragOutSmoke::drag(std::size_t index) {
    drag_ = index;
    // An answer left from the drag before would end this drag's waits at once.
    answer_.reset();
    escaped_ = false;
    // Only lines from here on count for this drag; an earlier "over copy" must not pass for a new
    // one.
    lines_at_drag_ = site_lines_.size();
    std::vector<std::string> press = {"mousemove", at(press_.x), at(press_.y), "mousedown", "1"};
    if (kDrags[index].from_outside) press.insert(press.end(), {"mousemove", at(outside_.x), at(outside_.y)});
    xdotool(std::move(press), [this](bool pressed) {
        if (!pressed) return released(false);
        const json::Value args{{"paths", json::Value::array({file_.string()})},
                               {"allowMove", kDrags[drag_].allow_move}};
        // Returns without waiting for the drag, so the wait below runs while the page's call is
        // still pending. Where there is no effect, the raw report or error becomes the answer and
        // shows up in the failed check.
        run_in_page(shell_, "main", "const args = " + args.dump() + ";\n" + std::string(kStartDragOut),
                    [this](core::Result<std::string> report) {
                        const json::Value answer = report ? json::parse(*report).value_or(json::Value::object())
                                                          : json::Value::object();
                        answer_ = answer.contains("effect") ? answer.value("effect", "")
                                                            : (report ? *report : report.error().message);
                    });
        // A refused request answers without ever grabbing the pointer, so either one ends the
        // wait.
        wait_for([this] { return pointer_grabbed() || answer_.has_value(); }, kDragStart,
                 [this](bool) { dragging(pointer_grabbed()); });
    });
}

void DragOutSmoke::dragging(bool grabbed) {
    if (!grabbed) {
        check_(false, "the page starts a drag from the web view", answer_.value_or("no answer"));
        // The button is still down from the press; the next drag needs it up to press again.
        return xdotool({"mouseup", "1"}, [this](bool) { next_drag(); });
    }
    over_zone(false, 0);
}

// Carries the pointer onto the zone until the drop site says the drag is over it, moving it a
// little each time, as a hand does.
void DragOutSmoke::over_zone(bool over, int nudges) {
    const DragCase& drag = kDrags[drag_];
    if (over || nudges == kNudges) {
        if (!over) check_(false, "the drag reaches the drop site", std::string(drag.zone));
        // Giving up on a zone also ends in Escape, so that the drag is over before the next one
        // begins.
        escaped_ = drag.escape || !over;
        return xdotool(escaped_ ? std::vector<std::string>{"key", "Escape"} : std::vector<std::string>{"mouseup", "1"},
                       [this](bool) {
                           wait_for([this] { return answer_.has_value(); }, kDragEnd,
                                    [this](bool ended) { released(ended); });
                       });
    }
    // NOLINTNEXTLINE(bugprone-unchecked-optional-access): every drag's zone was found before the first drag
    const Point target = *zone(drag.zone);
    // Goes back near the press first and then to the zone, each time one pixel further on: press x
    // - 10 and target x at first, then press x - 11 and target x + 1. Repeating one position might
    // cause no motion event.
    xdotool({"mousemove", at(press_.x - 10 - nudges), at(press_.y), "mousemove", at(target.x + nudges), at(target.y)},
            [this, nudges](bool) {
                const std::string over_line = "over " + std::string(kDrags[drag_].zone);
                wait_for([this, over_line] { return site_says_since(over_line, lines_at_drag_); }, kOverZone,
                         [this, nudges](bool now_over) { over_zone(now_over, nudges + 1); });
            });
}

// Also reached with false when the press itself failed. A missing answer equals no expected one,
// so it fails the check too.
void DragOutSmoke::released(bool ended) {
    const DragCase& drag = kDrags[drag_];
    check_(ended && answer_ == drag.answer, drag.what, answer_.value_or("no answer"));
    // The counts run over all drags: after the third, index 2, the page must have seen 3 presses
    // begin and 3 end.
    run_in_page(shell_, "main", "const drags = " + std::to_string(drag_ + 1) + ";\n" + std::string(kPressesWhenEnded),
                [this](core::Result<std::string> presses) {
                    const std::string text = presses ? *presses : presses.error().message;
                    const json::Value drags = static_cast<int>(drag_ + 1);
                    check_(json::parse(text).value_or(json::Value{}) == json::Value{{"down", drags}, {"up", drags}},
                           "the page sees the press that started the drag begin, and end with the drag", text);
                    // Let go only after the counts are read, so the end of the press they show
                    // came from the drag's end and not from this release.
                    if (escaped_) return xdotool({"mouseup", "1"}, [this](bool) { next_drag(); });
                    next_drag();
                });
}

void DragOutSmoke::next_drag() {
    if (drag_ + 1 < std::size(kDrags)) return drag(drag_ + 1);
    finish();
}

// Every drop the site took, once its stdin has closed and it has ended.
void DragOutSmoke::finish() {
    // Closing its stdin makes the site quit. Its stdout then ends and read_site() clears
    // site_output_, so by then every drop line has been read. The -1 keeps the destructor from
    // closing the descriptor twice.
    if (site_input_ >= 0) ::close(site_input_);
    site_input_ = -1;
    wait_for([this] { return site_output_ == nullptr; }, kSiteStart,
             [this](bool) {
                 gchar* uri = g_filename_to_uri(file_.c_str(), nullptr, nullptr);
                 // Escaped as the site escapes it: the line break that ends a URI list becomes
                 // visible characters, so each drop stays on one line.
                 gchar* data = g_strescape((std::string(uri) + "\r\n").c_str(), nullptr);
                 std::vector<std::string> expected;
                 for (const DragCase& drag : kDrags)
                     if (drag.answer != "cancelled") expected.push_back("drop " + std::string(drag.zone) + " " + data);
                 g_free(data);
                 g_free(uri);
                 std::vector<std::string> drops;
                 std::string all;
                 for (const auto& line : site_lines_) {
                     if (line.starts_with("drop ")) drops.push_back(line);
                     all += line + "; ";
                 }
                 // With this table the drops must be copy, move, copy; a missing, extra or
                 // reordered one fails.
                 check_(drops == expected, "the drop site got the file's URI list from each drop, and only those", all);
                 done_();
             });
}

bool DragOutSmoke::spawn_drop_site(Point at_point) {
    const std::string x = at(at_point.x), y = at(at_point.y);
    // The arguments point into drop_site_, x and y, which must outlive the spawn call; the null
    // ends the list.
    std::vector<char*> argv = {drop_site_.data(), const_cast<char*>(x.c_str()), const_cast<char*>(y.c_str()), nullptr};
    int output = -1;
    GError* error = nullptr;
    if (!g_spawn_async_with_pipes(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                                  &site_input_, &output, nullptr, &error)) {
        check_(false, "the drop site starts", error->message);
        g_error_free(error);
        return false;
    }
    site_output_ = g_io_channel_unix_new(output);
    g_io_channel_set_close_on_unref(site_output_, TRUE);
    // Without this, reading past the last complete line would block the main loop, and the web
    // view with it.
    g_io_channel_set_flags(site_output_, G_IO_FLAG_NONBLOCK, nullptr);
    site_watch_ = g_io_add_watch(site_output_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), read_site,
                                 this);
    return true;
}

// Reads all waiting lines in one call, until the channel has no more for now or has ended.
gboolean DragOutSmoke::read_site(GIOChannel* channel, GIOCondition, gpointer self) {
    auto* smoke = static_cast<DragOutSmoke*>(self);
    for (;;) {
        gchar* line = nullptr;
        gsize terminator = 0;
        const GIOStatus status = g_io_channel_read_line(channel, &line, nullptr, &terminator, nullptr);
        if (status == G_IO_STATUS_NORMAL && line != nullptr) {
            // The terminator's position is used as the length, so "ready" is stored without its
            // line break and can be compared whole.
            smoke->site_lines_.emplace_back(line, terminator);
            g_free(line);
            continue;
        }
        g_free(line);
        if (status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
        // The site has ended.
        g_io_channel_unref(smoke->site_output_);
        smoke->site_output_ = nullptr;
        // Returning G_SOURCE_REMOVE destroys the watch, so its id must not be left for the
        // destructor to remove.
        smoke->site_watch_ = 0;
        return G_SOURCE_REMOVE;
    }
}

// "zone copy 1375 900" gives the point 1375,900 for "copy"; a line whose numbers do not read is
// passed over.
std::optional<DragOutSmoke::Point> DragOutSmoke::zone(std::string_view name) const {
    const std::string prefix = "zone " + std::string(name) + " ";
    for (const auto& line : site_lines_) {
        if (!line.starts_with(prefix)) continue;
        std::istringstream numbers(line.substr(prefix.size()));
        Point point;
        if (numbers >> point.x >> point.y) return point;
    }
    return std::nullopt;
}

bool DragOutSmoke::site_says_since(std::string_view line, std::size_t from) const {
    for (std::size_t index = from; index < site_lines_.size(); ++index)
        if (site_lines_[index] == line) return true;
    return false;
}

void DragOutSmoke::xdotool(std::vector<std::string> commands, std::function<void(bool)> then) {
    run_xdotool(std::move(commands), [this, then = std::move(then)](bool ran, std::string_view start_error) {
        // Reports the failure here, so callers may ignore the flag and simply go on.
        if (!ran) check_(false, "xdotool runs", start_error.empty() ? "it failed" : std::string(start_error));
        then(ran);
    });
}

// There is room for one wait only: a second call would replace the first and its callback. A
// condition that already holds runs `then` before this returns.
void DragOutSmoke::wait_for(std::function<bool()> ready, std::chrono::milliseconds budget,
                            std::function<void(bool)> then) {
    wait_ready_ = std::move(ready);
    after_wait_ = std::move(then);
    wait_until_ = Clock::now() + budget;
    poll_wait();
}

void DragOutSmoke::poll_wait() {
    const bool ready = wait_ready_();
    if (ready || Clock::now() > wait_until_) {
        wait_ready_ = nullptr;
        // The callback often starts the next wait, which fills after_wait_ again, so it is moved
        // out before it runs.
        return std::exchange(after_wait_, nullptr)(ready);
    }
    g_timeout_add_once(kPollMs, [](gpointer self) { static_cast<DragOutSmoke*>(self)->poll_wait(); }, this);
}

}  // namespace tervane::desktop::shell
