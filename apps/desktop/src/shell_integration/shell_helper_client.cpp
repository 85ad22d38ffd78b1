/*
 * Runs the program's own executable a second time as a helper and talks to it through a pair of
 * files, a request and a response. run writes the request, starts the helper and polls until a
 * response parses, the helper ends or the time is up. At the limit the helper is either killed or
 * left running, as the caller chose. Helpers left running are kept in a list behind a mutex, and
 * each later run first clears out those that have ended.
 */
#include "shell_integration/shell_helper_client.hpp"

#include <thread>

#include <fmt/format.h>

#include "shell_integration/shell_helper_exchange.hpp"
#include "tervane/core/atomic_file.hpp"
#include "tervane/core/executable_path.hpp"
#include "tervane/core/uuid.hpp"
#include "tervane/ops/elevation_exchange.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kHungDetail =
    "A third-party shell extension may be hung. Try disabling shell verbs in Settings, or retry.";

// A response that parses; one still being written does not yet.
std::optional<ShellHelperResponse> read_response(const fs::path& response) {
    auto text = core::read_regular_file(response);
    if (!text) return std::nullopt;
    auto parsed = read_shell_helper_response(*text);
    if (!parsed) return std::nullopt;
    return std::move(parsed).value();
}

// Describes a killed helper as a response with a code of its own, so the caller receives it as an
// answer and not as a failed result.
ShellHelperResponse timeout_response(std::chrono::milliseconds limit) {
    return ShellHelperResponse{false, std::nullopt, std::string(kShellHelperTimeoutCode),
                               fmt::format("The shell context menu did not respond within {} ms.", limit.count()),
                               std::string(kHungDetail)};
}

// Gives "signal: 9" or "exit code: 1" for the error text; the exit code is used for every end
// other than a signal.
std::string exit_status(const core::ProcessOutcome& outcome) {
    if (outcome.end == core::ProcessEnd::signalled) return fmt::format("signal: {}", outcome.signal);
    return fmt::format("exit code: {}", outcome.exit_code);
}

}  // namespace

ShellHelperClientOptions shell_helper_client_options(const core::Environment& environment) {
    return {core::current_executable_path(), runtime_shell_helper_folder(environment),
            core::whole_process_environment()};
}

ShellHelperClient::ShellHelperClient(ShellHelperClientOptions options) : options_(std::move(options)) {}

void ShellHelperClient::sweep_left_running() {
    const std::lock_guard lock(left_mutex_);
    // A helper that outlived its call can still write its response late, so its files are removed
    // once more after it has ended. One that still runs stays in the list for the next sweep.
    left_running_.remove_if([](LeftRunning& left) {
        if (!left.process.ended()) return false;
        ops::remove_exchange_files(left.request, left.response);
        return true;
    });
}

// There are three outcomes: a response, which may be the timeout answer; none, when the helper was
// left running; and a failure, when it could not be started or ended without a response.
core::Result<std::optional<ShellHelperResponse>> ShellHelperClient::run(const ShellHelperRequest& request,
                                                                        std::chrono::milliseconds limit,
                                                                        OnTimeout on_timeout) {
    sweep_left_running();
    TRY(const auto folder, open_shell_helper_folder(options_.exchange_folder));
    // One fresh token names both files, so runs at the same time share the folder without reading
    // each other's responses.
    const std::string token = core::new_uuid_v4();
    const fs::path request_path = folder.path / ("req-" + token + ".json");
    const fs::path response_path = folder.path / ("resp-" + token + ".json");
    // Written by name relative to the open folder descriptor, so the request lands in the folder
    // that was opened even if its path comes to name another one.
    if (auto written = ops::write_exchange_file(folder.fd.get(), request_path.filename().string(),
                                                write_shell_helper_request(request));
        !written)
        return core::fail(core::with_location(std::move(written).error(), request_path.string()));
    // From here on the request file exists, so each way out has to remove the pair of files.
    if (!options_.executable) {
        ops::remove_exchange_files(request_path, response_path);
        return core::fail(core::ErrorCode::Internal, "current_exe failed: the program's own path is unknown");
    }

    core::ProcessSpec spec;
    spec.arguments = {options_.executable->string(), std::string(kShellHelperSwitch), request_path.string(),
                      response_path.string()};
    spec.environment = options_.environment;
    // A listing's helper is killed at the limit by the runner itself; an invocation's runs on.
    spec.time_limit = on_timeout == OnTimeout::kill ? limit : core::kNoTimeLimit;
    auto started = core::RunningProcess::start(spec);
    if (!started) {
        ops::remove_exchange_files(request_path, response_path);
        return core::fail(core::with_location(std::move(started).error(), options_.executable->string()));
    }
    core::RunningProcess& helper = *started;
    const auto start = Clock::now();
    // Every return below passes through this, so no path out of the loop forgets the files.
    const auto done = [&](std::optional<ShellHelperResponse> response) {
        ops::remove_exchange_files(request_path, response_path);
        return response;
    };
    for (;;) {
        // Read before the end and the limit are tested, so a response that is already there wins
        // over both.
        if (auto response = read_response(response_path)) {
            helper.wait();
            return done(std::move(response));
        }
        if (const auto ended = helper.ended()) {
            // Occurs only in kill mode, since the other mode sets no limit on the process.
            if (ended->end == core::ProcessEnd::timed_out) return done(timeout_response(limit));
            // The helper may have written its response and exited between the read above and the
            // check for its end. Without this second look such a run would be reported as one
            // without a response.
            if (auto response = read_response(response_path)) return done(std::move(response));
            // Called only to remove the files; its return value is not needed.
            done(std::nullopt);
            return core::fail(core::ErrorCode::Internal,
                              fmt::format("Shell helper exited with {} without a response.", exit_status(*ended)));
        }
        // The time is tested once per poll, so the wait can exceed the limit by about one poll
        // interval.
        if (on_timeout == OnTimeout::leave_running && Clock::now() - start >= limit) {
            const std::lock_guard lock(left_mutex_);
            // The process moves into the list, which now owns it; helper must not be used after
            // this.
            left_running_.push_back(LeftRunning{std::move(helper), request_path, response_path});
            return done(std::nullopt);
        }
        std::this_thread::sleep_for(kShellHelperPollInterval);
    }
}

}  // namespace tervane::desktop
