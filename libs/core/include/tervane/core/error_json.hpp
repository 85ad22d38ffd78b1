/*
 * Specialises the codec's two description templates for the error record: one maps codes to
 * strings by position, the other maps members to JSON keys.
 */
#pragma once
// The JSON form of the error record: code, message, detail, retryable, location.

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::core::json {

template <>
struct EnumNames<ErrorCode> {
    // Entries pair with ErrorCode by position: NotFound (0) takes the first, Internal (19) the
    // last. enum_table rejects a wrong count when compiled but not a wrong order, so a new code
    // goes at the same place in both lists.
    static constexpr auto names = enum_table<ErrorCode, std::string_view>({
        "NOT_FOUND",   "ACCESS_DENIED", "ALREADY_EXISTS",    "NOT_A_DIRECTORY",     "FILE_IN_USE",
        "DISK_FULL",   "NAME_INVALID",  "NAME_TOO_LONG",     "NETWORK_UNAVAILABLE", "PROVIDER_UNSUPPORTED",
        "CANCELLED",   "INVALID_INPUT", "ARCHIVE_CORRUPT",   "ARCHIVE_ENCRYPTED",   "ARCHIVE_UNSAFE",
        "LINK_BROKEN", "LINK_LOOP",     "PROTOCOL_MISMATCH", "PAIRING_FAILED",      "INTERNAL",
    });
};

template <>
struct Fields<TervaneError> {
    static constexpr std::string_view name = "TervaneError";
    static constexpr auto list = std::tuple{
        field("code", &TervaneError::code, required),           field("message", &TervaneError::message, required),
        field("detail", &TervaneError::detail, omit_empty),     field("retryable", &TervaneError::retryable, required),
        field("location", &TervaneError::location, omit_empty),
    };
};
// Keeps including files from instantiating the codec; one source file must instantiate it
// explicitly.
extern template struct Codec<TervaneError>;

}  // namespace tervane::core::json
