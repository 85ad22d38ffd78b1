/*
 * Reads requests from standard input, sends each to the headless app's dispatcher and prints what
 * comes back. run() first settles the main loop, GTK's or a plain thread, then completes the
 * startup inputs with the test overrides, starts the app, and only then reads lines. Answers,
 * events and channel messages share one OutputLines, whichever thread they come from. Before the
 * app has started a failure returns an exit code; afterwards run() leaves through finish(), which
 * does not return.
 */
#include "invoke/invoke_tool.hpp"

#include <cstdio>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dispatch/caught_exception.hpp"
#include "dispatch/main_loop_thread.hpp"
#include "entry/process_entry.hpp"
#include "invoke/headless_app.hpp"
#include "invoke/output_lines.hpp"
#include "invoke/request_line.hpp"
#include "logging/panic_log.hpp"
#include "media/media_test_overrides.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/platform/gio_program_launcher.hpp"
#include "tervane/platform/gtk_loop_thread.hpp"
#include "updates/release_endpoints.hpp"

namespace tervane::desktop::invoke {
namespace {

constexpr int kUsageExitCode = 2;

// The carriage return counts as blank because std::getline removes only the line feed, so an empty
// line ending in CRLF arrives as "\r".
bool is_blank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

// Calls one command; its answer is due when the future is ready.
std::future<void> call(Dispatcher& dispatcher, OutputLines& lines, const std::shared_ptr<ChannelSink>& channels,
                       RequestLine request) {
    // A std::promise cannot be copied, so the callback holds it through a shared pointer, which
    // also keeps it alive after this function has returned.
    auto answered = std::make_shared<std::promise<void>>();
    auto done = answered->get_future();
    dispatcher.dispatch(CommandCall{
        .name = std::move(request.command),
        .arguments = std::move(request.args),
        .window = WindowRecord{std::move(request.window)},
        .channels = channels,
        .respond =
            [&lines, answered](const Answer& answer) {
                // Printed before the promise is set: the waiting thread may go straight on to the
                // next request or to the exit, and the line must be out by then. A second answer
                // to the same call would make set_value throw.
                lines.answer(answer);
                answered->set_value();
            },
        .repeated_keys = std::move(request.repeated_keys),
    });
    return done;
}

// With a display, commands of the main kind run on GTK's loop, which also serves the clipboard.
class GtkMainLoop final : public MainLoopPoster {
public:
    explicit GtkMainLoop(std::unique_ptr<platform::GtkLoopThread> loop) : loop_(std::move(loop)) {
        // Posted rather than called, so that it runs on the loop's own thread; as it is posted in
        // the constructor, it is queued ahead of any command.
        loop_->post([] { set_thread_role(ThreadRole::main_loop); });
    }
    bool post(std::function<void()> work) override { return loop_->post(std::move(work)); }
    platform::SystemClipboard& clipboard() { return loop_->clipboard(); }

private:
    std::unique_ptr<platform::GtkLoopThread> loop_;
};

// The fault body over the Linux one when the variable names a rules file; none without it.
core::Result<std::shared_ptr<ops::FileSystem>> fault_file_system(const core::Environment& environment) {
    const auto rules_file = core::nonempty_env_var(ops::kFaultRulesVariable, environment);
    // A null pointer here is a success that means "no fault body"; an error comes only from rules
    // that could not be loaded.
    if (!rules_file) return std::shared_ptr<ops::FileSystem>();
    TRY(auto rules, ops::load_fault_rules(*rules_file));
    return std::shared_ptr<ops::FileSystem>(
        std::make_shared<ops::FaultFileSystem>(ops::linux_file_system(), std::move(rules)));
}

int run(int argc, char** argv) {
    std::vector<std::string> launch_arguments;
    if (argc > 1) {
        if (std::string_view(argv[1]) != "--") {
            std::fprintf(stderr, "usage: tervane-invoke [-- ARGUMENTS...]\n");
            return kUsageExitCode;
        }
        // Takes what follows the "--": for `-- a b` the list is {a, b}, and for a lone `--` it is
        // empty.
        launch_arguments.assign(argv + 2, argv + argc);
    }

    // Programs it starts reach the desktop DISPLAY names, as they would from a window.
    platform::open_launch_display();
    OutputLines lines(stdout);
    // Without a display the tool has no main loop of its own: commands of the main kind run on
    // a thread of their own.
    std::unique_ptr<GtkMainLoop> gtk_loop;
    // A display that is named but cannot be used gives a null start, and the tool then falls back
    // to the plain thread below.
    if (core::nonempty_env_var("DISPLAY")) {
        if (auto started = platform::GtkLoopThread::start())
            gtk_loop = std::make_unique<GtkMainLoop>(std::move(started));
    }
    std::unique_ptr<MainLoopPoster> plain_loop;
    if (!gtk_loop) plain_loop = std::make_unique<MainLoopThread>();
    MainLoopPoster& main_loop = gtk_loop ? static_cast<MainLoopPoster&>(*gtk_loop) : *plain_loop;
    StartupInputs inputs = process_startup_inputs(std::move(launch_arguments));
    auto faults = fault_file_system(*inputs.environment);
    if (!faults) {
        std::fprintf(stderr, "tervane-invoke: %s: %s\n", std::string(ops::kFaultRulesVariable).c_str(),
                     faults.error().message.c_str());
        return kUsageExitCode;
    }
    // The overrides go into the inputs before HeadlessApp::start, which builds the state from
    // them.
    inputs.operation_file_system = std::move(faults).value();
    auto nearby = nearby_overrides_from(*inputs.environment);
    if (!nearby) {
        std::fprintf(stderr, "tervane-invoke: %s: %s\n", std::string(kNearbyOverridesVariable).c_str(),
                     nearby.error().detail.value_or(nearby.error().message).c_str());
        return kUsageExitCode;
    }
    inputs.nearby_overrides = std::move(nearby).value();
    auto started = HeadlessApp::start(inputs, main_loop);
    // Prints nothing itself, since start() has already written the reason to the inputs' error
    // stream.
    if (!started) return kPanicExitCode;
    HeadlessApp& app = **started;
    // These overrides change installed services, so they can only be applied once the app exists,
    // but still before the first request is read.
    if (auto stall = apply_ffmpeg_stall_override(app.state().services, *inputs.environment); !stall) {
        std::fprintf(stderr, "tervane-invoke: %s\n", stall.error().message.c_str());
        app.finish(kUsageExitCode);
    }
    if (auto release = apply_release_test_overrides(app.state().services, *inputs.environment); !release) {
        std::fprintf(stderr, "tervane-invoke: %s\n", release.error().message.c_str());
        app.finish(kUsageExitCode);
    }
    if (gtk_loop) attach_clipboard(app.state(), &gtk_loop->clipboard());
    // Subscribed before any line is read, so that events caused by the first call are printed too.
    app.events().subscribe([&lines](const Event& event) { lines.event(event); });
    const std::shared_ptr<ChannelSink> channels = std::make_shared<PrintedChannels>(lines);

    std::string line;
    std::vector<std::future<void>> detached;
    while (std::getline(std::cin, line)) {
        if (is_blank(line)) continue;
        auto request = parse_request_line(line);
        if (!request) {
            // A line that cannot be parsed still gets its reject line and the loop goes on, so a
            // sender can count one answer for each line that is not blank.
            lines.answer(reject_with_text(request.error()));
            continue;
        }
        // Calls run one after another unless a line detaches its call.
        const bool detach = request->detach;
        // The detach flag is copied out beforehand because the request is moved from here.
        auto answered = call(app.dispatcher(), lines, channels, std::move(request).value());
        if (detach)
            detached.push_back(std::move(answered));
        else
            answered.wait();
    }
    // The end of input does not drop detached calls: their answers are awaited while the app is
    // still whole.
    for (auto& answered : detached) answered.wait();
    // The clipboard goes first: what the tool still offers is handed to a clipboard manager.
    attach_clipboard(app.state(), nullptr);
    // finish() never returns, so the destructors of these locals would not run; the loop is
    // released by hand.
    gtk_loop.reset();
    app.finish(0);
}

}  // namespace

int run_invoke_tool(int argc, char** argv) {
    // Comes before run(), which refuses any first argument other than "--".
    serve_helper_role_if_asked(argc, argv);
    try {
        return run(argc, argv);
    } catch (...) {
        const auto error = std::current_exception();
        report_caught_exception("tervane-invoke", error);
        std::fprintf(stderr, "tervane-invoke: %s\n", exception_text(error).c_str());
        return kPanicExitCode;
    }
}

}  // namespace tervane::desktop::invoke
