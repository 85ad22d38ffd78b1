/*
 * Folds text so that case and accents on Latin letters make no difference, in one pass. ASCII
 * bytes take a short path; other characters are decoded, lowered and looked up in a table built
 * from kLatinLetters. fold_text is append_folded_text on a fresh string.
 */
#include "tervane/search/fold_text.hpp"

#include <unordered_map>

#include "tervane/core/unicode_text.hpp"

namespace tervane::search {
namespace {

struct Replacement {
    std::string_view base;
    std::string_view letters;
};

// Lower-case letters only, as the lookup comes after lowering. A base may be two letters: Œuvre
// folds to oeuvre.
constexpr Replacement kLatinLetters[] = {
    {"a", "àáâãäåāăą"}, {"ae", "æ"},        {"c", "çćĉċč"}, {"d", "ďđ"},   {"e", "èéêëēĕėęě"}, {"g", "ĝğġģ"},
    {"h", "ĥħ"},        {"i", "ìíîïĩīĭįı"}, {"j", "ĵ"},     {"k", "ķ"},    {"l", "ĺļľŀł"},     {"n", "ñńņň"},
    {"o", "òóôõöøōŏő"}, {"oe", "œ"},        {"r", "ŕŗř"},   {"s", "śŝşš"}, {"t", "ţťŧ"},       {"u", "ùúûüũūŭůűų"},
    {"w", "ŵ"},         {"y", "ýÿŷ"},       {"z", "źżž"},
};

const std::unordered_map<char32_t, std::string_view>& latin_bases() {
    // Built once, on the first call; its views point at string literals, so they stay valid.
    static const auto table = [] {
        std::unordered_map<char32_t, std::string_view> map;
        for (const auto& replacement : kLatinLetters)
            for (char32_t letter : core::code_points(replacement.letters)) map.emplace(letter, replacement.base);
        return map;
    }();
    return table;
}

}  // namespace

std::string fold_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_folded_text(out, text);
    return out;
}

void append_folded_text(std::string& out, std::string_view text) {
    const auto& bases = latin_bases();
    for (std::size_t index = 0; index < text.size();) {
        const char byte = text[index];
        if (static_cast<unsigned char>(byte) < 0x80) {
            out.push_back(byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte);
            ++index;
            continue;
        }
        const auto c = core::decode_code_point(text, index);
        if (!c.valid) {
            // Bytes that are not valid UTF-8 are copied as they stand, so nothing is lost.
            out.append(text.substr(index, c.length));
        } else {
            const char32_t lowered = core::lower_full_first(c.value);
            if (auto base = bases.find(lowered); base != bases.end())
                out.append(base->second);
            else
                core::append_utf8(out, lowered);
        }
        index += c.length;
    }
}

}  // namespace tervane::search
