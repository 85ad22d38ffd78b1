#include <limits>
#include <string>

#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::core::json {
namespace {

constexpr char kGrave = '`';

std::string graved(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += kGrave;
    out += text;
    out += kGrave;
    return out;
}

constexpr char kHex[] = "0123456789abcdef";

void append_unicode_escape(std::string& out, unsigned char code) {
    out += "\\u{";
    if (code >= 0x10) out += kHex[code >> 4];
    out += kHex[code & 0xF];
    out += '}';
}

constexpr std::size_t kMaxContinuationBytes = 3;

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest prefix of at most `max` bytes that does not end inside a UTF-8 sequence.
std::size_t cut_point(std::string_view text, std::size_t max) {
    if (text.size() <= max) return text.size();
    std::size_t end = max;
    // A continuation byte at the cut belongs to the character before it; a longer run is not
    // UTF-8 and is cut where it stands.
    for (std::size_t back = 0; back < kMaxContinuationBytes && end > 0 && is_continuation_byte(text[end]); ++back)
        --end;
    if (is_continuation_byte(text[end]) && end < max) end = max;
    return end;
}

std::string cut_marker(std::size_t length) { return "\u2026 (" + std::to_string(length) + " bytes)"; }

std::string escaped(std::string_view text) {
    // U+0080..U+009F are control characters too; in UTF-8 each is 0xC2 and a byte 0x80..0x9F.
    constexpr unsigned char kC1Lead = 0xC2, kC1First = 0x80, kC1Last = 0x9F;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    append_unicode_escape(out, c);
                } else if (c == kC1Lead && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= kC1First &&
                           static_cast<unsigned char>(text[i + 1]) <= kC1Last) {
                    append_unicode_escape(out, static_cast<unsigned char>(text[++i]));
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out;
}

}  // namespace

std::string echoed_text(std::string_view text) { return echoed_text(text, kEchoedTextMaxBytes); }

std::string echoed_text(std::string_view text, std::size_t max_bytes) {
    const std::size_t kept = cut_point(text, max_bytes);
    if (kept == text.size()) return std::string(text);
    return std::string(text.substr(0, kept)) + cut_marker(text.size());
}

std::string quoted_text(std::string_view text) {
    const std::size_t kept = cut_point(text, kEchoedTextMaxBytes);
    std::string out = "\"" + escaped(text.substr(0, kept)) + "\"";
    if (kept < text.size()) out += cut_marker(text.size());
    return out;
}

std::string describe_value(const Value& value) {
    switch (value.type()) {
        case Value::value_t::null: return "null";
        case Value::value_t::boolean: return "boolean " + graved(value.get<bool>() ? "true" : "false");
        case Value::value_t::number_integer: return "integer " + graved(std::to_string(value.get<std::int64_t>()));
        case Value::value_t::number_unsigned: return "integer " + graved(std::to_string(value.get<std::uint64_t>()));
        case Value::value_t::number_float: return "floating point " + graved(format_f64(value.get<double>()));
        case Value::value_t::string: return "string " + quoted_text(value.get_ref<const std::string&>());
        case Value::value_t::array: return "sequence";
        case Value::value_t::object: return "map";
        case Value::value_t::binary: return "byte array";
        case Value::value_t::discarded: break;
    }
    return "null";
}

std::string invalid_type(const Value& found, std::string_view expected) {
    return "invalid type: " + describe_value(found) + ", expected " + std::string(expected);
}

std::string invalid_value(const Value& found, std::string_view expected) {
    return invalid_value_text(describe_value(found), expected);
}

std::string invalid_value_text(std::string_view found, std::string_view expected) {
    return "invalid value: " + std::string(found) + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
    return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string missing_field(std::string_view name) { return "missing field " + graved(name); }

std::string unknown_variant(std::string_view name, std::span<const std::string_view> names) {
    std::string out = "unknown variant " + graved(echoed_text(name)) + ", expected ";
    switch (names.size()) {
        case 0: return out + "nothing";
        case 1: return out + graved(names[0]);
        case 2: return out + graved(names[0]) + " or " + graved(names[1]);
        default:
            out += "one of ";
            for (std::size_t i = 0; i < names.size(); ++i) {
                if (i > 0) out += ", ";
                out += graved(names[i]);
            }
            return out;
    }
}

ReadResult<std::size_t> read_variant_index(const Value& value, std::span<const std::string_view> names) {
    const std::string* name = nullptr;
    const Value* payload = nullptr;
    if (value.is_string()) {
        name = &value.get_ref<const std::string&>();
    } else if (value.is_object()) {
        if (value.size() != 1) return unexpected(invalid_value_text("map", "map with a single key"));
        name = &value.begin().key();
        payload = &value.begin().value();
    } else {
        return unexpected(invalid_type(value, "string or map"));
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != *name) continue;
        // A plain name carries no payload: the one member's value must be null.
        if (payload && !payload->is_null()) return unexpected(invalid_type(*payload, "unit"));
        return i;
    }
    return unexpected(unknown_variant(*name, names));
}

ReadResult<std::int64_t> read_signed(const Value& value, std::int64_t min, std::int64_t max,
                                     std::string_view expecting) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(max)) return unexpected(invalid_value(value, expecting));
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < min || v > max) return unexpected(invalid_value(value, expecting));
        return v;
    }
    return unexpected(invalid_type(value, expecting));
}

ReadResult<std::uint64_t> read_unsigned(const Value& value, std::uint64_t max, std::string_view expecting) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > max) return unexpected(invalid_value(value, expecting));
        return v;
    }
    if (value.is_number_integer()) {
        // A signed integer that is not negative: "-0" in a text, or a tree built from a signed value.
        const auto v = value.get<std::int64_t>();
        if (v < 0 || static_cast<std::uint64_t>(v) > max) return unexpected(invalid_value(value, expecting));
        return static_cast<std::uint64_t>(v);
    }
    return unexpected(invalid_type(value, expecting));
}

ReadResult<bool> Codec<bool>::read(const Value& value) {
    if (!value.is_boolean()) return unexpected(invalid_type(value, "a boolean"));
    return value.get<bool>();
}

ReadResult<float> Codec<float>::read(const Value& value) {
    if (!value.is_number()) return unexpected(invalid_type(value, "f32"));
    // Narrowing a double beyond the float range is undefined; such a number reads as the
    // infinity of its sign, and the record's own checks refuse it.
    constexpr double max = std::numeric_limits<float>::max();
    const double v = value.get<double>();
    if (v > max) return std::numeric_limits<float>::infinity();
    if (v < -max) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

ReadResult<double> Codec<double>::read(const Value& value) {
    if (!value.is_number()) return unexpected(invalid_type(value, "f64"));
    return value.get<double>();
}

ReadResult<std::string> Codec<std::string>::read(const Value& value) {
    if (!value.is_string()) return unexpected(invalid_type(value, "a string"));
    return value.get<std::string>();
}

ReadResult<Value> Codec<Value>::read(const Value& value) { return value; }

bool is_null(const Value& value) { return value.is_null(); }

ReadResult<std::size_t> sequence_length(const Value& value) {
    if (!value.is_array()) return unexpected(invalid_type(value, "a sequence"));
    return value.size();
}

const Value& element_at(const Value& array, std::size_t index) { return array[index]; }

std::optional<ReadError> parse_then(std::string_view text, const ParseOptions& options,
                                    const std::function<void(const Value&)>& read) {
    auto tree = parse(text, options);
    if (!tree) return tree.error().text();
    read(*tree);
    return std::nullopt;
}

}  // namespace tervane::core::json
