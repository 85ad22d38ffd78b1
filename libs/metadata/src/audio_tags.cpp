/*
 * Turns raw tag bytes into trimmed strings and keeps them in a TagMap that is searched by name.
 * The lookup ignores ASCII case and returns the first match in map order.
 */
#include "tervane/metadata/audio_tags.hpp"

#include "reader_text.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/metadata/reader_helpers.hpp"

namespace tervane::metadata {

std::optional<std::string> find_tag_value(const TagMap& tags, std::string_view name) {
    for (const auto& [stored, value] : tags)
        if (core::equals_ascii_ignore_case(stored, name)) return value;
    return std::nullopt;
}

// The first non-blank value stored under a name stays. Text may hold several values split by NUL:
// "\0 \0Blue" stores "Blue". If all pieces are blank, nothing is stored and a later call can still
// fill the name.
void insert_id3_tag(TagMap& tags, const std::string& name, std::string_view text) {
    if (tags.contains(name)) return;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('\0', start);
        if (end == std::string_view::npos) end = text.size();
        const auto piece = text.substr(start, end - start);
        if (!is_blank(piece)) {
            tags.emplace(name, std::string(core::trim_blanks(piece)));
            return;
        }
        start = end + 1;
    }
}

std::string decode_id3_text(std::string_view bytes, std::uint8_t encoding) {
    std::string text;
    // The byte-order mark picks the byte order and is removed; without one the text is read as
    // little-endian.
    if (encoding == 1) {
        if (bytes.size() < 2) return {};
        bool big_endian = false;
        if (bytes.starts_with("\xFE\xFF")) {
            big_endian = true;
            bytes.remove_prefix(2);
        } else if (bytes.starts_with("\xFF\xFE")) {
            bytes.remove_prefix(2);
        }
        text = utf16_text(bytes, big_endian, true);
    } else if (encoding == 2) {
        text = utf16_text(bytes, true, true);
    } else {
        text = core::utf8_lossy(bytes);
    }
    return trimmed_tag_text(text);
}

std::optional<std::string> id3v1_field(std::string_view block, std::size_t start, std::size_t end) {
    if (start >= block.size() || end <= start) return std::nullopt;
    const auto text = core::utf8_lossy(block.substr(start, end - start));
    // The explicit length 2 keeps the NUL in the set; a plain literal would end there.
    const auto first = text.find_first_not_of(std::string_view("\0 ", 2));
    if (first == std::string::npos) return std::nullopt;
    return text.substr(first, text.find_last_not_of(std::string_view("\0 ", 2)) - first + 1);
}

}  // namespace tervane::metadata
