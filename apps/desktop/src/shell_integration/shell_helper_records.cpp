/*
 * Turns requests and responses into JSON text and back, and carries errors across the process
 * boundary. A failure is flattened to a code name, message and detail on the helper's side, then
 * rebuilt as an error record on the reader's side, where a fixed list decides which codes survive.
 */
#include "shell_integration/shell_helper_records.hpp"

#include <array>

#include "tervane/core/json_record_codec.hpp"

namespace tervane::desktop {
namespace {

// The codes a helper's failure keeps; any other name becomes INTERNAL.
constexpr std::array kKeptCodes = {
    core::ErrorCode::NotFound,           core::ErrorCode::AccessDenied,
    core::ErrorCode::AlreadyExists,      core::ErrorCode::NotADirectory,
    core::ErrorCode::FileInUse,          core::ErrorCode::DiskFull,
    core::ErrorCode::NameInvalid,        core::ErrorCode::NameTooLong,
    core::ErrorCode::NetworkUnavailable, core::ErrorCode::ProviderUnsupported,
    core::ErrorCode::Cancelled,          core::ErrorCode::InvalidInput,
};

constexpr core::json::ParseOptions kStrict{.refuse_duplicate_keys = true};

}  // namespace

std::string write_shell_helper_request(const ShellHelperRequest& request) { return core::json::to_compact(request); }

std::string write_shell_helper_response(const ShellHelperResponse& response) {
    return core::json::to_compact(response);
}

core::json::ReadResult<ShellHelperRequest> read_shell_helper_request(std::string_view text) {
    return core::json::read_text<ShellHelperRequest>(text, kStrict);
}

core::json::ReadResult<ShellHelperResponse> read_shell_helper_response(std::string_view text) {
    return core::json::read_text<ShellHelperResponse>(text, kStrict);
}

ShellHelperResponse shell_helper_failure_response(const core::TervaneError& error) {
    return ShellHelperResponse{false, std::nullopt, std::string(core::error_code_name(error.code)), error.message,
                               error.detail};
}

// A success without verbs, as after an invoke, gives a result that holds none, which is distinct
// from an error.
core::Result<std::optional<std::vector<platform::ShellVerb>>> shell_helper_error(const ShellHelperResponse& response) {
    if (response.ok) return response.verbs;
    // Stays in force when the code is missing, does not parse as a name, or parses to one outside
    // the kept list.
    core::ErrorCode code = core::ErrorCode::Internal;
    if (response.error_code)
        if (const auto named = core::parse_error_code_name(*response.error_code);
            named && std::ranges::find(kKeptCodes, *named) != kKeptCodes.end())
            code = *named;
    core::TervaneError error = core::new_tervane_error(code, response.error_message.value_or("Shell helper failed."));
    // Without a detail the code's name takes its place, so a reduced code can still be recognised:
    // TIMEOUT with no detail becomes Internal with the detail "TIMEOUT".
    const std::string detail = response.error_detail.value_or(response.error_code.value_or(""));
    if (!detail.empty()) error.detail = detail;
    return core::fail(std::move(error));
}

}  // namespace tervane::desktop

namespace tervane::core::json {
// These match the extern template declarations in the header, which keep other sources from
// instantiating the codecs; without them the program would not link.
template struct Codec<desktop::ShellHelperRequest>;
template struct Codec<desktop::ShellHelperResponse>;
}  // namespace tervane::core::json
