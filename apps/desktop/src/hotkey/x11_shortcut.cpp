#include "hotkey/x11_shortcut.hpp"

#include <poll.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <cerrno>

namespace tervane::desktop {
namespace {

constexpr unsigned kShortcutModifiers = Mod4Mask | ShiftMask;

// Xlib reports request errors through one process-wide handler; the grab is the only request
// whose errors matter, and it is made on one thread.
bool g_grab_refused = false;

int note_error(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) g_grab_refused = true;
    return 0;
}

// The modifier bit the server gives Num Lock (commonly Mod2), or 0 when no key is Num Lock.
unsigned num_lock_mask(Display* display) {
    const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(display);
    unsigned mask = 0;
    for (int modifier = 0; map && num_lock && modifier < 8; ++modifier)
        for (int k = 0; k < map->max_keypermod; ++k)
            if (map->modifiermap[modifier * map->max_keypermod + k] == num_lock) mask = 1u << modifier;
    if (map) XFreeModifiermap(map);
    return mask;
}

class X11Shortcut final : public ShortcutSource {
public:
    X11Shortcut(Display* display, KeyCode key, unsigned num_lock) : display_(display), key_(key), num_lock_(num_lock) {}
    ~X11Shortcut() override {
        for (const unsigned variant : variants()) XUngrabKey(display_, key_, kShortcutModifiers | variant, root());
        XCloseDisplay(display_);
    }
    X11Shortcut(const X11Shortcut&) = delete;
    X11Shortcut& operator=(const X11Shortcut&) = delete;

    // Each lock state is a modifier of its own to the server, so every combination is grabbed.
    std::array<unsigned, 4> variants() const { return {0u, LockMask, num_lock_, num_lock_ | LockMask}; }
    Window root() const { return DefaultRootWindow(display_); }

    bool grab() {
        g_grab_refused = false;
        XErrorHandler previous = XSetErrorHandler(note_error);
        for (const unsigned variant : variants())
            XGrabKey(display_, key_, kShortcutModifiers | variant, root(), False, GrabModeAsync, GrabModeAsync);
        XSync(display_, False);
        XSetErrorHandler(previous);
        return !g_grab_refused;
    }

    void run(const std::function<void()>& activated, const std::function<void()>& ready, int stop_fd) override {
        // Held keys repeat as presses alone, so a press while the key is down is a repeat.
        Bool detectable = False;
        XkbSetDetectableAutoRepeat(display_, True, &detectable);
        XFlush(display_);
        if (ready) ready();
        bool held = false;
        const unsigned ignored = LockMask | num_lock_;
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == KeyRelease && event.xkey.keycode == key_) held = false;
                if (event.type != KeyPress || event.xkey.keycode != key_) continue;
                if ((event.xkey.state & ~ignored) != kShortcutModifiers || held) continue;
                held = true;
                activated();
            }
            std::array<pollfd, 2> waits{pollfd{ConnectionNumber(display_), POLLIN, 0}, pollfd{stop_fd, POLLIN, 0}};
            if (::poll(waits.data(), stop_fd >= 0 ? 2 : 1, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (stop_fd >= 0 && waits[1].revents != 0) return;
            if (waits[0].revents & (POLLHUP | POLLERR)) return;
        }
    }

private:
    Display* display_;
    KeyCode key_;
    unsigned num_lock_;
};

}  // namespace

std::variant<std::unique_ptr<ShortcutSource>, ShortcutUnavailable> grab_x11_shortcut(const std::string& display_name) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return ShortcutUnavailable{"cannot open the X display " + display_name, true};
    const KeyCode key = XKeysymToKeycode(display, XK_e);
    if (key == 0) {
        XCloseDisplay(display);
        return ShortcutUnavailable{"cannot register Super+Shift+E: the display has no E key"};
    }
    auto source = std::make_unique<X11Shortcut>(display, key, num_lock_mask(display));
    if (!source->grab()) return ShortcutUnavailable{"cannot register Super+Shift+E: another program holds it"};
    return source;
}

}  // namespace tervane::desktop
