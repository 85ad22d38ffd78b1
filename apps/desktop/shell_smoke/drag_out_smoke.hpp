#pragma once
// Drags out of the main window's real web view onto a drop site in another program: the
// button is pressed on the view, the page asks for the drag out of a real file (with the pointer
// still on the view, or once it has left the window), and xdotool carries the pointer onto the
// drop site and releases there, or presses Escape. The page must see each press end with its
// drag. Main thread only.

#include <glib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/desktop_shell.hpp"

namespace tervane::desktop::shell {

class DragOutSmoke {
public:
    using Check = std::function<void(bool ok, std::string_view what, const std::string& detail)>;

    // `folder` is the test's own, for the dragged file; `drop_site` the drop site program.
    // `done` runs once every drag has ended and the drop site has closed.
    DragOutSmoke(DesktopShell& shell, const std::filesystem::path& folder, std::string drop_site, Check check,
                 std::function<void()> done);
    ~DragOutSmoke();
    DragOutSmoke(const DragOutSmoke&) = delete;
    DragOutSmoke& operator=(const DragOutSmoke&) = delete;

    void start();

private:
    using Clock = std::chrono::steady_clock;
    struct Point {
        int x = 0, y = 0;
    };

    void site_ready(bool ready);
    void drag(std::size_t index);
    void dragging(bool grabbed);
    void over_zone(bool over, int nudges);
    void released(bool ended);
    void next_drag();
    void finish();

    bool spawn_drop_site(Point at);
    static gboolean read_site(GIOChannel* channel, GIOCondition condition, gpointer self);
    std::optional<Point> zone(std::string_view name) const;
    bool site_says_since(std::string_view line, std::size_t from) const;

    // One xdotool run at a time; `then` gets whether it succeeded.
    void xdotool(std::vector<std::string> commands, std::function<void(bool)> then);
    // Polls `ready` until it holds or `budget` runs out; `then` gets whether it held.
    void wait_for(std::function<bool()> ready, std::chrono::milliseconds budget, std::function<void(bool)> then);
    void poll_wait();

    DesktopShell& shell_;
    std::filesystem::path file_;
    std::string drop_site_;
    Check check_;
    std::function<void()> done_;

    Point press_{};
    Point outside_{};
    int site_input_ = -1;
    GIOChannel* site_output_ = nullptr;
    guint site_watch_ = 0;
    std::vector<std::string> site_lines_;
    std::size_t lines_at_drag_ = 0;

    std::size_t drag_ = 0;
    std::optional<std::string> answer_;
    bool escaped_ = false;  // the drag ended by Escape, with the button still down
    std::function<bool()> wait_ready_;
    std::function<void(bool)> after_wait_;
    Clock::time_point wait_until_{};
};

}  // namespace tervane::desktop::shell
