// Web pages as indexable text: one pass that drops tags, swallows script and style elements whole
// and decodes a handful of entities, then collapses white space.

#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/unicode_text.hpp"
#include "tervane/metadata/markup_text.hpp"
#include "tervane/search/content_extraction.hpp"

namespace tervane::search {
namespace {

// The ";" of an entity lies at most this many bytes after its "&".
constexpr std::size_t kEntityReach = 8;

// The opener stops before the closing bracket so that tags with attributes match too. Both texts
// must be in lower case, as they are compared with the lowered page.
struct Skipped {
    std::string_view opener;
    std::string_view closer;
};
constexpr Skipped kSkippedElements[] = {{"<script", "</script>"}, {"<style", "</style>"}};

// "#" then an optional "+" and decimal digits only, naming a Unicode scalar value.
std::optional<char32_t> decimal_reference(std::string_view name) {
    if (!name.starts_with('#')) return std::nullopt;
    name.remove_prefix(1);
    if (name.starts_with('+')) name.remove_prefix(1);
    if (name.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : name) {
        if (!core::is_ascii_digit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Tested at every digit, so value is at most 1,114,111 before the next one and 11,141,119
        // after it: a long run of digits cannot overflow.
        if (value > 0x10ffff) return std::nullopt;
    }
    if (value >= 0xd800 && value <= 0xdfff) return std::nullopt;
    return static_cast<char32_t>(value);
}

// The name comes without its ampersand and semicolon and must match in this exact case. What is
// not listed has to be a decimal reference: #233 gives é, #xE9 gives nothing.
std::optional<char32_t> entity_value(std::string_view name) {
    if (name == "lt") return U'<';
    if (name == "gt") return U'>';
    if (name == "amp") return U'&';
    if (name == "quot") return U'"';
    if (name == "apos" || name == "#39") return U'\'';
    if (name == "nbsp") return U' ';
    return decimal_reference(name);
}

}  // namespace

ExtractionOutcome html_to_text(ExtractionOutcome read) {
    if (!read.text) return read;
    const std::string_view text = *read.text;
    // Only ASCII letters change, so the length stays the same and i points at the same place in
    // both texts.
    const std::string lowered = core::ascii_lower(text);
    const std::string_view lower = lowered;
    std::string out;
    out.reserve(text.size());
    bool in_tag = false;
    std::string_view skip_until;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!skip_until.empty()) {
            // When the closer never comes, the loop runs on to the end and the rest of the page is
            // left out.
            if (lower.substr(i).starts_with(skip_until)) {
                i += skip_until.size();
                skip_until = {};
            } else {
                i += core::decode_code_point(text, i).length;
            }
            continue;
        }
        const char c = text[i];
        if (c == '>') {
            // A tag leaves a blank at both its ends, so the words around a line-break tag stay
            // apart; the collapse at the end makes the two blanks one. Outside a tag the sign is
            // plain text.
            out.push_back(in_tag ? ' ' : '>');
            in_tag = false;
            ++i;
            continue;
        }
        if (c == '<') {
            bool skipped = false;
            for (const auto& element : kSkippedElements)
                if (lower.substr(i).starts_with(element.opener)) {
                    skip_until = element.closer;
                    i += element.opener.size();
                    skipped = true;
                    break;
                }
            if (skipped) continue;
            out.push_back(' ');
            in_tag = true;
            ++i;
            continue;
        }
        const std::size_t length = core::decode_code_point(text, i).length;
        if (in_tag) {
            i += length;
            continue;
        }
        if (c == '&') {
            const auto semicolon = text.substr(i + 1, kEntityReach).find(';');
            if (semicolon != std::string_view::npos)
                if (const auto value = entity_value(text.substr(i + 1, semicolon))) {
                    // Goes straight to the output and is not scanned again, so a decoded less-than
                    // sign opens no tag.
                    core::append_utf8(out, *value);
                    // For &amp; semicolon is 3, so i moves on by 5: the ampersand, three letters
                    // and the semicolon.
                    i += semicolon + 2;
                    continue;
                }
            // No known entity: the ampersand is kept and what follows is read as usual, as in
            // AT&T.
            out.push_back('&');
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return {metadata::collapse_white_space(out), std::nullopt, read.truncated};
}

}  // namespace tervane::search
