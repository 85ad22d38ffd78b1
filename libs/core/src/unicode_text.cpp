/*
 * Decodes, checks, trims and lowercases UTF-8 text, with ICU supplying the Unicode rules. Most
 * functions walk the text through next_code_point, which moves a byte index forward and reports
 * ill-formed bytes as -1; each caller then decides whether to stop, skip or put U+FFFD in their
 * place. The ASCII helpers at the end work byte by byte and leave all other bytes untouched.
 */
#include "tervane/core/unicode_text.hpp"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tervane::core {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Reads the code point at `index` and moves past it; an ill-formed sequence reads as -1.
UChar32 next_code_point(std::string_view text, std::size_t& index) {
    const auto length = static_cast<std::int32_t>(text.size());
    auto position = static_cast<std::int32_t>(index);
    UChar32 code_point = 0;
    U8_NEXT(text.data(), position, length, code_point);  // NOLINT(bugprone-inc-dec-in-conditions): ICU's macro
    // The index moves forward on ill-formed input too, so the loops built on this function end.
    index = static_cast<std::size_t>(position);
    return code_point;
}

// The start of the code point that ends just before `end`, or `end` itself when the bytes
// before it are not a well-formed code point.
std::size_t previous_code_point_start(std::string_view text, std::size_t end, UChar32& code_point) {
    // U8_PREV spelled out with C++ casts: the macro's own C-style cast trips -Wold-style-cast.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    auto position = static_cast<std::int32_t>(end);
    // Reads the byte before end, so end must be above 0; trim_blanks calls this only while end >
    // begin.
    code_point = bytes[--position];
    if (!U8_IS_SINGLE(code_point)) code_point = utf8_prevCharSafeBody(bytes, 0, &position, code_point, -1);
    return static_cast<std::size_t>(position);
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Lets the unique_ptr in to_lower_full close the case map on every return path.
struct CaseMapCloser {
    void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

}  // namespace

bool is_unicode_white_space(char32_t code_point) { return u_isUWhiteSpace(static_cast<UChar32>(code_point)); }

std::string_view trim_blanks(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        const UChar32 c = next_code_point(text, next);
        // Ill-formed bytes are not blank, so trimming stops at them and they stay in the result.
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = next;
    }
    std::size_t end = text.size();
    // Runs only down to begin, so a text of blanks alone, already used up by the first loop, gives
    // an empty view.
    while (end > begin) {
        UChar32 c = 0;
        const std::size_t start = previous_code_point_start(text, end, c);
        if (c < 0 || start < begin || !u_isUWhiteSpace(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

bool contains_unicode_white_space(std::string_view text) {
    for (std::size_t index = 0; index < text.size();) {
        const UChar32 c = next_code_point(text, index);
        // Ill-formed bytes are passed over, and the search goes on behind them.
        if (c >= 0 && u_isUWhiteSpace(c)) return true;
    }
    return false;
}

bool is_valid_utf8(std::string_view bytes) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    for (std::size_t index = 0; index < bytes.size();) {
        // Names and paths are mostly ASCII: eight bytes without a high bit are checked at once.
        std::uint64_t word = 0;
        if (index + sizeof word <= bytes.size()) {
            // memcpy reads the word at any alignment. For 20 ASCII bytes the loop takes two words
            // and then four single bytes, as a third word would pass the end.
            std::memcpy(&word, bytes.data() + index, sizeof word);
            if ((word & kHighBits) == 0) {
                index += sizeof word;
                continue;
            }
        }
        // A word with a high bit lands here: one character is checked, then the next eight bytes
        // are tried again.
        if (static_cast<unsigned char>(bytes[index]) < 0x80)
            ++index;
        else if (next_code_point(bytes, index) < 0)
            return false;
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes) {
    // Valid text is copied whole; the rebuild below is only for damaged text.
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + 8);
    for (std::size_t index = 0; index < bytes.size();) {
        const std::size_t start = index;
        const UChar32 c = next_code_point(bytes, index);
        if (c >= 0) {
            out.append(bytes.substr(start, index - start));
        } else {
            char encoded[U8_MAX_LENGTH];
            std::int32_t length = 0;
            // U+FFFD takes three bytes, so a, FF, b becomes a, EF, BF, BD, b.
            U8_APPEND_UNSAFE(encoded, length, static_cast<UChar32>(kReplacementCharacter));
            out.append(encoded, static_cast<std::size_t>(length));
        }
    }
    return out;
}

std::u32string code_points(std::string_view text) {
    std::u32string out;
    // Every code point takes at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    for (std::size_t index = 0; index < text.size();) {
        const UChar32 c = next_code_point(text, index);
        out.push_back(c < 0 ? kReplacementCharacter : static_cast<char32_t>(c));
    }
    return out;
}

std::string to_lower_full(std::string_view text) {
    // ASCII lowers to ASCII alone in the root locale: sorting a listing's names asks this of each.
    if (std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return ascii_lower(text);
    UErrorCode status = U_ZERO_ERROR;
    // The root locale: no Turkish or Lithuanian special rules.
    std::unique_ptr<UCaseMap, CaseMapCloser> map(ucasemap_open("", 0, &status));
    if (U_FAILURE(status)) return std::string(text);
    const auto length = static_cast<std::int32_t>(text.size());
    // Lowering can lengthen a text: U+0130 takes two bytes and becomes i and U+0307, three bytes.
    // The 16 spare bytes usually cover this.
    std::string out(text.size() + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        // ICU functions do nothing when handed a failed status, so the overflow of the first
        // attempt has to be cleared.
        status = U_ZERO_ERROR;
        const std::int32_t written = ucasemap_utf8ToLower(
            map.get(), out.data(), static_cast<std::int32_t>(out.size()),
            // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage): sized
            text.data(), length, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            // On overflow ICU returns the full length needed, so the second attempt has enough
            // room.
            out.assign(static_cast<std::size_t>(written), '\0');
            continue;
        }
        // On any other failure the text comes back unchanged, not shortened or empty.
        if (U_FAILURE(status)) return std::string(text);
        out.resize(static_cast<std::size_t>(written));
        return out;
    }
    return std::string(text);
}

// Lowers one code point by the full rules and returns only the first of the results: U+0130 lowers
// to i and U+0307, and gives i. A value beyond U+10FFFF cannot be written as UTF-16 and comes back
// as it is.
char32_t lower_full_first(char32_t code_point) {
    UChar source[2];
    std::int32_t source_length = 0;
    UBool error = false;
    U16_APPEND(source, source_length, 2, static_cast<UChar32>(code_point), error);
    if (error) return code_point;
    UChar lowered[8];
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t written = u_strToLower(lowered, 8, source, source_length, "", &status);
    if (U_FAILURE(status) || written <= 0) return code_point;
    UChar32 first = 0;
    std::int32_t index = 0;
    U16_NEXT(lowered, index, written, first);
    return static_cast<char32_t>(first);
}

DecodedCodePoint decode_code_point(std::string_view text, std::size_t index) {
    // At or past the end there is nothing to decode, and the result keeps its defaults.
    if (index >= text.size()) return {};
    const std::size_t start = index;
    const UChar32 c = next_code_point(text, index);
    // The second value is the number of bytes used, also for ill-formed input, so a caller can
    // step on. The last one tells a real U+FFFD in the text from a replacement.
    return {c < 0 ? kReplacementCharacter : static_cast<char32_t>(c), index - start, c >= 0};
}

std::size_t code_point_count(std::string_view text) {
    std::size_t count = 0;
    // Ill-formed sequences count as one each, so the result equals code_points(text).size().
    for (std::size_t index = 0; index < text.size(); ++count) next_code_point(text, index);
    return count;
}

// Picks the length by range and does not check the value, so callers pass no surrogates and
// nothing above U+10FFFF. U+20AC takes the three-byte branch and gives E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Only A to Z fold, so an accented capital and its small form differ. Folding keeps the length,
// which allows the early size check.
bool equals_ascii_ignore_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

bool starts_with_ascii_ignore_case(std::string_view text, std::string_view prefix) {
    // The size is tested first, so the cut is exactly as long as the prefix.
    return text.size() >= prefix.size() && equals_ascii_ignore_case(text.substr(0, prefix.size()), prefix);
}

}  // namespace tervane::core
