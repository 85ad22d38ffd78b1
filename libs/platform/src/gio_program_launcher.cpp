/*
 * Starts a program directly, detached, with the environment a desktop launch would give it.
 * LaunchEnvironment obtains the variables and a startup id from the launch context, with_variables
 * lays the caller's own over them, and core::start_detached does the start. If that fails, the
 * desktop is told through the same LaunchEnvironment, which therefore lives for the whole of
 * launch. open_launch_display connects GDK to the display that such a context comes from.
 */
#include "tervane/platform/gio_program_launcher.hpp"

#include "gtk_library.hpp"

#include <string>
#include <string_view>
#include <vector>

#include "gio_launch.hpp"
#include "tervane/core/process_runner.hpp"

namespace tervane::platform {
namespace {

struct StrvFree {
    void operator()(gchar** strv) const { g_strfreev(strv); }
};
using Strv = std::unique_ptr<gchar*, StrvFree>;

// The process's environment with the launch context's: its DISPLAY and the startup
// notification the desktop shows until the program's window appears.
class LaunchEnvironment {
public:
    // Each early return leaves a usable object: without a context get() falls back to the
    // process's environment, and without an app info there is just no startup id.
    explicit LaunchEnvironment(const ProgramLaunch& launch) : context_(new_launch_context()) {
        if (!context_) return;
        environment_.reset(g_app_launch_context_get_environment(context_.get()));
        // A context that lists no variables is replaced by the process's environment, since an
        // empty one would leave the program without PATH or HOME.
        if (environment_.get() == nullptr || *environment_.get() == nullptr) environment_.reset(g_get_environ());
        // Only asked for its name and icon, never started.
        gchar* quoted = g_shell_quote(launch.program.c_str());
        // The command line is split into words, so the path goes in quoted; unquoted, "/opt/my
        // tool/run" would be read as the program "/opt/my" with an argument.
        info_.reset(g_app_info_create_from_commandline(quoted, launch.program.filename().c_str(),
                                                       G_APP_INFO_CREATE_SUPPORTS_STARTUP_NOTIFICATION, nullptr));
        g_free(quoted);
        if (!info_) return;
        if (gchar* display = g_app_launch_context_get_display(context_.get(), info_.get(), nullptr)) {
            set("DISPLAY", display);
            g_free(display);
        }
        // Owned by this object and kept until the destructor, because failed() needs it after the
        // start was tried.
        startup_id_ = g_app_launch_context_get_startup_notify_id(context_.get(), info_.get(), nullptr);
        if (startup_id_ != nullptr) {
            set("DESKTOP_STARTUP_ID", startup_id_);
            set("XDG_ACTIVATION_TOKEN", startup_id_);
        }
    }
    ~LaunchEnvironment() { g_free(startup_id_); }
    LaunchEnvironment(const LaunchEnvironment&) = delete;
    LaunchEnvironment& operator=(const LaunchEnvironment&) = delete;

    // The process's own when there is no launch context.
    std::vector<std::string> get() const {
        // The context's variables already include the process's, so this is an alternative to them
        // and not an addition.
        if (environment_.get() == nullptr) return core::whole_process_environment();
        std::vector<std::string> all;
        for (gchar** entry = environment_.get(); *entry != nullptr; ++entry) all.emplace_back(*entry);
        return all;
    }
    // Ends the startup notification of a program that will show no window; without an id none was
    // begun.
    void failed() {
        if (startup_id_ != nullptr) g_app_launch_context_launch_failed(context_.get(), startup_id_);
    }

private:
    void set(const char* name, const char* value) {
        // g_environ_setenv takes over the array and may return a different one, so ownership is
        // given up before the call and taken back from its result.
        environment_.reset(g_environ_setenv(environment_.release(), name, value, TRUE));
    }

    GObjectPtr<GAppLaunchContext> context_;
    GObjectPtr<GAppInfo> info_;
    Strv environment_;
    gchar* startup_id_ = nullptr;
};

// The entries of `added` replace those of the same name in `environment`, or join them.
std::vector<std::string> with_variables(std::vector<std::string> environment, const std::vector<std::string>& added) {
    for (const std::string& entry : added) {
        // The "=" stays part of the name: "LANG=C" has it at 4, so the first 5 characters,
        // "LANG=", match "LANG=de" but not "LANGUAGE=de".
        const std::string_view name = std::string_view(entry).substr(0, entry.find('=') + 1);
        std::erase_if(environment, [&](const std::string& present) { return present.starts_with(name); });
        environment.push_back(entry);
    }
    return environment;
}

}  // namespace

core::Result<void> GioProgramLauncher::launch(const ProgramLaunch& launch) {
    LaunchEnvironment environment(launch);
    core::ProcessSpec spec;
    spec.arguments.push_back(launch.program.string());
    spec.arguments.insert(spec.arguments.end(), launch.arguments.begin(), launch.arguments.end());
    // The caller's variables are applied last and so win over the DISPLAY and startup id that came
    // from the context.
    spec.environment = with_variables(environment.get(), launch.environment);
    spec.working_directory = launch.working_directory;
    if (auto started = core::start_detached(spec); !started) {
        environment.failed();
        return core::fail(std::move(started.error()));
    }
    return {};
}

// True once GDK has a default display. One that is already open is kept, so repeated calls do not
// initialize GDK again.
bool open_launch_display() {
    if (!display_variables_set()) return false;
    if (gtk().gdk_display_get_default() != nullptr) return true;
    // gdk_init_check reports a display it cannot open, where gdk_init would end the process.
    return gtk().gdk_init_check(nullptr, nullptr) && gtk().gdk_display_get_default() != nullptr;
}

}  // namespace tervane::platform
