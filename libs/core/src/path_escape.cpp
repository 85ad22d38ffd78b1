/*
 * Converts path bytes to valid UTF-8 text and back without loss, since a file name may hold bytes
 * that are not UTF-8. An ill-formed byte becomes the escape sequence plus two hex digits, and an
 * escape character already in the name is doubled. Both directions must agree on these forms, or a
 * path would come back as different bytes.
 */
#include <unicode/utf8.h>

#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

// Has to be the code point that kPathByteEscape encodes: this one is compared while encoding, the
// other is written and searched for.
constexpr UChar32 kEscapeCodePoint = 0xFDD0;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// The value of an upper-case hexadecimal digit; -1 for anything else (lower case included, so
// that each byte has exactly one text).
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool bytes_are_path_text(std::string_view bytes) {
    // Every name and path of a listing passes here: the validator's ASCII fast path and one
    // search for the escape's own bytes beat decoding each code point.
    return is_valid_utf8(bytes) && bytes.find(kPathByteEscape) == std::string_view::npos;
}

// The bytes 'a', 0xFF, 'b' become "a", the escape, "FF", "b". Well-formed stretches are copied in
// one piece when the next escape or the end is reached; copied marks where the pending stretch
// starts.
std::string path_text_from_bytes(std::string_view bytes) {
    std::string out;
    std::size_t copied = 0;
    const auto length = static_cast<std::int32_t>(bytes.size());
    for (std::int32_t index = 0; index < length;) {
        const std::int32_t start = index;
        UChar32 c = 0;
        U8_NEXT(bytes.data(), index, length, c);  // NOLINT(bugprone-inc-dec-in-conditions): ICU's macro
        const bool escape_char = c == kEscapeCodePoint;
        if (c >= 0 && !escape_char) continue;
        if (out.empty()) out.reserve(bytes.size() + 8);
        out.append(bytes.substr(copied, static_cast<std::size_t>(start) - copied));
        copied = static_cast<std::size_t>(index);
        if (escape_char) {
            out.append(kPathByteEscape).append(kPathByteEscape);
            continue;
        }
        // U8_NEXT may step over several bytes of one broken sequence, so each of them gets its own
        // escape.
        for (std::int32_t at = start; at < index; ++at) {
            const auto byte = static_cast<unsigned char>(bytes[static_cast<std::size_t>(at)]);
            out.append(kPathByteEscape);
            out.push_back(kHexDigits[byte >> 4]);
            out.push_back(kHexDigits[byte & 0x0F]);
        }
    }
    // Any escape moves copied past at least one byte, so zero means nothing was escaped and the
    // input is returned as it is.
    if (copied == 0) return std::string(bytes);
    out.append(bytes.substr(copied));
    return out;
}

std::string path_bytes_from_text(std::string_view text) {
    std::size_t at = text.find(kPathByteEscape);
    if (at == std::string_view::npos) return std::string(text);
    std::string out(text.substr(0, at));
    while (at != std::string_view::npos) {
        const std::string_view rest = text.substr(at + kPathByteEscape.size());
        std::size_t used = kPathByteEscape.size();
        const int high = rest.size() >= 2 ? hex_value(rest[0]) : -1;
        const int low = rest.size() >= 2 ? hex_value(rest[1]) : -1;
        // After an escape comes a second one (a literal escape character), two hex digits (a raw
        // byte), or something else, which keeps the escape as plain text.
        if (rest.starts_with(kPathByteEscape)) {
            out.append(kPathByteEscape);
            used += kPathByteEscape.size();
        } else if (high >= 8 && low >= 0) {
            out.push_back(static_cast<char>(high << 4 | low));
            used += 2;
        } else {
            out.append(kPathByteEscape);
        }
        // The search resumes behind everything consumed, so the second half of a doubled escape
        // does not start a new one.
        const std::size_t next = text.find(kPathByteEscape, at + used);
        const std::size_t plain_end = next == std::string_view::npos ? text.size() : next;
        out.append(text.substr(at + used, plain_end - (at + used)));
        at = next;
    }
    return out;
}

}  // namespace tervane::core
