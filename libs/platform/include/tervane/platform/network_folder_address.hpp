#pragma once
// Typed network addresses ("smb://server/share/path", "sftp://user@host/…") checked before any
// network access, in the URI form GIO takes.

#include <string>
#include <string_view>

#include "tervane/core/error.hpp"

namespace tervane::platform {

// The schemes typed into the address bar that name network folders.
inline constexpr std::string_view kNetworkFolderSchemes[] = {"smb", "sftp", "dav", "davs", "nfs"};

// The address as a URI: trimmed, the scheme in lower case, spaces and the other characters a
// URI cannot hold percent-encoded (a typed "%xx" stays). INVALID_INPUT for empty text, a
// scheme of none of the network folders, or a host that is empty or holds a space, tab or
// backslash.
core::Result<std::string> network_folder_uri(std::string_view text);

// Whether the text starts with "<scheme>://" for one of those schemes, in any case.
bool names_network_folder(std::string_view text);

// The address without a user part ("smb://ann@nas/docs" gives "smb://nas/docs"); a text
// without "://" is its own.
std::string without_user(std::string_view uri);

}  // namespace tervane::platform
