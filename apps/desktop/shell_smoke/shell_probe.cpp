/*
 * Looks a window up by its label on the shell and then acts on its GTK window or web view
 * directly. No window pointer is kept between calls, so a label whose window has closed gives an
 * absent, false or failed result, or no action. Scripts and xdotool finish later on the main loop:
 * their callbacks are moved to the heap, called once from the completion handler and deleted
 * there. Screen positions come from GDK, and view_area builds on view_origin_on_screen to add the
 * size.
 */
#include "shell_probe.hpp"

#include <set>

#include "shell/gtk_shell_impl.hpp"

namespace tervane::desktop::shell {
namespace {

constexpr int kSampleGrid = 16;

// Only reads `error`, so the caller still frees it. Null is accepted for calls that fail without a
// GError.
core::TervaneError probe_error(std::string_view what, const GError* error) {
    return core::with_code(core::new_tervane_error(core::ErrorCode::Internal, what),
                           error != nullptr ? error->message : "");
}

// The cast is unchecked: `shell` must really be a GtkShell. Callers test the result for null
// before use.
ShellWindow* window_of(DesktopShell& shell, std::string_view label) {
    return static_cast<GtkShell&>(shell).find(label);
}

void script_finished(GObject* source, GAsyncResult* result, gpointer data) {
    auto* done = static_cast<ScriptDone*>(data);
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (value == nullptr) {
        (*done)(core::fail(probe_error("the page script failed", error)));
        g_clear_error(&error);
    } else {
        // A script that returns undefined has no JSON form, so a null string is reported as the
        // text "null".
        char* json = jsc_value_to_json(value, 0);
        (*done)(std::string(json != nullptr ? json : "null"));
        g_free(json);
        g_object_unref(value);
    }
    delete done;
}

}  // namespace

void run_in_page(DesktopShell& shell, std::string_view label, const std::string& body, ScriptDone done) {
    ShellWindow* window = window_of(shell, label);
    if (window == nullptr) {
        // Here `done` runs before run_in_page returns; on the normal path it runs later, from the
        // main loop.
        done(core::fail(core::ErrorCode::NotFound, "no such window"));
        return;
    }
    // The null world name selects the page's own script world, so `body` sees the globals that the
    // page's scripts see.
    webkit_web_view_call_async_javascript_function(window->view(), body.c_str(), static_cast<gssize>(body.size()),
                                                   nullptr, nullptr, nullptr, nullptr, script_finished,
                                                   new ScriptDone(std::move(done)));
}

void request_window_close(DesktopShell& shell, std::string_view label) {
    // This goes through the window's delete-event, whose handler may keep the window open, so it
    // can outlive this call.
    if (ShellWindow* window = window_of(shell, label)) gtk_window_close(window->window());
}

std::optional<std::uint64_t> page_number(DesktopShell& shell, std::string_view label) {
    ShellWindow* window = window_of(shell, label);
    if (window == nullptr) return std::nullopt;
    return window->page.page;
}

std::optional<AttentionState> attention_state(DesktopShell& shell, std::string_view label) {
    ShellWindow* window = window_of(shell, label);
    if (window == nullptr) return std::nullopt;
    return AttentionState{gtk_window_get_urgency_hint(window->window()) != FALSE,
                          gtk_window_is_active(window->window()) != FALSE};
}

void clear_urgency_hint(DesktopShell& shell, std::string_view label) {
    if (ShellWindow* window = window_of(shell, label)) gtk_window_set_urgency_hint(window->window(), FALSE);
}

bool end_web_process(DesktopShell& shell, std::string_view label) {
    ShellWindow* window = window_of(shell, label);
    if (window == nullptr) return false;
    webkit_web_view_terminate_web_process(window->view());
    return true;
}

core::Result<ScreenPoint> view_origin_on_screen(DesktopShell& shell, std::string_view label) {
    ShellWindow* window = window_of(shell, label);
    GdkWindow* surface = window != nullptr ? gtk_widget_get_window(GTK_WIDGET(window->window())) : nullptr;
    if (surface == nullptr) return core::fail(core::ErrorCode::NotFound, "the window is not on screen");
    ScreenPoint origin;
    gdk_window_get_origin(surface, &origin.x, &origin.y);
    int view_x = 0, view_y = 0;
    // Adds the view's offset inside the window: an origin of (100, 50) with the view at (0, 30)
    // gives (100, 80).
    gtk_widget_translate_coordinates(GTK_WIDGET(window->view()), GTK_WIDGET(window->window()), 0, 0, &view_x, &view_y);
    return ScreenPoint{origin.x + view_x, origin.y + view_y};
}

core::Result<bool> window_maximized(DesktopShell& shell, std::string_view label) {
    ShellWindow* window = window_of(shell, label);
    if (window == nullptr) return core::fail(core::ErrorCode::NotFound, "no such window");
    return window->is_maximized();
}

void run_xdotool(std::vector<std::string> arguments, std::function<void(bool, std::string_view)> done) {
    arguments.insert(arguments.begin(), "xdotool");
    // These pointers lead into the strings of `arguments`, which must stay unchanged until the
    // spawn call returns.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    GPid pid = 0;
    GError* error = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib would reap the child itself, and the watch below
    // could not learn its exit status.
    if (!g_spawn_async(nullptr, argv.data(), nullptr,
                       static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
                       &pid, &error)) {
        const std::string reason = error->message;
        g_error_free(error);
        return done(false, reason);
    }
    auto* callback = new std::function<void(bool, std::string_view)>(std::move(done));
    g_child_watch_add(
        pid,
        [](GPid child, gint status, gpointer data) {
            g_spawn_close_pid(child);
            auto* then = static_cast<std::function<void(bool, std::string_view)>*>(data);
            // A nonzero exit or a signal gives false with an empty reason; a reason is passed only
            // when the start failed.
            const bool ran = g_spawn_check_wait_status(status, nullptr);
            (*then)(ran, "");
            delete then;
        },
        callback);
}

std::optional<ScreenArea> view_area(DesktopShell& shell, std::string_view label) {
    const auto origin = view_origin_on_screen(shell, label);
    if (!origin) return std::nullopt;
    // The second lookup needs no null test, because the origin was just found for the same label
    // on this thread.
    GtkWidget* view = GTK_WIDGET(window_of(shell, label)->view());
    return ScreenArea{origin->x, origin->y, gtk_widget_get_allocated_width(view),
                      gtk_widget_get_allocated_height(view)};
}

core::Result<int> save_window_png(DesktopShell& shell, std::string_view label, const std::filesystem::path& png) {
    ShellWindow* window = window_of(shell, label);
    GdkWindow* surface = window != nullptr ? gtk_widget_get_window(GTK_WIDGET(window->window())) : nullptr;
    if (surface == nullptr) return core::fail(core::ErrorCode::NotFound, "the window is not on screen");
    const int width = gdk_window_get_width(surface);
    const int height = gdk_window_get_height(surface);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(surface, 0, 0, width, height);
    if (pixbuf == nullptr) return core::fail(probe_error("the window could not be read", nullptr));

    std::set<std::uint32_t> colours;
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    for (int row = 0; row < kSampleGrid; ++row)
        for (int column = 0; column < kSampleGrid; ++column) {
            const guchar* p = pixels + static_cast<std::ptrdiff_t>(height * row / kSampleGrid) * stride +
                              static_cast<std::ptrdiff_t>(width * column / kSampleGrid) * channels;
            // Packs red, green and blue into one key and ignores alpha, so the set holds 1 to 256
            // colours.
            colours.insert(std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2]);
        }

    GError* error = nullptr;
    const bool saved = gdk_pixbuf_save(pixbuf, png.c_str(), "png", &error, nullptr);
    // Released before the result is tested, so both outcomes free it.
    g_object_unref(pixbuf);
    if (!saved) {
        auto failure = probe_error("the screenshot could not be saved", error);
        g_clear_error(&error);
        return core::fail(std::move(failure));
    }
    return static_cast<int>(colours.size());
}

}  // namespace tervane::desktop::shell
