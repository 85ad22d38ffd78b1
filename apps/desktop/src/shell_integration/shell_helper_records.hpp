#pragma once
// The two files of one exchange with the shell helper: the request the program writes and the
// response the helper writes back, and how a failed response becomes the error record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/platform/shell_verbs.hpp"

namespace tervane::desktop {

inline constexpr std::string_view kShellHelperEnumerate = "enumerate";
inline constexpr std::string_view kShellHelperInvoke = "invoke";
// The code of a response the client makes itself when the helper did not answer in time.
inline constexpr std::string_view kShellHelperTimeoutCode = "TIMEOUT";

struct ShellHelperRequest {
    std::string operation;
    std::vector<std::string> paths;
    std::optional<std::string> background_dir;
    std::int64_t owner_hwnd = 0;
    std::uint32_t command_id = 0;
    // For "invoke", the command as the menu last shown had it: the helper runs it only while
    // the menu it reads still has that label and canonical verb at the id. Without a label
    // nothing is compared.
    std::optional<std::string> expected_label;
    std::optional<std::string> expected_canonical;

    bool operator==(const ShellHelperRequest&) const = default;
};

struct ShellHelperResponse {
    bool ok = false;
    std::optional<std::vector<platform::ShellVerb>> verbs;
    std::optional<std::string> error_code;
    std::optional<std::string> error_message;
    std::optional<std::string> error_detail;

    bool operator==(const ShellHelperResponse&) const = default;
};

// Compact, every key present.
std::string write_shell_helper_request(const ShellHelperRequest& request);
std::string write_shell_helper_response(const ShellHelperResponse& response);
// A key given twice, a wrong type or text after the value fails; unknown keys are skipped.
core::json::ReadResult<ShellHelperRequest> read_shell_helper_request(std::string_view text);
core::json::ReadResult<ShellHelperResponse> read_shell_helper_response(std::string_view text);

// The response that reports the error: its code's name, message and detail (never its location).
ShellHelperResponse shell_helper_failure_response(const core::TervaneError& error);
// The verbs of a successful response (none when it carried none), else its error: the codes a
// caller can act on keep their name, every other (TIMEOUT and INTERNAL among them) is INTERNAL.
core::Result<std::optional<std::vector<platform::ShellVerb>>> shell_helper_error(const ShellHelperResponse& response);

}  // namespace tervane::desktop

namespace tervane::core::json {

template <>
struct Fields<desktop::ShellHelperRequest> {
    using T = desktop::ShellHelperRequest;
    static constexpr std::string_view name = "ShellHelperRequest";
    static constexpr auto list = std::tuple{
        field("operation", &T::operation, required),
        field("paths", &T::paths),
        field("backgroundDir", &T::background_dir),
        field("ownerHwnd", &T::owner_hwnd),
        field("commandId", &T::command_id),
        field("expectedLabel", &T::expected_label),
        field("expectedCanonical", &T::expected_canonical),
    };
};

template <>
struct Fields<desktop::ShellHelperResponse> {
    using T = desktop::ShellHelperResponse;
    static constexpr std::string_view name = "ShellHelperResponse";
    static constexpr auto list = std::tuple{
        field("ok", &T::ok, required),          field("verbs", &T::verbs),
        field("errorCode", &T::error_code),     field("errorMessage", &T::error_message),
        field("errorDetail", &T::error_detail),
    };
};

extern template struct Codec<desktop::ShellHelperRequest>;
extern template struct Codec<desktop::ShellHelperResponse>;

}  // namespace tervane::core::json
