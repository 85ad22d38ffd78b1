/*
 * Turns system failures, given as errno values, Windows error numbers or std::error_code, into an
 * IoError, and that into a TervaneError. The first step sorts a number into an IoCategory and
 * keeps the number itself beside the system's text. error_from_io then tries the category first
 * and the kept number second, and falls back to Internal. The message is one of the fixed
 * sentences below, while the system's own text goes into detail. The Windows tables are plain
 * integers and need no Windows headers.
 */
#include "tervane/core/io_error.hpp"

#include <cerrno>
#include <initializer_list>

namespace tervane::core {
namespace {

constexpr std::string_view kNotFound = "The item or folder could not be found.";
constexpr std::string_view kAccessDenied = "You do not have permission to access this item.";
constexpr std::string_view kNetwork = "The network location is unavailable.";
constexpr std::string_view kAlreadyExists = "An item with that name already exists.";
constexpr std::string_view kInvalidInput = "The input is not valid.";
constexpr std::string_view kDiskFull = "There is not enough space on the destination drive.";
constexpr std::string_view kFileInUse = "The file is open in another program.";
constexpr std::string_view kNameInvalid = "The name is not valid.";
constexpr std::string_view kLinkLoop = "The link points to itself.";
constexpr std::string_view kInternal = "An unexpected error occurred.";
// No code of the table names a device failure; the message keeps a failing disk from reading
// as a fault of the program.
constexpr std::string_view kDeviceIo = "The disk reported an input/output error.";

bool one_of(int value, std::initializer_list<int> set) {
    for (int v : set)
        if (v == value) return true;
    return false;
}

// The message is a view of one of the constants above, whose literals last as long as the program,
// so a Mapped can be copied and returned freely.
struct Mapped {
    ErrorCode code;
    std::string_view message;
};

// Gives nothing for other, which sends error_from_io on to the raw number. The switch has no
// default, so compilers can warn when a new category has no case here.
std::optional<Mapped> by_category(IoCategory category) {
    switch (category) {
        case IoCategory::not_found: return Mapped{ErrorCode::NotFound, kNotFound};
        case IoCategory::permission_denied: return Mapped{ErrorCode::AccessDenied, kAccessDenied};
        // These eight categories share one code, which new_tervane_error marks as retryable; the
        // exact cause survives in the detail text.
        case IoCategory::connection_refused:
        case IoCategory::connection_reset:
        case IoCategory::connection_aborted:
        case IoCategory::host_unreachable:
        case IoCategory::network_unreachable:
        case IoCategory::not_connected:
        case IoCategory::network_down:
        case IoCategory::timed_out: return Mapped{ErrorCode::NetworkUnavailable, kNetwork};
        case IoCategory::already_exists: return Mapped{ErrorCode::AlreadyExists, kAlreadyExists};
        case IoCategory::invalid_input:
        case IoCategory::invalid_data: return Mapped{ErrorCode::InvalidInput, kInvalidInput};
        case IoCategory::storage_full: return Mapped{ErrorCode::DiskFull, kDiskFull};
        case IoCategory::other: break;
    }
    return std::nullopt;
}

// Reached only for numbers that category_of_windows_code puts under other. A number added here has
// no effect if that function gives it another category.
std::optional<Mapped> by_windows_number(int code) {
    if (one_of(code, {86, 1208, 1219, 1326})) return Mapped{ErrorCode::AccessDenied, kAccessDenied};
    if (one_of(code, {32, 33})) return Mapped{ErrorCode::FileInUse, kFileInUse};
    if (one_of(code, {123, 206})) return Mapped{ErrorCode::NameInvalid, kNameInvalid};
    if (one_of(code, {51, 59, 64, 1203})) return Mapped{ErrorCode::NetworkUnavailable, kNetwork};
    return std::nullopt;
}

// The host's errno values that have no category of their own, mapped to what the same
// failure gives on Windows (or, where Windows has no such failure, to the nearest code).
std::optional<Mapped> by_errno(int value) {
    // EBUSY has no category, so it arrives here and becomes FileInUse, which is retryable.
    if (one_of(value, {EBUSY, ETXTBSY})) return Mapped{ErrorCode::FileInUse, kFileInUse};
    // Gives the code that the Windows numbers 123 and 206 give, not NameTooLong.
    if (value == ENAMETOOLONG) return Mapped{ErrorCode::NameInvalid, kNameInvalid};
    if (value == EROFS) return Mapped{ErrorCode::AccessDenied, kAccessDenied};
    if (value == ENOTDIR) return Mapped{ErrorCode::NotFound, kNotFound};
    if (value == ELOOP) return Mapped{ErrorCode::LinkLoop, kLinkLoop};
    if (value == EHOSTDOWN) return Mapped{ErrorCode::NetworkUnavailable, kNetwork};
    if (value == EIO) return Mapped{ErrorCode::Internal, kDeviceIo};
    return std::nullopt;
}

// Supplies the text when io_error_custom gets an empty message.
std::string_view category_description(IoCategory category) {
    switch (category) {
        case IoCategory::not_found: return "entity not found";
        case IoCategory::permission_denied: return "permission denied";
        case IoCategory::connection_refused: return "connection refused";
        case IoCategory::connection_reset: return "connection reset";
        case IoCategory::connection_aborted: return "connection aborted";
        case IoCategory::host_unreachable: return "host unreachable";
        case IoCategory::network_unreachable: return "network unreachable";
        case IoCategory::not_connected: return "not connected";
        case IoCategory::network_down: return "network down";
        case IoCategory::timed_out: return "timed out";
        case IoCategory::already_exists: return "entity already exists";
        case IoCategory::invalid_input: return "invalid input parameter";
        case IoCategory::invalid_data: return "invalid data";
        case IoCategory::storage_full: return "no storage space";
        case IoCategory::other: break;
    }
    return "other error";
}

// System texts may end in line breaks, which would put the number on a line of its own. "Access is
// denied.\r\n" with 5 becomes "Access is denied. (os error 5)".
std::string os_text(std::string_view system_text, int number) {
    std::string text(system_text);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text + " (os error " + std::to_string(number) + ")";
}

}  // namespace

// No number stands in two of these tests, so their order does not matter; keep it so when adding
// one. For example, 183 gives already_exists, while 32 matches nothing, gives other and is later
// turned into FileInUse by by_windows_number.
IoCategory category_of_windows_code(int code) {
    if (one_of(code, {2, 3, 15, 53, 67})) return IoCategory::not_found;
    if (one_of(code, {5, 10013})) return IoCategory::permission_denied;
    if (one_of(code, {80, 183})) return IoCategory::already_exists;
    if (one_of(code, {39, 112})) return IoCategory::storage_full;
    if (one_of(code, {87, 10022})) return IoCategory::invalid_input;
    if (code == 1231 || code == 10051) return IoCategory::network_unreachable;
    if (code == 1232 || code == 10065) return IoCategory::host_unreachable;
    if (code == 10050) return IoCategory::network_down;
    if (code == 10053) return IoCategory::connection_aborted;
    if (code == 10054) return IoCategory::connection_reset;
    if (code == 10057) return IoCategory::not_connected;
    if (code == 10061) return IoCategory::connection_refused;
    if (one_of(code,
               {121, 258, 594, 995, 1053, 1121, 1460, 5910, 7012, 7040, 8014, 8226, 9705, 10060, 13805, 15402, 15403}))
        return IoCategory::timed_out;
    return IoCategory::other;
}

IoCategory category_of_errno(int value) {
    switch (value) {
        case ENOENT: return IoCategory::not_found;
        case EACCES:
        case EPERM: return IoCategory::permission_denied;
        case ECONNREFUSED: return IoCategory::connection_refused;
        case ECONNRESET: return IoCategory::connection_reset;
        case ECONNABORTED: return IoCategory::connection_aborted;
        case EHOSTUNREACH: return IoCategory::host_unreachable;
        case ENETUNREACH: return IoCategory::network_unreachable;
        case ENOTCONN: return IoCategory::not_connected;
        case ENETDOWN: return IoCategory::network_down;
        case ETIMEDOUT: return IoCategory::timed_out;
        case EEXIST: return IoCategory::already_exists;
        case EINVAL: return IoCategory::invalid_input;
        // A used-up quota counts as a full disk, so EDQUOT ends as DiskFull and is retryable.
        case ENOSPC:
        case EDQUOT: return IoCategory::storage_full;
        default: return IoCategory::other;
    }
}

// Sets neither posix_errno nor windows_code, so error_from_io has only the category to go by, and
// other ends as Internal.
IoError io_error_custom(IoCategory category, std::string_view message) {
    IoError error;
    error.category = category;
    error.text = message.empty() ? std::string(category_description(category)) : std::string(message);
    return error;
}

// With ENOSPC, which is 28 on Linux, the category is storage_full, posix_errno is 28 and the text
// ends in "(os error 28)".
IoError io_error_from_errno(int errno_value) {
    IoError error;
    error.category = category_of_errno(errno_value);
    error.posix_errno = errno_value;
    error.text = os_text(std::generic_category().message(errno_value), errno_value);
    return error;
}

IoError io_error_from_std(const std::error_code& code) {
    // On POSIX hosts both of these categories carry errno values. Numbers of other categories must
    // not be read as errno, so just their message is kept.
    if (code.category() == std::generic_category() || code.category() == std::system_category())
        return io_error_from_errno(code.value());
    return io_error_custom(IoCategory::other, code.message());
}

IoError io_error_from_windows(int code, std::string_view system_text) {
    IoError error;
    error.category = category_of_windows_code(code);
    error.windows_code = code;
    error.text = os_text(system_text, code);
    return error;
}

// Each lookup runs only if the ones before it found nothing, so a known category wins over the raw
// number. For EROFS the category is other, no Windows number is set, and by_errno gives
// AccessDenied. Without a path the location stays empty.
TervaneError error_from_io(const IoError& io, std::optional<std::string_view> path) {
    std::optional<Mapped> mapped = by_category(io.category);
    if (!mapped && io.windows_code) mapped = by_windows_number(*io.windows_code);
    if (!mapped && io.posix_errno) mapped = by_errno(*io.posix_errno);
    if (!mapped) mapped = Mapped{ErrorCode::Internal, kInternal};
    TervaneError error = with_code(new_tervane_error(mapped->code, mapped->message), io.text);
    if (path) error = with_location(std::move(error), *path);
    return error;
}

TervaneError error_from_errno(int errno_value, std::optional<std::string_view> path) {
    return error_from_io(io_error_from_errno(errno_value), path);
}

}  // namespace tervane::core
