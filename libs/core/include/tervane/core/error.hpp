#pragma once
// The one error record of the back end: a closed set of codes the interface branches on,
// a user sentence, optional technical detail, a retry hint and the path concerned.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/expected.hpp"

namespace tervane::core {

enum class ErrorCode : std::uint8_t {
    NotFound,
    AccessDenied,
    AlreadyExists,
    NotADirectory,
    FileInUse,
    DiskFull,
    NameInvalid,
    NameTooLong,
    NetworkUnavailable,
    ProviderUnsupported,
    Cancelled,
    InvalidInput,
    ArchiveCorrupt,
    ArchiveEncrypted,
    ArchiveUnsafe,
    LinkBroken,
    LinkLoop,
    ProtocolMismatch,
    PairingFailed,
    Internal,
    count,
};

struct TervaneError {
    ErrorCode code = ErrorCode::Internal;
    std::string message;
    std::optional<std::string> detail;
    bool retryable = false;
    std::optional<std::string> location;

    bool operator==(const TervaneError&) const = default;
};

template <class T>
using Result = Expected<T, TervaneError>;

// The wire name ("NOT_FOUND", ...); the numeric value never leaves the process.
std::string_view error_code_name(ErrorCode code);
// The enumerator name ("NotFound", ...), for diagnostic texts only.
std::string_view error_code_enumerator(ErrorCode code);
std::optional<ErrorCode> parse_error_code_name(std::string_view name);
bool is_retryable_code(ErrorCode code);

TervaneError new_tervane_error(ErrorCode code, std::string_view message);
TervaneError with_code(TervaneError error, std::string_view text);
TervaneError with_location(TervaneError error, std::string_view path);
TervaneError network_error_with_code(std::string_view message, std::string_view subcode);
TervaneError network_error_with_detail(std::string_view message, std::string_view detail);

// Shorthand for the usual raise: an error value ready to return from a Result function.
inline Unexpected<TervaneError> fail(ErrorCode code, std::string_view message) {
    return {new_tervane_error(code, message)};
}
inline Unexpected<TervaneError> fail(TervaneError error) { return {std::move(error)}; }

// Answers of platform operations that this platform does not offer.
TervaneError eject_volume_unsupported_error();
TervaneError mount_volume_unsupported_error();
TervaneError unmount_volume_unsupported_error();
TervaneError secret_service_unsupported_error();
TervaneError desktop_launcher_unsupported_error();

// {"code":…,"message":…,"detail":…,"retryable":…,"location":…}, absent optionals left out.
std::string serialize_error_json(const TervaneError& error);
// TervaneError { code: NotFound, message: "…", detail: Some("…"), … } for fatal start-up texts.
std::string error_debug_text(const TervaneError& error);

}  // namespace tervane::core
