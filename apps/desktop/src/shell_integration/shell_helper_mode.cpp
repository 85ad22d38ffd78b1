/*
 * Carries out one request from start to finish: the request file is read and parsed, its operation
 * picks between listing the menu and running a command, and the outcome becomes a response file
 * and an exit code. Failures on the way are turned into responses instead of ending the run early,
 * so the writing step at the end is reached for a bad request as well as for a good one.
 */
#include "shell_integration/shell_helper_mode.hpp"

#include <fmt/format.h>

#include "shell_integration/shell_helper_records.hpp"
#include "tervane/core/atomic_file.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kNoLongerAvailable = "The shell menu command is no longer available.";

ShellHelperResponse invalid_request(std::string message, std::optional<std::string> detail) {
    return ShellHelperResponse{false, std::nullopt, "INVALID_INPUT", std::move(message), std::move(detail)};
}

platform::PlatformBridge::Paths paths_of(const ShellHelperRequest& request) {
    return {request.paths.begin(), request.paths.end()};
}

std::optional<std::filesystem::path> background_of(const ShellHelperRequest& request) {
    if (!request.background_dir) return std::nullopt;
    return std::filesystem::path(*request.background_dir);
}

// The command at the id must still be the one the menu showed: ids are given afresh at every
// reading, so a changed set of entries would otherwise run another command.
core::Result<void> invoke(const ShellHelperRequest& request, platform::PlatformBridge& platform) {
    // With an expected label "Compress" at id 3, a fresh menu that has "Delete" at id 3 is
    // refused. The canonical verb must match too, which tells apart two entries that carry the
    // same label. An id the fresh menu lacks is not refused here but goes on to the platform's own
    // invoke.
    if (request.expected_label) {
        TRY(const auto verbs, platform.list_context_menu(paths_of(request), background_of(request), {}));
        const platform::ShellVerb* verb = platform::find_verb_by_id(verbs, request.command_id);
        if (verb != nullptr &&
            (verb->label != *request.expected_label || verb->canonical != request.expected_canonical))
            return core::fail(core::ErrorCode::InvalidInput, kNoLongerAvailable);
    }
    return platform.invoke_context_menu(paths_of(request), background_of(request), request.command_id, {});
}

// The order matters: the operation is looked at only once the text has parsed, so an unreadable
// file, a malformed request and an unknown operation each give their own message. Platform errors
// keep their code through shell_helper_failure_response, while these three are INVALID_INPUT.
ShellHelperResponse serve(const std::string& request_path, platform::PlatformBridge& platform) {
    const auto text = core::read_regular_file(request_path);
    if (!text)
        return invalid_request("Could not read shell helper request.",
                               text.error().detail.value_or(text.error().message));
    const auto request = read_shell_helper_request(*text);
    if (!request) return invalid_request("Invalid shell helper request.", request.error());
    if (request->operation == kShellHelperInvoke) {
        if (auto done = invoke(*request, platform); !done) return shell_helper_failure_response(done.error());
        // Running a command yields no verbs, so success is the ok flag alone.
        return ShellHelperResponse{true, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    }
    if (request->operation == kShellHelperEnumerate) {
        auto verbs = platform.list_context_menu(paths_of(*request), background_of(*request), {});
        if (!verbs) return shell_helper_failure_response(verbs.error());
        return ShellHelperResponse{true, std::move(verbs).value(), std::nullopt, std::nullopt, std::nullopt};
    }
    return invalid_request(fmt::format("Unknown shell helper operation: {}", request->operation), std::nullopt);
}

}  // namespace

int run_shell_helper(const std::string& request_path, const std::string& response_path,
                     platform::PlatformBridge& platform) {
    const ShellHelperResponse response = serve(request_path, platform);
    // Written whole under a temporary name: the client never reads half a response.
    (void)core::write_file_atomically(response_path, write_shell_helper_response(response), core::Flush::none);
    // Taken from the response and not from the write: a caller learns of a failed write by finding
    // no response file.
    return response.ok ? kShellHelperSucceeded : kShellHelperFailed;
}

}  // namespace tervane::desktop
