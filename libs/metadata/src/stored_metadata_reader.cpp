/*
 * Reads a stored ExtractedMetadata from its JSON text in one forward pass, without building a tree
 * in between. read_stored_metadata walks the object, read_member finds each name in the record's
 * field list, and the member's type selects the read_value overload that takes the value from the
 * shared Cursor. The cursor does not rewind after a failure, so a refusal has to be passed up at
 * once; it ends the whole read with nullopt and no partial record gets out.
 */
#include "tervane/metadata/extracted_metadata.hpp"

#include <bitset>
#include <limits>
#include <tuple>

#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::metadata {

namespace {

// Position in the text plus the few JSON tokens this record needs. Each public token skips white
// space first, so callers need not; the view is not owned and must outlive the cursor.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    // JSON's four white-space characters only; other Unicode spaces between tokens make the read
    // fail.
    void skip_white_space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    bool take(char c) {
        skip_white_space();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }
    bool peek(char c) {
        skip_white_space();
        return at_ < text_.size() && text_[at_] == c;
    }
    bool at_end() {
        skip_white_space();
        return at_ == text_.size();
    }

    // A string without raw controls, lone surrogates or invalid UTF-8; the path escape undone
    // as the general reader undoes it.
    std::optional<std::string> string() {
        if (!take('"')) return std::nullopt;
        std::string out;
        bool wide = false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') {
                // Escapes append only whole code points, so the text can be ill-formed only
                // through raw bytes from 0x80 up, and plain ASCII skips the check. Validity is
                // judged before the path escape is undone.
                if (wide && !core::is_valid_utf8(out)) return std::nullopt;
                if (out.find(core::kPathByteEscape) != std::string::npos) return core::path_bytes_from_text(out);
                return out;
            }
            // JSON allows control characters only as escapes: a raw line break is refused here,
            // while \n passes through escape().
            if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
            if (static_cast<unsigned char>(c) >= 0x80) wide = true;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (!escape(out)) return std::nullopt;
        }
        return std::nullopt;
    }

    // Digits only, no leading zero, at most `max`; a fraction or exponent is declined.
    std::optional<std::uint64_t> unsigned_number(std::uint64_t max) {
        skip_white_space();
        const std::size_t start = at_;
        std::uint64_t value = 0;
        while (at_ < text_.size() && core::is_ascii_digit(text_[at_])) {
            const auto digit = static_cast<std::uint64_t>(text_[at_] - '0');
            // Tests for overflow before it can happen. With a maximum of 4294967295 and 429496729
            // read so far, a digit 5 still fits, but for 6 the right side drops to 429496728 and
            // the number is refused. `max` must be at least 9, or the subtraction could wrap.
            if (value > (max - digit) / 10) return std::nullopt;
            value = value * 10 + digit;
            ++at_;
        }
        const std::size_t length = at_ - start;
        // No digits at all covers a minus sign, a quoted number and null; "0" is accepted but "07"
        // is not.
        if (length == 0 || (length > 1 && text_[start] == '0')) return std::nullopt;
        if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E')) return std::nullopt;
        return value;
    }

private:
    // Exactly four hexadecimal digits in either case, so "00e9" gives 0xE9.
    std::optional<unsigned> hex4() {
        if (at_ + 4 > text_.size()) return std::nullopt;
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<unsigned>(c - 'A' + 10);
            else
                return std::nullopt;
        }
        return value;
    }

    // Resolves one escape whose backslash string() has already taken, appending the result as
    // UTF-8.
    bool escape(std::string& out) {
        if (at_ >= text_.size()) return false;
        const char c = text_[at_++];
        switch (c) {
            case '"': out.push_back('"'); return true;
            case '\\': out.push_back('\\'); return true;
            case '/': out.push_back('/'); return true;
            case 'b': out.push_back('\b'); return true;
            case 'f': out.push_back('\f'); return true;
            case 'n': out.push_back('\n'); return true;
            case 'r': out.push_back('\r'); return true;
            case 't': out.push_back('\t'); return true;
            case 'u': break;
            default: return false;
        }
        const auto unit = hex4();
        // A low surrogate is valid only as the second half of a pair, which is read further down,
        // so one standing first is refused.
        if (!unit || (*unit >= 0xdc00 && *unit <= 0xdfff)) return false;
        char32_t point = *unit;
        if (*unit >= 0xd800 && *unit <= 0xdbff) {
            if (at_ + 2 > text_.size() || text_[at_] != '\\' || text_[at_ + 1] != 'u') return false;
            at_ += 2;
            const auto low = hex4();
            if (!low || *low < 0xdc00 || *low > 0xdfff) return false;
            point = 0x10000 + ((*unit - 0xd800) << 10) + (*low - 0xdc00);
        }
        core::append_utf8(out, point);
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// A null in the text is no string and is refused: an absent value has to be left out of the
// object.
bool read_value(Cursor& cursor, std::optional<std::string>& member) {
    member = cursor.string();
    return member.has_value();
}

template <class N>
bool read_value(Cursor& cursor, std::optional<N>& member)
    requires std::is_unsigned_v<N>
{
    // The member's own type sets the limit, so the narrowing cast below cannot lose bits.
    const auto value = cursor.unsigned_number(std::numeric_limits<N>::max());
    if (!value) return false;
    member = static_cast<N>(*value);
    return true;
}

// {"label": …, "value": …} in either order, both present, neither repeated.
bool read_field(Cursor& cursor, MetadataField& field) {
    if (!cursor.take('{')) return false;
    bool label = false, value = false;
    do {
        const auto key = cursor.string();
        if (!key || !cursor.take(':')) return false;
        auto text = cursor.string();
        if (!text) return false;
        if (*key == "label" && !label) {
            field.label = std::move(*text);
            label = true;
        } else if (*key == "value" && !value) {
            field.value = std::move(*text);
            value = true;
        } else {
            // Reached by an unknown key and by a second "label" or "value" alike.
            return false;
        }
    } while (cursor.take(','));
    return label && value && cursor.take('}');
}

// Entries are kept as they were stored, in order, without the blank and duplicate-label tests of
// push_metadata_detail.
bool read_value(Cursor& cursor, std::vector<MetadataField>& details) {
    if (!cursor.take('[')) return false;
    if (cursor.take(']')) return true;
    do {
        MetadataField field;
        if (!read_field(cursor, field)) return false;
        details.push_back(std::move(field));
    } while (cursor.take(','));
    return cursor.take(']');
}

// Taken from the list itself, so the bitset of seen names grows with it.
constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(core::json::Fields<ExtractedMetadata>::list)>;

// The member named `key`, read into the record; false for an unknown or repeated name.
bool read_member(Cursor& cursor, std::string_view key, ExtractedMetadata& out, std::bitset<kFieldCount>& seen) {
    bool known = false, read = false;
    std::size_t index = 0;
    std::apply(
        [&](const auto&... fields) {
            (
                [&](const auto& f) {
                    // This body is compiled for every listed field, not just the matching one, so
                    // a field of a new type needs its own read_value overload before the file
                    // builds.
                    if (!known && f.name == key) {
                        known = true;
                        // A repeated name leaves `read` false, so the record is refused and the
                        // first value is not overwritten.
                        if (!seen[index]) read = read_value(cursor, out.*(f.member));
                        seen[index] = true;
                    }
                    // Counts non-matching fields too, which ties each bit of `seen` to a position
                    // in the list.
                    ++index;
                }(fields),
                ...);
        },
        core::json::Fields<ExtractedMetadata>::list);
    return known && read;
}

}  // namespace

std::optional<ExtractedMetadata> read_stored_metadata(std::string_view text) {
    Cursor cursor(text);
    ExtractedMetadata out;
    if (!cursor.take('{')) return std::nullopt;
    std::bitset<kFieldCount> seen;
    // Peeking leaves the brace for the final take, so "{}" gives an empty record. A comma before
    // the closing brace fails, because string() must then find a quote.
    if (!cursor.peek('}')) {
        do {
            const auto key = cursor.string();
            if (!key || !cursor.take(':') || !read_member(cursor, *key, out, seen)) return std::nullopt;
        } while (cursor.take(','));
    }
    // Text after the closing brace, other than white space, refuses the whole record.
    if (!cursor.take('}') || !cursor.at_end()) return std::nullopt;
    return out;
}

}  // namespace tervane::metadata
