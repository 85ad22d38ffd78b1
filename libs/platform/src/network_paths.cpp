#include "tervane/platform/network_paths.hpp"

#include <fmt/format.h>

#include <array>
#include <vector>

#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/platform/network_folder_address.hpp"

namespace tervane::platform {
namespace {

using core::ErrorCode;

constexpr std::string_view kSmbScheme = "smb://";
constexpr std::string_view kKeyringPrefix = "network:";

// One Windows error code with its kind and message. When detail is false, network_error_text
// leaves the number out of the error.
struct ErrorRow {
    std::uint32_t code;
    ErrorCode kind;
    std::string_view message;
    bool detail = true;
};

constexpr std::string_view kDenied = "Authentication failed or access to the network location was denied.";
constexpr std::string_view kUnreachable = "The network location is unreachable or offline.";

constexpr std::array kErrorRows = {
    ErrorRow{5, ErrorCode::AccessDenied, kDenied},
    ErrorRow{86, ErrorCode::AccessDenied, kDenied},
    ErrorRow{1208, ErrorCode::AccessDenied, kDenied},
    ErrorRow{1216, ErrorCode::AccessDenied, kDenied},
    ErrorRow{1219, ErrorCode::AccessDenied, kDenied},
    ErrorRow{1326, ErrorCode::AccessDenied, kDenied},
    ErrorRow{51, ErrorCode::NetworkUnavailable, kUnreachable},
    ErrorRow{53, ErrorCode::NetworkUnavailable, kUnreachable},
    ErrorRow{59, ErrorCode::NetworkUnavailable, kUnreachable},
    ErrorRow{64, ErrorCode::NetworkUnavailable, kUnreachable},
    ErrorRow{1203, ErrorCode::NetworkUnavailable, kUnreachable},
    ErrorRow{1222, ErrorCode::NetworkUnavailable, kUnreachable},
    ErrorRow{1231, ErrorCode::NetworkUnavailable, kUnreachable},
    ErrorRow{1232, ErrorCode::NetworkUnavailable, kUnreachable},
    ErrorRow{67, ErrorCode::NotFound, "The network share could not be found."},
    ErrorRow{2250, ErrorCode::NotFound, kNoLongerConnected},
    ErrorRow{85, ErrorCode::AlreadyExists, "That drive letter is already in use.", false},
    ErrorRow{2401, ErrorCode::FileInUse, kNetworkFilesOpen, false},
};

// Empty pieces are kept: "a//b" gives "a", "" and "b". Even an empty text gives one piece, so the
// caller may use front() without a test.
std::vector<std::string_view> split_slashes(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('/', start);
        pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

core::Result<std::string> unc_of_smb_address(std::string_view address) {
    std::string_view rest = address.substr(kSmbScheme.size());
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    const std::vector<std::string_view> pieces = split_slashes(rest);
    std::string_view host = pieces.front();
    if (const std::size_t at = host.rfind('@'); at != std::string_view::npos) host = host.substr(at + 1);
    if (host.empty() || host.find_first_of("\\ \t") != std::string_view::npos)
        return core::fail(ErrorCode::InvalidInput, kSmbAddressInvalid);
    std::string unc = "\\\\" + std::string(host);
    if (pieces.size() < 2 || pieces[1].empty()) return unc;
    for (std::size_t i = 1; i < pieces.size(); ++i)
        if (!pieces[i].empty()) unc.append("\\").append(pieces[i]);
    return unc;
}

}  // namespace

core::Result<std::string> parse_network_path(std::string_view text, const core::Environment& environment) {
    const std::string_view trimmed = core::trim_blanks(text);
    if (trimmed.empty()) return core::fail(ErrorCode::InvalidInput, kEnterNetworkPath);
    std::string unc(trimmed);
    if (core::starts_with_ascii_ignore_case(trimmed, kSmbScheme)) {
        TRY(auto built, unc_of_smb_address(trimmed));
        unc = std::move(built);
    }
    // The "\\?\" prefix also begins with two backslashes but does not name a server, so it is
    // refused by name.
    if (unc.size() < 2 || !unc.starts_with("\\\\") || unc.starts_with("\\\\?\\"))
        return core::fail(ErrorCode::InvalidInput, kEnterUncPath);
    TRY(auto parsed, core::parse_folder_path_input(unc, environment, core::PathDialect::windows));
    // Normalising collapses repeated backslashes, so "\\\?\E:\x" would come out as a drive
    // path: what is not a UNC path once normalised is refused as well.
    if (!parsed.starts_with(R"(\\)") || parsed.starts_with(R"(\\?\)"))
        return core::fail(ErrorCode::InvalidInput, kEnterUncPath);
    return parsed;
}

core::Result<std::optional<char>> request_drive_letter(const std::optional<std::string>& drive_letter) {
    const std::string text = drive_letter.value_or("");
    std::string_view letter = core::trim_blanks(text);
    if (letter.empty()) return std::optional<char>{};
    while (!letter.empty() && (letter.back() == '\\' || letter.back() == '/')) letter.remove_suffix(1);
    // The length is tested before letter[0] is read. A text of slashes alone is empty by now and
    // becomes an error, not "no letter".
    const bool bare = letter.size() == 1;
    const bool with_colon = letter.size() == 2 && letter[1] == ':';
    if ((!bare && !with_colon) || !core::is_ascii_letter(letter[0]))
        return core::fail(ErrorCode::InvalidInput, kChooseDriveLetter);
    // Lowered first, then shifted to upper case, so both cases meet: 'z' is 122, and 122 - 97 + 65
    // is 90, 'Z'.
    return std::optional<char>(core::ascii_lower(letter.substr(0, 1))[0] - 'a' + 'A');
}

// Looks at the first two characters only, so text after the colon does not matter. An id that
// starts with a UNC path gives none.
std::optional<char> connection_id_drive(std::string_view id) {
    const std::string_view trimmed = core::trim_blanks(id);
    if (trimmed.size() < 2 || !core::is_ascii_letter(trimmed[0]) || trimmed[1] != ':') return std::nullopt;
    return static_cast<char>(core::ascii_lower(trimmed.substr(0, 1))[0] - 'a' + 'A');
}

core::TervaneError network_error_text(std::uint32_t code, std::optional<std::string_view> path) {
    if (code == 0) return core::new_tervane_error(ErrorCode::Internal, "No error.");
    core::TervaneError error;
    bool detail = true;
    // A code outside the table keeps detail at true, so its number appears both in the message and
    // in the attached code.
    if (const auto* row = std::ranges::find(kErrorRows, code, &ErrorRow::code); row != kErrorRows.end()) {
        error = core::new_tervane_error(row->kind, row->message);
        detail = row->detail;
    } else {
        error = core::new_tervane_error(ErrorCode::Internal,
                                        fmt::format("The network operation failed (Windows error {}).", code));
    }
    if (detail) error = core::with_code(std::move(error), fmt::format("Win32 error {}", code));
    // The location is added last, so listed and unlisted codes get it alike.
    if (path) error = core::with_location(std::move(error), *path);
    return error;
}

// Credentials are saved only when the connection is to be remembered and some were given. A
// temporary connection ignores them here.
std::uint32_t network_connection_flags(bool remember, bool credentials_given) {
    if (!remember) return kConnectTemporary;
    return credentials_given ? kConnectSaveCredentials : 0;
}

core::Result<std::string> network_connection_uri(std::string_view text) {
    const std::string_view trimmed = core::trim_blanks(text);
    // Anything that is not UNC is left to network_folder_uri, which checks the scheme itself.
    if (!trimmed.starts_with("\\\\")) return network_folder_uri(trimmed);
    TRY(auto unc, parse_network_path(trimmed));
    std::string address(kSmbScheme);
    for (const char c : std::string_view(unc).substr(2)) address += c == '\\' ? '/' : c;
    return network_folder_uri(address);
}

std::string network_keyring_key(std::string_view uri) {
    return std::string(kKeyringPrefix) + core::ascii_lower(without_user(core::trim_blanks(uri)));
}

}  // namespace tervane::platform
