/*
 * Runs one delete, copy or move through a privileged helper process and waits for its verdict.
 * ElevationClient::run checks the request, writes a spec file into the exchange folder and starts
 * the launcher with this executable and the path of the spec. The helper answers through a log
 * beside the spec, which run polls until a final line appears, the launcher ends or the log stays
 * unchanged for too long. One fresh token names both files, so runs that share the folder do not
 * collide. Both files are removed once polling ends, whatever the result.
 */
#include "tervane/ops/elevation_client.hpp"

#include <sys/stat.h>

#include <thread>

#include <fmt/format.h>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/executable_path.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/core/uuid.hpp"
#include "tervane/ops/elevation_exchange.hpp"
#include "tervane/ops/elevation_protocol.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::ops {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kLauncherVariable = "TERVANE_PKEXEC";
constexpr std::string_view kNotGranted = "Administrator privileges were not granted.";

core::TervaneError error_with_detail(core::ErrorCode code, std::string_view message,
                                     std::optional<std::string> detail) {
    core::TervaneError error = core::new_tervane_error(code, message);
    error.detail = std::move(detail);
    return error;
}

// The low-level detail is preferred because this text becomes the detail of a broader error; the
// message stands in when there is none.
std::string error_text(const core::TervaneError& error) { return error.detail.value_or(error.message); }

// metadata reports a link as a link, so a link whose target is gone still counts as an item that
// can be deleted or moved.
bool item_exists(const std::string& path) {
    FileSystem& file_system = *linux_file_system();
    return file_system.resolved_metadata(path) || file_system.metadata(path);
}

// Nothing is written before these pass.
core::Result<void> check_request(const ElevationRequest& request) {
    if (request.kind != "delete" && request.kind != "copy" && request.kind != "move")
        return core::fail(core::ErrorCode::InvalidInput, "Unsupported elevated operation kind.");
    // Blanks are trimmed for this test only; the source goes into the spec exactly as given.
    if (core::trim_blanks(request.source).empty())
        return core::fail(core::ErrorCode::InvalidInput, "Elevated operation source is empty.");
    if (!item_exists(request.source))
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::NotFound, "The item could not be found."), request.source));
    if (request.kind == "delete") return {};
    if (!request.destination)
        return core::fail(core::ErrorCode::InvalidInput, "Elevated copy/move requires a destination.");
    if (core::trim_blanks(*request.destination).empty())
        return core::fail(core::ErrorCode::InvalidInput, "The destination is empty.");
    return {};
}

// What one pass found in the log: the last progress figure and the last final line.
struct LogPass {
    std::optional<std::size_t> length;  // nothing while the log cannot be read
    std::uint64_t bytes_done = 0;
    std::optional<ElevatedLogLine> final_line;
};

// Read from the start every time: a line still being written fails now and reads whole later.
LogPass read_log(const fs::path& log) {
    LogPass pass;
    auto content = core::read_regular_file(log);
    if (!content) return pass;
    // Set before the text is checked, so growth counts as activity even if the read caught a write
    // halfway through a UTF-8 character.
    pass.length = content->size();
    if (!core::is_valid_utf8(*content)) return pass;
    std::string_view rest = *content;
    // "A\nB" yields A and then B: with no newline left the remainder is tried as a line too, and
    // rest becomes empty, which ends the loop.
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        std::string_view text = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (end != std::string_view::npos && text.ends_with('\r')) text.remove_suffix(1);
        auto line = read_log_line(text);
        if (!line) continue;
        // Later lines overwrite earlier ones, so this is the newest figure and not the highest;
        // run keeps the maximum itself.
        if (line->type == LogLineType::progress)
            pass.bytes_done = line->bytes_done;
        else
            pass.final_line = std::move(line);
    }
    return pass;
}

// The launcher ended and the log holds no final line.
core::TervaneError launcher_ended(const std::string& launcher, const core::ProcessOutcome& outcome) {
    // Only the two refusal statuses of the launcher mean that access was denied. Another exit
    // status, zero included, or an end by a signal becomes the internal error below, since no
    // result was logged.
    if (outcome.end == core::ProcessEnd::exited) {
        const int code = outcome.exit_code;
        if (code == kLauncherDismissed || code == kLauncherNotAuthorized)
            return error_with_detail(core::ErrorCode::AccessDenied, kNotGranted,
                                     fmt::format("{} ended with exit status {}", launcher, code));
    }
    return core::new_tervane_error(core::ErrorCode::Internal, "The elevated helper ended without reporting a result.");
}

}  // namespace

std::vector<std::string> launcher_environment(const core::Environment& environment) {
    return core::chosen_environment(
        environment, {"PATH", "HOME", "USER", "LOGNAME", "LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "DISPLAY",
                      "WAYLAND_DISPLAY", "XAUTHORITY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"});
}

ElevationClientOptions elevation_client_options(const core::Environment& environment) {
    ElevationClientOptions options;
    options.executable = core::current_executable_path();
    // An unset or empty variable leaves the launcher that the options start with.
    if (auto launcher = environment.get(kLauncherVariable); launcher && !launcher->empty())
        options.launcher = std::move(*launcher);
    options.exchange_folder = exchange_folder_path(environment);
    options.environment = launcher_environment(environment);
    return options;
}

core::Result<void> ElevationClient::run(const ElevationRequest& request, const JobHandle& job) {
    // The lambda may hold job by reference because run calls it only before returning.
    return run(request, [&job](std::uint64_t bytes_done) { job.report_bytes_done(bytes_done); });
}

core::Result<void> ElevationClient::run(const ElevationRequest& request,
                                        const std::function<void(std::uint64_t)>& progress) {
    const std::string token = core::new_uuid_v4();
    auto folder = open_exchange_folder(options_.exchange_folder);
    if (!folder)
        return core::fail(error_with_detail(
            core::ErrorCode::Internal, "Unable to create the elevation helper directory.", error_text(folder.error())));
    // Both paths come from the same folder and token because the helper refuses a spec whose name
    // or log path does not match them.
    const fs::path spec_path = options_.exchange_folder / spec_file_name(token);
    const fs::path log_path = options_.exchange_folder / log_file_name(token);
    TRY_VOID(check_request(request));

    // Initialised by position, so these values must stay in the order of the struct's fields.
    const ElevatedHelperSpec spec{token,
                                  request.kind,
                                  request.source,
                                  request.destination,
                                  log_path.string(),
                                  request.preserve_timestamps,
                                  request.verify_copy};
    if (auto written = write_exchange_file(folder->get(), spec_path.filename().string(), write_helper_spec(spec));
        !written)
        return core::fail(error_with_detail(core::ErrorCode::Internal, "Unable to write the elevation helper spec.",
                                            error_text(written.error())));
    // From here on the spec exists, so each early return has to remove it first.
    if (!options_.executable) {
        remove_exchange_files(spec_path, log_path);
        return core::fail(core::ErrorCode::Internal, "Unable to locate the application executable.");
    }

    // The helper runs as long as its operation needs; the log's inactivity limit below watches it.
    core::ProcessSpec launch;
    // The launcher is the program started; the rest is the command it runs: this executable, the
    // switch that selects helper mode, and the spec to read.
    launch.arguments = {options_.launcher, options_.executable->string(), std::string(kElevatedHelperSwitch),
                        spec_path.string()};
    launch.environment = options_.environment;
    launch.time_limit = core::kNoTimeLimit;
    auto launched = core::RunningProcess::start(launch);
    if (!launched) {
        remove_exchange_files(spec_path, log_path);
        return core::fail(error_with_detail(core::ErrorCode::AccessDenied, kNotGranted, error_text(launched.error())));
    }

    // The helper's running total can drop when copied bytes are taken back. Reporting only new
    // maxima turns 100, 80, 120 into 100, 120, so the caller never sees progress go backwards.
    std::uint64_t largest = 0;
    std::optional<std::size_t> seen_length;
    // The inactivity clock starts at launch, so time spent answering an authorisation prompt
    // counts until the log first appears.
    Clock::time_point last_activity = Clock::now();
    for (;;) {
        // Looked at before the log, so that a launcher seen ended has left its last line.
        const std::optional<core::ProcessOutcome> ended = launched->ended();
        const LogPass pass = read_log(log_path);
        // A log that becomes readable changes the length from nothing to a number, which counts as
        // activity even when the file is empty.
        if (pass.length != seen_length) {
            seen_length = pass.length;
            last_activity = Clock::now();
        }
        if (pass.bytes_done > largest) {
            largest = pass.bytes_done;
            if (progress) progress(largest);
        }
        // Tested before the launcher's end, so a result already logged wins over the exit status.
        // Both are often seen in the same pass.
        if (pass.final_line) {
            remove_exchange_files(spec_path, log_path);
            if (pass.final_line->type == LogLineType::done) return {};
            return core::fail(error_from_helper_log(pass.final_line->code, pass.final_line->message));
        }
        if (ended) {
            remove_exchange_files(spec_path, log_path);
            return core::fail(launcher_ended(options_.launcher, *ended));
        }
        // Reached only when this pass found no final line and the launcher was still running; a
        // change in the log has just reset the clock.
        if (Clock::now() - last_activity > options_.inactivity_limit) {
            remove_exchange_files(spec_path, log_path);
            return core::fail(core::ErrorCode::Internal,
                              "The elevated helper timed out. The operation can be retried or cancelled.");
        }
        std::this_thread::sleep_for(options_.poll_interval);
    }
}

}  // namespace tervane::ops
