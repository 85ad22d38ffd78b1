#include "tervane/platform/gio_program_launcher.hpp"

#include <gdk/gdk.h>

#include <cerrno>
#include <cstring>

#include "gio_launch.hpp"
#include "tervane/core/io_error.hpp"

namespace tervane::platform {
namespace {

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

struct StrvFree {
    void operator()(gchar** strv) const { g_strfreev(strv); }
};
using Strv = std::unique_ptr<gchar*, StrvFree>;

int spawn_errno(const GError* error) {
    if (error == nullptr || error->domain != G_SPAWN_ERROR) return EIO;
    switch (error->code) {
        case G_SPAWN_ERROR_NOENT: return ENOENT;
        case G_SPAWN_ERROR_ACCES: return EACCES;
        case G_SPAWN_ERROR_PERM: return EPERM;
        case G_SPAWN_ERROR_NOEXEC: return ENOEXEC;
        case G_SPAWN_ERROR_ISDIR: return EISDIR;
        case G_SPAWN_ERROR_NOTDIR: return ENOTDIR;
        case G_SPAWN_ERROR_NOMEM: return ENOMEM;
        case G_SPAWN_ERROR_TOO_BIG: return E2BIG;
        case G_SPAWN_ERROR_CHDIR: return ENOENT;
        default: return EIO;
    }
}

// The process's environment with the launch context's: its DISPLAY and the startup
// notification the desktop shows until the program's window appears.
class LaunchEnvironment {
public:
    explicit LaunchEnvironment(const ProgramLaunch& launch) : context_(new_launch_context()) {
        if (!context_) return;
        environment_.reset(g_app_launch_context_get_environment(context_.get()));
        if (environment_.get() == nullptr || *environment_.get() == nullptr) environment_.reset(g_get_environ());
        // Only asked for its name and icon, never started.
        gchar* quoted = g_shell_quote(launch.program.c_str());
        info_.reset(g_app_info_create_from_commandline(quoted, launch.program.filename().c_str(),
                                                       G_APP_INFO_CREATE_SUPPORTS_STARTUP_NOTIFICATION, nullptr));
        g_free(quoted);
        if (!info_) return;
        if (gchar* display = g_app_launch_context_get_display(context_.get(), info_.get(), nullptr)) {
            set("DISPLAY", display);
            g_free(display);
        }
        startup_id_ = g_app_launch_context_get_startup_notify_id(context_.get(), info_.get(), nullptr);
        if (startup_id_ != nullptr) {
            set("DESKTOP_STARTUP_ID", startup_id_);
            set("XDG_ACTIVATION_TOKEN", startup_id_);
        }
    }
    ~LaunchEnvironment() { g_free(startup_id_); }
    LaunchEnvironment(const LaunchEnvironment&) = delete;
    LaunchEnvironment& operator=(const LaunchEnvironment&) = delete;

    // Null: the process's own.
    gchar** get() const { return environment_.get(); }
    void failed() {
        if (startup_id_ != nullptr) g_app_launch_context_launch_failed(context_.get(), startup_id_);
    }

private:
    void set(const char* name, const char* value) {
        environment_.reset(g_environ_setenv(environment_.release(), name, value, TRUE));
    }

    GObjectPtr<GAppLaunchContext> context_;
    GObjectPtr<GAppInfo> info_;
    Strv environment_;
    gchar* startup_id_ = nullptr;
};

}  // namespace

core::Result<void> GioProgramLauncher::launch(const ProgramLaunch& launch) {
    std::vector<gchar*> argv;
    std::string program = launch.program.string();
    argv.push_back(program.data());
    std::vector<std::string> arguments = launch.arguments;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string folder = launch.working_directory ? launch.working_directory->string() : std::string();

    LaunchEnvironment environment(launch);
    GError* raw = nullptr;
    // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts the program from an intermediate child that
    // it reaps before answering, so nothing is left to wait for.
    const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL |
                                                G_SPAWN_STDERR_TO_DEV_NULL);
    const bool started = g_spawn_async(launch.working_directory ? folder.c_str() : nullptr, argv.data(),
                                       environment.get(), flags, nullptr, nullptr, nullptr, &raw);
    const std::unique_ptr<GError, ErrorFree> error(raw);
    if (started) return {};
    environment.failed();
    return core::fail(core::error_from_errno(spawn_errno(error.get()), program));
}

bool open_launch_display() {
    if (gdk_display_get_default() != nullptr) return true;
    return gdk_init_check(nullptr, nullptr) && gdk_display_get_default() != nullptr;
}

}  // namespace tervane::platform
