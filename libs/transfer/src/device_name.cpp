/*
 * Builds the identity this device shows to others. The name comes from the first source that is
 * not blank: the configured name, COMPUTERNAME, HOSTNAME, the given host name, then a fixed
 * default.
 */
#include "tervane/transfer/device_name.hpp"

#include <unistd.h>

#include <array>

#include "tervane/core/unicode_text.hpp"

namespace tervane::transfer {
namespace {

constexpr std::size_t kHostNameBuffer = 256;

// The first `count` characters (Unicode scalar values) of the text.
std::string_view take_chars(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts_char = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        // Cuts only where a character starts, so no UTF-8 sequence is split. With "aéb" and a
        // count of 2, the cut falls at byte 3, where "b" starts, and "aé" stays.
        if (starts_char && seen++ == count) return text.substr(0, i);
    }
    return text;
}

std::optional<std::string> usable_name(std::string_view text, std::size_t max_chars) {
    const auto trimmed = core::trim_blanks(text);
    // Blank text counts as no name, which lets the caller go on to its next source.
    if (trimmed.empty()) return std::nullopt;
    return std::string(take_chars(trimmed, max_chars));
}

}  // namespace

DeviceIdentity local_device_name(std::string_view configured_name, std::string_view device_id,
                                 const core::Environment& environment, const std::optional<std::string>& host_name) {
    auto name = usable_name(configured_name, kMaxConfiguredNameChars);
    for (const char* variable : {"COMPUTERNAME", "HOSTNAME"}) {
        if (name) break;
        if (auto value = environment.get(variable)) name = usable_name(*value, kMaxHostNameChars);
    }
    if (!name && host_name) name = usable_name(*host_name, kMaxHostNameChars);
    return {std::string(device_id), name.value_or(std::string(kDefaultDeviceName)), std::string(kThisPlatform)};
}

std::optional<std::string> system_host_name() {
    std::array<char, kHostNameBuffer> buffer{};
    // The last byte is held back and stays zero, so the text is terminated even if a long name is
    // cut.
    if (::gethostname(buffer.data(), buffer.size() - 1) != 0) return std::nullopt;
    return std::string(buffer.data());
}

}  // namespace tervane::transfer
