#pragma once
// Network paths as users type them: UNC paths (\\server\share) and smb:// addresses turned into
// UNC text, the drive letter a connection may ask for, the network-drive interface's error
// numbers as error records and its connection flags. Pure functions over Windows text, tested
// with Windows strings; the Linux body maps its addresses onto GIO URIs with them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"

namespace tervane::platform {

inline constexpr std::string_view kEnterNetworkPath = "Enter a network path.";
inline constexpr std::string_view kEnterUncPath = "Enter a UNC path such as \\\\server\\share or an smb:// address.";
inline constexpr std::string_view kSmbAddressInvalid = "That smb:// address is not valid.";
inline constexpr std::string_view kChooseDriveLetter = "Choose a drive letter from A to Z.";
inline constexpr std::string_view kDriveLettersUnsupported = "Drive letters are not supported on this platform.";
inline constexpr std::string_view kNetworkFilesOpen = "Files are open on this network drive. Close them and try again.";
inline constexpr std::string_view kNoLongerConnected = "The network connection is no longer connected.";

// The UNC path of a typed text: an smb:// address (its user part dropped, empty pieces
// skipped) or a text starting with two backslashes, normalised as a Windows folder path.
core::Result<std::string> parse_network_path(std::string_view text,
                                             const core::Environment& environment = core::process_environment());

// The drive letter a request asks for, upper case: none when missing or blank; "e", "E:",
// "e:\" and "E:/" all give 'E'; anything else is INVALID_INPUT.
core::Result<std::optional<char>> request_drive_letter(const std::optional<std::string>& drive_letter);

// The drive a connection id names when it starts with a letter and a colon ("e:\films" is E).
std::optional<char> connection_id_drive(std::string_view id);

// The network-drive interface's error number as the shared record, `path` as its location.
core::TervaneError network_error_text(std::uint32_t code, std::optional<std::string_view> path = std::nullopt);

inline constexpr std::uint32_t kConnectTemporary = 0x4;
inline constexpr std::uint32_t kConnectSaveCredentials = 0x1000;

// A connection not remembered is temporary; a remembered one saves credentials when any are given.
std::uint32_t network_connection_flags(bool remember, bool credentials_given);

// A typed network address as the URI GIO mounts: a UNC path becomes its smb:// address, every
// other text goes through the network-folder check.
core::Result<std::string> network_connection_uri(std::string_view text);

// The keyring entry that holds a server's password: "network:" and the address in lower case,
// without its user part, so that a saved server (which holds none) finds it again.
std::string network_keyring_key(std::string_view uri);

}  // namespace tervane::platform
