/*
 * Turns markup into plain text in two passes. The first drops tags, comments and declarations,
 * unwraps CDATA sections and decodes entities, leaving a space at each end of a tag so that words
 * on either side do not join. The second folds each run of white space into one space, which also
 * absorbs those extra spaces, so it has to run last.
 */
#include "tervane/metadata/markup_text.hpp"

#include <optional>

#include "tervane/core/unicode_text.hpp"

namespace tervane::metadata {

namespace {

// At most this many characters between "&" and ";".
constexpr std::size_t kEntityNameMaxChars = 9;

// The C0 controls, DEL and the C1 controls. Tab, line feed and carriage return fall in the range
// too; strip_markup exempts them before it asks.
bool is_dropped_control(char32_t c) { return c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f); }

std::optional<std::uint32_t> digit_value(char c, unsigned base) {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (base == 16 && c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    if (base == 16 && c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    return std::nullopt;
}

// "#65", "#x41", "#X41", each with an optional "+" before the digits; only a Unicode scalar value.
std::optional<char32_t> numeric_reference(std::string_view name) {
    if (!name.starts_with('#')) return std::nullopt;
    name.remove_prefix(1);
    unsigned base = 10;
    if (name.starts_with('x') || name.starts_with('X')) {
        base = 16;
        name.remove_prefix(1);
    }
    if (name.starts_with('+')) name.remove_prefix(1);
    if (name.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : name) {
        const auto digit = digit_value(c, base);
        if (!digit) return std::nullopt;
        value = value * base + *digit;
        // Checked after each digit, so the next multiplication starts from at most 0x10ffff and
        // cannot overflow 32 bits, however many digits follow.
        if (value > 0x10ffff) return std::nullopt;
    }
    if (value >= 0xd800 && value <= 0xdfff) return std::nullopt;
    return static_cast<char32_t>(value);
}

// Names match by exact case. Any other name, such as "nbsp", has no "#" and so ends as none, which
// leaves the reference in the text as written.
std::optional<char32_t> entity_value(std::string_view name) {
    if (name == "lt") return U'<';
    if (name == "gt") return U'>';
    if (name == "amp") return U'&';
    if (name == "quot") return U'"';
    if (name == "apos") return U'\'';
    return numeric_reference(name);
}

// The entity that starts at the "&" at `at`: its character and the offset after its ";".
struct DecodedEntity {
    char32_t value;
    std::size_t end;
};

std::optional<DecodedEntity> entity_at(std::string_view text, std::size_t at) {
    std::size_t i = at + 1;
    // The bound counts code points, not bytes. With `<=` the last pass can still see a ";" that
    // follows nine characters; "#x10FFFF" needs eight.
    for (std::size_t chars = 0; chars <= kEntityNameMaxChars && i < text.size(); ++chars) {
        if (text[i] == ';') {
            const auto value = entity_value(text.substr(at + 1, i - at - 1));
            if (!value) return std::nullopt;
            return DecodedEntity{*value, i + 1};
        }
        i += core::decode_code_point(text, i).length;
    }
    return std::nullopt;
}

std::string strip_markup(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 2);
    bool in_tag = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        if (!in_tag && rest.starts_with("<!--")) {
            const auto end = text.find("-->", i + 4);
            // An unclosed comment, CDATA section or declaration swallows the rest of the input;
            // the text gathered so far is still returned.
            if (end == std::string_view::npos) break;
            i = end + 3;
            continue;
        }
        if (!in_tag && rest.starts_with("<![CDATA[")) {
            const auto end = text.find("]]>", i + 9);
            if (end == std::string_view::npos) break;
            // CDATA content is copied as it stands: "&lt;" inside it stays four characters, and no
            // control characters are removed.
            out.append(text.substr(i + 9, end - i - 9));
            i = end + 3;
            continue;
        }
        const char c = text[i];
        // Outside a tag ">" is ordinary text and is kept. For "one<br>two" the two pushed spaces
        // give "one  two", which the second pass makes "one two".
        if (c == '>' && in_tag) {
            out.push_back(' ');
            in_tag = false;
            ++i;
            continue;
        }
        // Covers forms like "<!DOCTYPE ...>" and "<?xml ...?>", skipped up to the next ">" without
        // adding a space. Comments and CDATA outside a tag must be tested earlier, since they also
        // begin with "<!" but may contain ">".
        if (c == '<' && i + 1 < text.size() && (text[i + 1] == '!' || text[i + 1] == '?')) {
            const auto end = text.find('>', i + 2);
            if (end == std::string_view::npos) break;
            i = end + 1;
            continue;
        }
        if (c == '<') {
            out.push_back(' ');
            in_tag = true;
            ++i;
            continue;
        }
        const auto point = core::decode_code_point(text, i);
        if (in_tag) {
            i += point.length;
            continue;
        }
        if (c == '&') {
            // When no entity is recognised, control falls through and the "&" is kept as a plain
            // character.
            if (const auto entity = entity_at(text, i)) {
                core::append_utf8(out, entity->value);
                i = entity->end;
                continue;
            }
        }
        const bool kept_control = c == '\t' || c == '\n' || c == '\r';
        if (kept_control || !is_dropped_control(point.value)) core::append_utf8(out, point.value);
        i += point.length;
    }
    return out;
}

}  // namespace

std::string collapse_white_space(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pending_space = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto point = core::decode_code_point(text, i);
        if (core::is_unicode_white_space(point.value)) {
            pending_space = true;
        } else {
            // The space is written only once a later visible character arrives, so leading and
            // trailing white space vanish: "  a \n b " becomes "a b".
            if (pending_space && !out.empty()) out.push_back(' ');
            pending_space = false;
            out.append(text.substr(i, point.length));
        }
        i += point.length;
    }
    return out;
}

std::string markup_to_text(std::string_view markup) { return collapse_white_space(strip_markup(markup)); }

}  // namespace tervane::metadata
