#include "shell/gtk_shell.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "bridge/page_message.hpp"
#include "dispatch/window_record.hpp"
#include "settings/app_identity.hpp"
#include "shell/glib_log_bridge.hpp"
#include "shell/gtk_shell_impl.hpp"
#include "shell/render_node.hpp"
#include "shell/tervane_scheme.hpp"
#include "tervane/core/log.hpp"
#include "tervane/platform/file_drag.hpp"

namespace tervane::desktop::shell {
namespace {

constexpr std::string_view kLogTarget = "tervane_desktop_lib::shell";
// The web view's own storage (the page's local storage, its caches), beside the program's.
constexpr std::string_view kWebViewFolder = "webview";
constexpr int kPrimaryButton = 1;
// Payloads reach the pages below drawing, so a flood of them never stops the windows painting.
constexpr int kPageDeliveryPriority = GDK_PRIORITY_REDRAW + 10;

// The page's web process runs in WebKit's sandbox, which is built on bubblewrap; where that is
// not installed the sandbox cannot run, so it stays off and the log says so.
void enable_web_process_sandbox(WebKitWebContext* context) {
    gchar* bubblewrap = g_find_program_in_path("bwrap");
    if (bubblewrap == nullptr) {
        core::log_warn(kLogTarget, "bubblewrap is not installed; the web view runs without its sandbox");
        return;
    }
    g_free(bubblewrap);
    webkit_web_context_set_sandbox_enabled(context, TRUE);
}
constexpr std::string_view kLoopEnded = "the main loop has ended";

// The engine sizes a web process's memory thresholds from the machine's memory (a third of it
// before it frees anything), so a page that had a large listing parsed, sorted and drawn kept
// the garbage of that work resident for good. Against a budget of the page's own size it gives
// its collected heap and spent caches back once the listing is in: some seconds after a listing
// of 100 000 entries the web process is back at about an idle page's size, some 30 MiB less.
// The engine frees on crossing a threshold, not on every look, and never kills the page (no
// kill threshold).
constexpr guint kWebProcessMemoryLimitMb = 256;
constexpr double kFreeCachesAt = 0.25;
constexpr double kFreeEverythingAt = 0.4;
constexpr double kMemoryLookSeconds = 2.0;

WebKitMemoryPressureSettings* web_process_memory_pressure() {
    WebKitMemoryPressureSettings* pressure = webkit_memory_pressure_settings_new();
    webkit_memory_pressure_settings_set_memory_limit(pressure, kWebProcessMemoryLimitMb);
    webkit_memory_pressure_settings_set_conservative_threshold(pressure, kFreeCachesAt);
    webkit_memory_pressure_settings_set_strict_threshold(pressure, kFreeEverythingAt);
    webkit_memory_pressure_settings_set_poll_interval(pressure, kMemoryLookSeconds);
    return pressure;
}

WebKitWebContext* new_web_context(const core::AppDirectories& directories) {
    const std::string data = (directories.data / kWebViewFolder).string();
    const std::string cache = (directories.cache / kWebViewFolder).string();
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    WebKitWebsiteDataManager* storage = webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                                        "base-cache-directory", cache.c_str(), nullptr);
    G_GNUC_END_IGNORE_DEPRECATIONS
    WebKitMemoryPressureSettings* pressure = web_process_memory_pressure();
    auto* context = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", storage,
                                                    "memory-pressure-settings", pressure, nullptr));
    webkit_memory_pressure_settings_free(pressure);
    g_object_unref(storage);
    enable_web_process_sandbox(context);
    register_tervane_scheme(context);
    return context;
}

core::TervaneError window_not_open_error(std::string_view label) {
    return core::with_code(core::new_tervane_error(core::ErrorCode::Internal, "The window is not open."),
                           std::string(label));
}

}  // namespace

GtkShell::GtkShell(ShellServices services)
    : services_(std::move(services)),
      context_(new_web_context(services_.directories)),
      outbox_(std::make_shared<PageOutbox>(
          [this] { g_idle_add_full(kPageDeliveryPriority, &GtkShell::drain_outbox, this, nullptr); },
          core::system_clock(),
          [this](std::chrono::milliseconds delay) {
              g_timeout_add_full(kPageDeliveryPriority, static_cast<guint>(delay.count()), &GtkShell::drain_outbox,
                                 this, nullptr);
          })),
      bridge_(std::make_unique<Bridge>(services_.dispatcher, services_.events, *this, *outbox_)),
      state_file_(services_.directories.config / kWindowStateFileName),
      states_(reopenable_window_states(read_window_states(state_file_), services_.can_reopen_window)) {}

GtkShell::~GtkShell() {
    windows_.clear();
    bridge_.reset();
    g_object_unref(context_);
}

int GtkShell::run() {
    if (auto created = create_window_here(kMainWindowLabel); !created) {
        core::log_error(kLogTarget, "could not open the main window",
                        {core::log_display("err", created.error().message)});
        return EXIT_FAILURE;
    }
    if (services_.on_ready) queue_.post([this] { services_.on_ready(*this); });
    // Later starts reach the loop behind the setup step, once the main window exists.
    if (services_.second_starts)
        services_.second_starts->start([this](SecondStart start) {
            queue_.post([this, start = std::move(start)] { services_.on_second_instance(*this, start); });
        });
    gtk_main();
    // Calls still running may post replies or ask for windows: nothing runs here any more.
    queue_.close();
    return EXIT_SUCCESS;
}

// ---- windows ------------------------------------------------------------------------------

core::Result<void> GtkShell::create_app_window(std::string_view label) {
    return queue_.run_and_wait([this, label] { return create_window_here(label); },
                               core::fail(window_creation_error(kLoopEnded)));
}

core::Result<void> GtkShell::create_window_here(std::string_view label) {
    if (find(label) != nullptr) return core::fail(window_creation_error("a window with this label is already open"));
    std::optional<WindowGeometry> saved;
    if (const auto found = states_.find(label); found != states_.end()) saved = found->second;
    windows_.push_back(std::make_unique<ShellWindow>(*this, context_, std::string(label), saved));
    return {};
}

std::vector<std::string> GtkShell::window_labels() {
    return queue_.run_and_wait(
        [this] {
            std::vector<std::string> labels;
            labels.reserve(windows_.size());
            for (const auto& window : windows_) labels.push_back(window->label());
            return labels;
        },
        {});
}

void GtkShell::destroy_window(std::string_view label) {
    queue_.post([this, label = std::string(label)] {
        if (ShellWindow* window = find(label)) gtk_widget_destroy(GTK_WIDGET(window->window()));
    });
}

bool GtkShell::show_window(std::string_view label) {
    return queue_.run_and_wait(
        [this, label] {
            ShellWindow* window = find(label);
            if (window == nullptr) return false;
            gtk_window_deiconify(window->window());
            gtk_widget_show(GTK_WIDGET(window->window()));
            gtk_window_present(window->window());
            return true;
        },
        false);
}

ShellWindow* GtkShell::find(std::string_view label) const {
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [label](const auto& window) { return window->label() == label; });
    return found == windows_.end() ? nullptr : found->get();
}

core::Result<ShellWindow*> GtkShell::frame(std::string_view label) const {
    require_thread(queue_.on_main_thread(), kWindowOperationsOnMainLoop);
    ShellWindow* window = find(label);
    if (window == nullptr) return core::fail(window_not_open_error(label));
    return window;
}

// ---- window operations of the page ---------------------------------------------------------

core::Result<bool> GtkShell::is_fullscreen(std::string_view label) {
    TRY(auto* window, frame(label));
    return window->is_fullscreen();
}

core::Result<void> GtkShell::set_fullscreen(std::string_view label, bool fullscreen) {
    TRY(auto* window, frame(label));
    if (fullscreen)
        gtk_window_fullscreen(window->window());
    else
        gtk_window_unfullscreen(window->window());
    return {};
}

core::Result<bool> GtkShell::is_maximized(std::string_view label) {
    TRY(auto* window, frame(label));
    return window->is_maximized();
}

core::Result<void> GtkShell::minimize(std::string_view label) {
    TRY(auto* window, frame(label));
    gtk_window_iconify(window->window());
    return {};
}

core::Result<void> GtkShell::toggle_maximize(std::string_view label) {
    TRY(auto* window, frame(label));
    if (window->is_maximized())
        gtk_window_unmaximize(window->window());
    else
        gtk_window_maximize(window->window());
    return {};
}

core::Result<void> GtkShell::start_dragging(std::string_view label) {
    TRY(auto* window, frame(label));
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window->window()));
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window->window()));
    if (pointer == nullptr || surface == nullptr) return {};
    // The call arrives after the press that asked for it; a button already released must not
    // start a move that nothing ends.
    GdkModifierType buttons{};
    gdk_window_get_device_position(surface, pointer, nullptr, nullptr, &buttons);
    if ((buttons & GDK_BUTTON1_MASK) == 0) return {};
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(window->window(), kPrimaryButton, x, y, GDK_CURRENT_TIME);
    return {};
}

core::Result<void> GtkShell::set_title(std::string_view label, std::string_view title) {
    TRY(auto* window, frame(label));
    gtk_window_set_title(window->window(), std::string(title).c_str());
    return {};
}

core::Result<void> GtkShell::close(std::string_view label) {
    TRY_VOID(frame(label));
    // After the answer: the window's web view is still delivering this very call.
    queue_.post([this, label = std::string(label)] {
        if (ShellWindow* open = find(label)) gtk_window_close(open->window());
    });
    return {};
}

core::Result<void> GtkShell::destroy(std::string_view label) {
    TRY_VOID(frame(label));
    destroy_window(label);
    return {};
}

bool GtkShell::request_attention(std::string_view label) {
    require_thread(queue_.on_main_thread(), kWindowOperationsOnMainLoop);
    ShellWindow* window = find(label);
    return window != nullptr && window->request_attention();
}

core::Result<void> GtkShell::drag_out(std::string_view label, const std::vector<std::string>& paths, bool allow_move,
                                      std::function<void(std::string)> done) {
    require_thread(queue_.on_main_thread(), kWindowOperationsOnMainLoop);
    ShellWindow* window = find(label);
    if (window == nullptr) return core::fail(core::ErrorCode::Internal, "Unable to resolve the window handle.");
    return platform::start_file_drag(window->view(), paths, allow_move, std::move(done));
}

// ---- the bridge ----------------------------------------------------------------------------

namespace {

// What a page script in flight needs when it has run: the outbox may have gone by then.
struct PageScript {
    std::weak_ptr<PageOutbox> outbox;
    PageTarget page;
};

}  // namespace

gboolean GtkShell::drain_outbox(gpointer self) {
    auto& shell = *static_cast<GtkShell*>(self);
    const bool more = shell.outbox_->drain(
        [&shell](const PageTarget& page) { return shell.bridge_->pages().is_current(page); },
        [&shell](const PageTarget& page, const std::string& script) {
            ShellWindow* window = shell.find(page.label);
            if (window == nullptr) return false;
            shell.free_memory_.delivered(script.size());
            webkit_web_view_evaluate_javascript(window->view(), script.c_str(), static_cast<gssize>(script.size()),
                                                nullptr, nullptr, nullptr, &GtkShell::page_script_finished,
                                                new PageScript{shell.outbox_, page});
            return true;
        });
    return more ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void GtkShell::page_script_finished(GObject* view, GAsyncResult* result, gpointer data) {
    const std::unique_ptr<PageScript> script(static_cast<PageScript*>(data));
    GError* error = nullptr;
    // The value is not used; a page script that throws has still run.
    if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error))
        g_object_unref(value);
    g_clear_error(&error);
    if (auto outbox = script->outbox.lock()) outbox->evaluated(script->page);
}

void GtkShell::page_committed(ShellWindow& window) { window.page = bridge_->pages().page_loaded(window.label()); }

void GtkShell::page_message(ShellWindow& window, std::string text) {
    auto numbered = read_numbered_page_message(text);
    if (!numbered) {
        core::log_warn(kLogTarget, "a page call without a call number was ignored",
                       {core::log_field("window", window.label())});
        return;
    }
    if (!numbered->message) {
        outbox_->answer(window.page, numbered->id, reject_with_text(numbered->message.error()));
        return;
    }
    // The start's timeline is read from these two lines.
    core::log_debug(kLogTarget, "page call received", {core::log_field("command", numbered->message->command)});
    // The answer joins the page's queue behind the channel messages the call sent before it.
    bridge_->call(
        window.page, std::move(numbered->message->command), CallArguments{std::move(numbered->message->args)},
        [outbox = outbox_, page = window.page, id = numbered->id](const Answer& answer) {
            core::log_debug(kLogTarget, "page call answered");
            outbox->answer(page, id, answer);
        },
        std::move(numbered->message->repeated_keys));
}

void GtkShell::page_lost(ShellWindow& window) { destroy_window(window.label()); }

bool GtkShell::close_requested(ShellWindow& window) { return bridge_->request_close(window.label()); }

void GtkShell::window_destroyed(ShellWindow& window) {
    states_[window.label()] = window.geometry();
    save_window_states();
    bridge_->pages().window_gone(window.label());
    const auto found = std::find_if(windows_.begin(), windows_.end(),
                                    [&window](const auto& open) { return open.get() == &window; });
    if (found == windows_.end()) return;
    // Released once the destroy signal has run its course.
    queue_.post([closed = std::shared_ptr<ShellWindow>(std::move(*found))] {});
    windows_.erase(found);
    if (windows_.empty()) gtk_main_quit();
}

void GtkShell::save_window_states() {
    states_ = reopenable_window_states(std::move(states_), services_.can_reopen_window);
    if (auto written = write_window_states(state_file_, states_); !written)
        core::log_warn(kLogTarget, "could not write the window-state file",
                       {core::log_display("err", written.error().message)});
}

// ---- building ------------------------------------------------------------------------------

void prepare_web_process_environment() {
    // The engine keeps the code of every script it ran, source text and all, in a cache that
    // it empties only under memory pressure. Each batch the outbox hands a page is a script of
    // its own that never runs twice, so a listing of 100 000 entries left tens of megabytes of
    // spent batches in the web process. A value the user set stays.
    g_setenv("JSC_useCodeCache", "false", FALSE);
    if (has_gpu_render_node()) return;
    // Without a GPU every GL or EGL display is Mesa's software renderer, which maps LLVM: about
    // 50 MiB resident in each process that opens one. The page is drawn without compositing there
    // (see the web view's set-up), so this process draws nothing through GL and needs none. GDK
    // would open GLX when the display opens; the engine would open EGL for its DMA-BUF renderer
    // and to look for a render node it then hands to the web process. The named device stands for
    // "no render node" (an empty name would send the engine looking). The web process opens its
    // own display, which it cannot run without.
    g_setenv("GDK_GL", "disable", FALSE);
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
    g_setenv("WEBKIT_WEB_RENDER_DEVICE_FILE", "/dev/null", FALSE);
}

core::Result<std::unique_ptr<DesktopShell>> build_gtk_shell(ShellServices services) {
    route_glib_log_to_program_log();
    // The program name is the window class, by which desktops match windows to the
    // app.tervane.desktop entry (the application's identity on this platform).
    g_set_prgname(std::string(kBundleId).c_str());
    g_set_application_name(std::string(kProductName).c_str());
    if (!gtk_init_check(nullptr, nullptr))
        return core::fail(core::ErrorCode::Internal, "GTK could not be initialised: no display is available");
    return std::unique_ptr<DesktopShell>(std::make_unique<GtkShell>(std::move(services)));
}

}  // namespace tervane::desktop::shell
