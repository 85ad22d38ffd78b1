#include "settings/text_rules.hpp"

#include <algorithm>
#include <array>

#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
    char32_t scalar;
    std::size_t length;
    bool valid;
};

// One scalar value at the start of `text` (not empty); an invalid sequence yields one byte.
Decoded decode_one(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1, true};
    // Sequence length, payload bits of the lead byte, and the smallest scalar of that length
    // (a smaller one is an overlong form).
    struct Form {
        unsigned char mask, tag;
        std::size_t length;
        char32_t min;
    };
    constexpr Form kForms[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
    const Form* form = nullptr;
    for (const auto& f : kForms)
        if ((lead & f.mask) == f.tag) form = &f;
    if (!form) return {kReplacement, 1, false};
    const std::size_t length = form->length;
    const char32_t min = form->min;
    char32_t scalar = lead & static_cast<unsigned char>(~form->mask);
    if (text.size() < length) return {kReplacement, 1, false};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {kReplacement, 1, false};
        scalar = (scalar << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = scalar >= 0xD800 && scalar <= 0xDFFF;
    if (scalar < min || scalar > 0x10FFFF || surrogate) return {kReplacement, 1, false};
    return {scalar, length, true};
}

template <class Visit>
void for_each_scalar(std::string_view text, Visit&& visit) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        const Decoded d = decode_one(text.substr(offset));
        if (!visit(d, offset)) return;
        offset += d.length;
    }
}

// White_Space outside the two runs U+0009..U+000D and U+2000..U+200A.
constexpr std::array<char32_t, 9> kLoneWhiteSpace = {0x20, 0x85, 0xA0, 0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

}  // namespace

bool is_valid_utf8(std::string_view text) {
    bool valid = true;
    for_each_scalar(text, [&](const Decoded& d, std::size_t) { return valid = d.valid; });
    return valid;
}

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for_each_scalar(text, [&](const Decoded&, std::size_t) { return ++count, true; });
    return count;
}

bool is_control_char(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }

bool has_control_char(std::string_view text) {
    bool found = false;
    for_each_scalar(text, [&](const Decoded& d, std::size_t) { return !(found = is_control_char(d.scalar)); });
    return found;
}

bool is_white_space(char32_t c) {
    if ((c >= 0x09 && c <= 0x0D) || (c >= 0x2000 && c <= 0x200A)) return true;
    return std::find(kLoneWhiteSpace.begin(), kLoneWhiteSpace.end(), c) != kLoneWhiteSpace.end();
}

bool has_white_space(std::string_view text) {
    bool found = false;
    for_each_scalar(text, [&](const Decoded& d, std::size_t) { return !(found = is_white_space(d.scalar)); });
    return found;
}

std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = text.size();
    std::size_t end = 0;
    for_each_scalar(text, [&](const Decoded& d, std::size_t offset) {
        if (!is_white_space(d.scalar)) {
            begin = std::min(begin, offset);
            end = offset + d.length;
        }
        return true;
    });
    return begin < end ? text.substr(begin, end - begin) : std::string_view();
}

bool is_id_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
}

bool all_id_chars(std::string_view text) { return std::all_of(text.begin(), text.end(), is_id_char); }

std::string quoted_value(std::string_view text) {
    // The reader's description of a string value is `string "<quoted>"`; reuse its quoting.
    constexpr std::string_view kPrefix = "string ";
    return core::json::describe_value(core::json::Value(std::string(text))).substr(kPrefix.size());
}

}  // namespace tervane::desktop
