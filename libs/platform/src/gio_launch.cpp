/*
 * Starts desktop entries through GIO and supplies the launch context that carries the display and
 * startup notification. launch_desktop_app asks new_launch_context for a context, which comes from
 * a replaceable maker, by default display_launch_context. The maker runs on the thread that can
 * own the default main loop, so a call from a worker is handed over to that loop. Without a
 * context the entry is still started.
 */
#include "gio_launch.hpp"

#include <fcntl.h>
#include <unistd.h>
#include "gtk_library.hpp"

#include <atomic>
#include <memory>

#include "borrowed_launch_context.hpp"
#include "tervane/core/executable_path.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::platform {
namespace {

constexpr std::string_view kOwnDesktopId = "tervane.desktop";
constexpr std::string_view kOwnProgramName = "tervane";

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

// Runs in the child between fork and exec: only async-signal-safe calls.
void enter_folder(gpointer folder) {
    // A folder that cannot be entered ends the child before exec; _exit keeps it from running the
    // parent's exit handlers and flushing its buffers a second time.
    if (::chdir(static_cast<const char*>(folder)) != 0) _exit(127);
}

// Atomic because launches on worker threads load it while another thread may exchange it.
std::atomic<LaunchContextMaker> context_maker{display_launch_context};

}  // namespace

GAppLaunchContext* display_launch_context() {
    if (!display_variables_set()) return nullptr;
    GdkDisplay* display = gtk().gdk_display_get_default();
    if (display == nullptr) return nullptr;
    return G_APP_LAUNCH_CONTEXT(gtk().gdk_display_get_app_launch_context(display));
}

// Returns the maker that was in use, so a caller can put it back later.
LaunchContextMaker set_launch_context_maker(LaunchContextMaker make) { return context_maker.exchange(make); }

GObjectPtr<GAppLaunchContext> new_launch_context() {
    const LaunchContextMaker make = context_maker.load();
    // GDK's thread, or no loop runs: the display's context serves as it is.
    GMainContext* loop = g_main_context_default();
    if (g_main_context_acquire(loop)) {
        GObjectPtr<GAppLaunchContext> context(make());
        // Acquiring is counted, so it needs its matching release even on a thread that owned the
        // loop before.
        g_main_context_release(loop);
        return context;
    }
    // A command's worker while the window runs: made on the main loop and asked there.
    auto made = std::make_shared<GAppLaunchContext*>(nullptr);
    // The shared slot is captured by value and so lives as long as the task does, even if this
    // call has returned. No context results when the task did not run or the maker had none to
    // give.
    if (!run_on_main_loop([make, made] { *made = make(); }) || *made == nullptr) return nullptr;
    return GObjectPtr<GAppLaunchContext>(borrowed_launch_context(*made));
}

std::optional<std::string> launch_desktop_app(GAppInfo* app, const std::vector<std::string>& uris,
                                              const std::optional<std::filesystem::path>& folder) {
    GList* list = nullptr;
    // Prepending from the back keeps the order: for a, b the list is first b, then a, b. The nodes
    // point into the strings of `uris`, which must therefore outlive the launch.
    for (auto it = uris.rbegin(); it != uris.rend(); ++it) list = g_list_prepend(list, const_cast<char*>(it->c_str()));
    const auto context = new_launch_context();
    GError* raw = nullptr;
    bool launched = false;
    if (G_IS_DESKTOP_APP_INFO(app)) {
        // Our own standard streams carry the tools' output; the program gets none of them.
        const core::UniqueFd null_fd(::open("/dev/null", O_RDWR | O_CLOEXEC));
        // enter_folder gets a bare pointer to this text, so the string has to stay alive until the
        // spawn call is over.
        const std::string folder_text = folder ? folder->string() : std::string();
        launched = g_desktop_app_info_launch_uris_as_manager_with_fds(
            G_DESKTOP_APP_INFO(app), list, context.get(), G_SPAWN_SEARCH_PATH, folder ? enter_folder : nullptr,
            folder ? const_cast<char*>(folder_text.c_str()) : nullptr, nullptr, nullptr, null_fd.get(), null_fd.get(),
            null_fd.get(), &raw);
    } else {
        launched = g_app_info_launch_uris(app, list, context.get(), &raw);
    }
    // Frees the nodes only; the strings belong to `uris`.
    g_list_free(list);
    const std::unique_ptr<GError, ErrorFree> error(raw);
    if (launched) return std::nullopt;
    return error ? std::string(error->message) : std::string();
}

std::string desktop_app_id(GAppInfo* app) {
    const char* id = g_app_info_get_id(app);
    return id ? std::string(id) : std::string();
}

bool is_own_entry(GAppInfo* app) {
    if (desktop_app_id(app) == kOwnDesktopId) return true;
    const char* executable = g_app_info_get_executable(app);
    if (executable == nullptr) return false;
    const std::filesystem::path program(executable);
    if (program.filename() == kOwnProgramName) return true;
    const auto own = core::current_executable_path();
    std::error_code failed;
    // Compares the files themselves, so a link to this program under another name counts too. A
    // relative name is left out, as it would be resolved against the current folder.
    return own && program.is_absolute() && std::filesystem::equivalent(program, *own, failed);
}

}  // namespace tervane::platform
