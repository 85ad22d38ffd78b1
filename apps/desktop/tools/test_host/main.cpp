// tervane-test-host: the program's back end behind a loopback web server, for end-to-end tests
// of the page in a browser. A test tool built with the project, never installed.
//
// Usage: tervane-test-host [launch arguments]. It starts as the program does (TERVANE_HOME and
// the rest of the environment choose the folders; the arguments are the program's own, such as
// a folder to open), listens on a free port of 127.0.0.1, prints one
// line {"pageUrl": …, "commandOrigin": …} and serves until its standard input closes or it is
// sent SIGTERM, SIGINT or SIGHUP. With DISPLAY set it serves that display's clipboard.
// TERVANE_TEST_HOST_FAIL_GET_SETTINGS=N fails the first N
// get_settings calls; TERVANE_TEST_NEARBY sets the nearby node's address, ports and waits. Started with
// --elevated-helper SPEC it serves the administrator helper role instead, as the program does.

#include <unistd.h>
#include <csignal>
#include <cstdio>

#include <glib-unix.h>
#include <gtk/gtk.h>

#include "dispatch/caught_exception.hpp"
#include "entry/process_entry.hpp"
#include "invoke/headless_app.hpp"
#include "logging/panic_log.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/platform/system_clipboard.hpp"
#include "test_host/injected_failure.hpp"
#include "test_host/main_loop.hpp"
#include "test_host/socket_pages.hpp"
#include "test_host/test_host_server.hpp"
#include "updates/release_endpoints.hpp"

namespace tervane::desktop::test_host {

// The line that tells the test where to point its browser.
struct Announcement {
    std::string page_url;
    std::string command_origin;
};

}  // namespace tervane::desktop::test_host

namespace tervane::core::json {

template <>
struct Fields<desktop::test_host::Announcement> {
    using T = desktop::test_host::Announcement;
    static constexpr std::string_view name = "Announcement";
    static constexpr auto list = std::tuple{
        field("pageUrl", &T::page_url),
        field("commandOrigin", &T::command_origin),
    };
};

}  // namespace tervane::core::json

namespace tervane::desktop::test_host {
namespace {

constexpr int kUsageExitCode = 2;
constexpr std::size_t kInputChunk = 4096;

gboolean quit_loop(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_REMOVE;
}

// The test that started the host holds its standard input: when that closes, the test has
// gone, and so does the host, even when the test could not stop it.
gboolean on_input(gint fd, GIOCondition, gpointer loop) {
    char chunk[kInputChunk];
    if (read(fd, chunk, sizeof chunk) > 0) return G_SOURCE_CONTINUE;
    return quit_loop(loop);
}

int run(int argc, char** argv) {
    auto failure = InjectedFailure::from_environment(core::process_environment());
    if (!failure) {
        std::fprintf(stderr, "tervane-test-host: %s\n", failure.error().message.c_str());
        return kUsageExitCode;
    }

    // Declared first so that it goes last: the dispatcher's tasks deliver through it until the
    // back end has stopped them.
    SocketPages pages(thread_loop_context());
    LoopPoster main_loop(thread_loop_context());
    StartupInputs inputs = process_startup_inputs(std::vector<std::string>(argv + 1, argv + argc));
    auto nearby = nearby_overrides_from(*inputs.environment);
    if (!nearby) {
        std::fprintf(stderr, "tervane-test-host: %s\n", nearby.error().detail.value_or(nearby.error().message).c_str());
        return kUsageExitCode;
    }
    inputs.nearby_overrides = std::move(nearby).value();
    auto app = invoke::HeadlessApp::start(inputs, main_loop);
    if (!app) return kPanicExitCode;
    if (auto release = apply_release_test_overrides((*app)->state().services, *inputs.environment); !release) {
        std::fprintf(stderr, "tervane-test-host: %s\n", release.error().message.c_str());
        (*app)->finish(kUsageExitCode);
    }
    auto server = TestHostServer::start((*app)->dispatcher(), (*app)->events(), pages, *failure);
    if (!server) {
        std::fprintf(stderr, "tervane-test-host: %s: %s\n", server.error().message.c_str(),
                     server.error().detail.value_or("").c_str());
        return kPanicExitCode;
    }

    const HostAddress& address = (*server)->address();
    std::printf("%s\n", core::json::to_compact(Announcement{address.page_url(), address.command_origin()}).c_str());
    std::fflush(stdout);

    // Given a display, the host serves its clipboard on this thread's loop, as the program does.
    std::unique_ptr<platform::SystemClipboard> clipboard;
    if (core::nonempty_env_var("DISPLAY") && gtk_init_check(nullptr, nullptr))
        clipboard = platform::open_gtk_clipboard();
    attach_clipboard((*app)->state(), clipboard.get());

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(signal, quit_loop, loop);
    g_unix_fd_add(STDIN_FILENO, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), on_input, loop);
    g_main_loop_run(loop);
    // The clipboard goes first: what the host still offers is handed to a clipboard manager.
    attach_clipboard((*app)->state(), nullptr);
    clipboard.reset();
    main_loop.close();
    (*app)->finish(0);
}

}  // namespace
}  // namespace tervane::desktop::test_host

int main(int argc, char** argv) {
    tervane::desktop::serve_helper_role_if_asked(argc, argv);
    try {
        return tervane::desktop::test_host::run(argc, argv);
    } catch (...) {
        const auto error = std::current_exception();
        tervane::desktop::report_caught_exception("tervane-test-host", error);
        std::fprintf(stderr, "tervane-test-host: %s\n", tervane::desktop::exception_text(error).c_str());
        return tervane::desktop::kPanicExitCode;
    }
}
