/*
 * Makes random version 4 identifiers as 36 characters of lowercase text. Sixteen bytes come from
 * the kernel, the version and variant bits are then written over six of their bits, and the result
 * is spelled as hex in groups of 8-4-4-4-12 digits.
 */
#include "tervane/core/uuid.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <stdexcept>

namespace tervane::core {
namespace {

constexpr std::size_t kUuidBytes = 16;
constexpr char kHexDigits[] = "0123456789abcdef";

void fill_random(std::array<std::uint8_t, kUuidBytes>& bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // A call may deliver fewer bytes than asked for, so the next one continues at the offset
        // reached so far.
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Without a random source no identifier can be trusted to be unique.
            throw std::runtime_error("the system random source is unavailable");
        }
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace

std::string new_uuid_v4() {
    std::array<std::uint8_t, kUuidBytes> bytes{};
    fill_random(bytes);
    // Replaces the high half of the byte: 0xa7 becomes 0x47, so the third group starts with 4.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    // Keeps the low six bits: 0xff becomes 0xbf, so the fourth group starts with 8, 9, a or b.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0x0f];
    }
    return text;
}

}  // namespace tervane::core
