/*
 * Turns a typed network address into a URI, or refuses it with a message for the user.
 * network_folder_uri trims the text, checks the scheme against the known ones, checks the host and
 * then percent-encodes what follows the scheme. A user name in the address survives this;
 * without_user is the separate step that removes it.
 */
#include "tervane/platform/network_folder_address.hpp"

#include <algorithm>

#include "tervane/core/unicode_text.hpp"

namespace tervane::platform {
namespace {

constexpr std::string_view kEmpty = "Enter a network path.";
constexpr std::string_view kNotNetwork = "Enter a UNC path such as \\\\server\\share or an smb:// address.";

// Bytes a URI cannot carry as they are; a fragment or query mark would cut a typed name short.
bool must_encode(unsigned char c) {
    // The percent sign is not in the list, so a typed "%20" stays as it is instead of becoming
    // "%2520". Bytes from 0x7F up are encoded one by one: "é" in UTF-8 becomes "%C3%A9".
    return c <= 0x20 || c >= 0x7F ||
           std::string_view("\"#<>?\\^`{|}").find(static_cast<char>(c)) != std::string_view::npos;
}

std::string encoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: as a negative char, c >> 4 would index before the table.
    for (const unsigned char c : text) {
        if (!must_encode(c)) {
            out += static_cast<char>(c);
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

}  // namespace

// Only the scheme is looked at, in either case; the host may still be missing.
bool names_network_folder(std::string_view text) {
    const auto separator = text.find("://");
    return separator != std::string_view::npos &&
           std::ranges::find(kNetworkFolderSchemes, core::ascii_lower(text.substr(0, separator))) !=
               std::end(kNetworkFolderSchemes);
}

std::string without_user(std::string_view uri) {
    const std::size_t scheme = uri.find("://");
    if (scheme == std::string_view::npos) return std::string(uri);
    const std::size_t host = scheme + 3;
    const std::size_t end = uri.find('/', host);
    const std::string_view authority = uri.substr(host,
                                                  end == std::string_view::npos ? std::string_view::npos : end - host);
    const std::size_t at = authority.rfind('@');
    if (at == std::string_view::npos) return std::string(uri);
    return std::string(uri.substr(0, host)) + std::string(uri.substr(host + at + 1));
}

core::Result<std::string> network_folder_uri(std::string_view text) {
    const std::string_view trimmed = core::trim_blanks(text);
    if (trimmed.empty()) return core::fail(core::ErrorCode::InvalidInput, kEmpty);
    if (!names_network_folder(trimmed)) return core::fail(core::ErrorCode::InvalidInput, kNotNetwork);
    const auto separator = trimmed.find("://");
    const std::string scheme = core::ascii_lower(trimmed.substr(0, separator));
    const std::string_view rest = trimmed.substr(separator + 3);
    const std::string_view authority = rest.substr(0, rest.find('/'));
    const auto at = authority.rfind('@');
    const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host.find_first_of(" \t\\") != std::string_view::npos)
        return core::fail(core::ErrorCode::InvalidInput, "That " + scheme + ":// address is not valid.");
    return scheme + "://" + encoded(rest);
}

}  // namespace tervane::platform
