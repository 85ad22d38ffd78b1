#include "tervane/metadata/markup_text.hpp"

#include <charconv>
#include <cstdint>
#include <optional>

#include "tervane/core/unicode_text.hpp"

namespace tervane::metadata {
namespace {

constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCommentClose = "-->";
constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";
// An entity's ";" lies at most this many bytes after its "&".
constexpr std::size_t kMaxEntityReach = 8;

struct Entity {
    std::string_view name;
    std::string_view text;
};
constexpr Entity kNamedEntities[] = {
    {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"#39", "'"}, {"nbsp", " "},
};

bool is_scalar_value(std::uint32_t value) { return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF); }

// "#" and decimal digits (an optional "+" first): the character it names.
std::optional<char32_t> decimal_reference(std::string_view name) {
    if (!name.starts_with('#')) return std::nullopt;
    std::string_view digits = name.substr(1);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || !is_scalar_value(value)) return std::nullopt;
    return static_cast<char32_t>(value);
}

// The entity starting at `at` (an "&"): its text and the bytes it spans, or nothing.
std::optional<std::pair<std::string, std::size_t>> entity_at(std::string_view text, std::size_t at) {
    const std::size_t semicolon = text.find(';', at + 1);
    if (semicolon == std::string_view::npos || semicolon - at > kMaxEntityReach) return std::nullopt;
    const std::string_view name = text.substr(at + 1, semicolon - at - 1);
    for (const auto& entity : kNamedEntities)
        if (entity.name == name) return std::pair{std::string(entity.text), semicolon - at + 1};
    if (const auto code_point = decimal_reference(name)) {
        std::string out;
        core::append_utf8(out, *code_point);
        return std::pair{std::move(out), semicolon - at + 1};
    }
    return std::nullopt;
}

// Runs of White_Space become one blank; the ends go.
std::string collapse_white_space(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool pending_blank = false;
    for (std::size_t index = 0; index < text.size();) {
        const auto c = core::decode_code_point(text, index);
        if (c.valid && core::is_unicode_white_space(c.value)) {
            pending_blank = !out.empty();
        } else {
            if (pending_blank) out.push_back(' ');
            pending_blank = false;
            out.append(text.substr(index, c.length));
        }
        index += c.length;
    }
    return out;
}

}  // namespace

std::string markup_to_text(std::string_view markup) {
    std::string out;
    out.reserve(markup.size());
    std::size_t index = 0;
    while (index < markup.size()) {
        const std::string_view rest = markup.substr(index);
        if (rest.starts_with(kCommentOpen)) {
            const std::size_t close = markup.find(kCommentClose, index + kCommentOpen.size());
            if (close == std::string_view::npos) break;  // an open comment hides the rest
            out.push_back(' ');
            index = close + kCommentClose.size();
        } else if (rest.starts_with(kCdataOpen)) {
            const std::size_t start = index + kCdataOpen.size();
            const std::size_t close = markup.find(kCdataClose, start);
            const std::size_t end = close == std::string_view::npos ? markup.size() : close;
            out.push_back(' ');
            out.append(markup.substr(start, end - start));
            out.push_back(' ');
            index = close == std::string_view::npos ? markup.size() : close + kCdataClose.size();
        } else if (rest.front() == '<') {
            const std::size_t close = markup.find('>', index + 1);
            out.push_back(' ');
            if (close == std::string_view::npos) break;  // an unclosed tag runs to the end
            index = close + 1;
        } else if (rest.front() == '&') {
            if (auto entity = entity_at(markup, index)) {
                out += entity->first;
                index += entity->second;
            } else {
                out.push_back('&');
                ++index;
            }
        } else {
            out.push_back(rest.front());
            ++index;
        }
    }
    return collapse_white_space(out);
}

}  // namespace tervane::metadata
