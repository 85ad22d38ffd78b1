#pragma once
// Operating-system I/O failures and their mapping onto the error record.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "tervane/core/error.hpp"

namespace tervane::core {

// The platform's classification of an I/O failure.
enum class IoCategory {
    other,
    not_found,
    permission_denied,
    connection_refused,
    connection_reset,
    connection_aborted,
    host_unreachable,
    network_unreachable,
    not_connected,
    network_down,
    timed_out,
    already_exists,
    invalid_input,
    invalid_data,
    storage_full,
};

struct IoError {
    IoCategory category = IoCategory::other;
    std::optional<int> windows_code;  // a Windows error number
    std::optional<int> posix_errno;   // an errno value of this host
    std::string text;                 // the error's own text (detail)
};

// An error raised by the program itself, with its own message.
IoError io_error_custom(IoCategory category, std::string_view message);
// An errno value of this host, with the system's message and " (os error N)".
IoError io_error_from_errno(int errno_value);
IoError io_error_from_std(const std::error_code& code);
// A Windows error number with the system's text for it (messages come from the caller:
// this host has no Windows message table).
IoError io_error_from_windows(int code, std::string_view system_text);

IoCategory category_of_windows_code(int code);
IoCategory category_of_errno(int errno_value);

TervaneError error_from_io(const IoError& error, std::optional<std::string_view> path = std::nullopt);
// Convenience for the common case: the current errno after a failed system call.
TervaneError error_from_errno(int errno_value, std::optional<std::string_view> path = std::nullopt);

}  // namespace tervane::core
