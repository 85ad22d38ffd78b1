/*
 * Builds TervaneError values and turns them and their codes into text. Errors start in
 * new_tervane_error, which derives the retryable flag from the code; with_code and with_location
 * then take an error by value, fill one optional field and hand it back, so the calls can be
 * nested. The network and unsupported helpers are such calls with a fixed code. JSON output goes
 * through the codec of error_json.hpp, while the debug text is put together by hand.
 */
#include "tervane/core/error.hpp"

#include "tervane/core/error_json.hpp"

namespace tervane::core {
namespace {

// Position alone ties a name to its code, so this list must keep the order in which ErrorCode
// declares its values.
constexpr auto kEnumerators = enum_table<ErrorCode, std::string_view>({
    "NotFound",   "AccessDenied", "AlreadyExists",    "NotADirectory",      "FileInUse",
    "DiskFull",   "NameInvalid",  "NameTooLong",      "NetworkUnavailable", "ProviderUnsupported",
    "Cancelled",  "InvalidInput", "ArchiveCorrupt",   "ArchiveEncrypted",   "ArchiveUnsafe",
    "LinkBroken", "LinkLoop",     "ProtocolMismatch", "PairingFailed",      "Internal",
});

// The quotes keep a text that reads None apart from a missing one: the first gives Some("None"),
// the second None.
std::string debug_optional(const std::optional<std::string>& text) {
    return text ? "Some(" + json::quote_json_string(*text) + ")" : "None";
}

}  // namespace

std::string_view error_code_name(ErrorCode code) { return json::enum_name(code); }

std::string_view error_code_enumerator(ErrorCode code) { return enum_entry(kEnumerators, code); }

std::optional<ErrorCode> parse_error_code_name(std::string_view name) { return json::parse_enum<ErrorCode>(name); }

// new_tervane_error asks this once and stores the answer, so changing the code of a finished error
// does not update its retryable flag.
bool is_retryable_code(ErrorCode code) {
    return code == ErrorCode::FileInUse || code == ErrorCode::DiskFull || code == ErrorCode::NetworkUnavailable;
}

TervaneError new_tervane_error(ErrorCode code, std::string_view message) {
    return TervaneError{code, std::string(message), std::nullopt, is_retryable_code(code), std::nullopt};
}

// The text goes into detail and replaces an earlier one; the code and the retryable flag stay as
// they were.
TervaneError with_code(TervaneError error, std::string_view text) {
    error.detail = std::string(text);
    return error;
}

TervaneError with_location(TervaneError error, std::string_view path) {
    error.location = std::string(path);
    return error;
}

TervaneError network_error_with_code(std::string_view message, std::string_view subcode) {
    return with_code(new_tervane_error(ErrorCode::NetworkUnavailable, message), subcode);
}

TervaneError network_error_with_detail(std::string_view message, std::string_view detail) {
    return with_code(new_tervane_error(ErrorCode::NetworkUnavailable, message), detail);
}

TervaneError eject_volume_unsupported_error() {
    return new_tervane_error(ErrorCode::ProviderUnsupported, "Ejecting volumes is not supported on this platform.");
}

TervaneError mount_volume_unsupported_error() {
    return new_tervane_error(ErrorCode::ProviderUnsupported, "Mounting volumes is not supported on this platform.");
}

TervaneError unmount_volume_unsupported_error() {
    return new_tervane_error(ErrorCode::ProviderUnsupported, "Unmounting volumes is not supported on this platform.");
}

TervaneError secret_service_unsupported_error() {
    return new_tervane_error(ErrorCode::ProviderUnsupported,
                             "Secret Service keyring is not supported on this platform.");
}

TervaneError desktop_launcher_unsupported_error() {
    return new_tervane_error(ErrorCode::ProviderUnsupported,
                             "Desktop launcher installation is not supported on this platform.");
}

std::string serialize_error_json(const TervaneError& error) { return json::to_compact(error); }

std::string error_debug_text(const TervaneError& error) {
    return "TervaneError { code: " + std::string(error_code_enumerator(error.code)) +
           ", message: " + json::quote_json_string(error.message) + ", detail: " + debug_optional(error.detail) +
           ", retryable: " + (error.retryable ? "true" : "false") + ", location: " + debug_optional(error.location) +
           " }";
}

}  // namespace tervane::core
