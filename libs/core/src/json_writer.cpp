#include "tervane/core/json_writer.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

#include "tervane/core/json_tree_writer.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::core::json {

namespace {

// Bytes written as an escape: the controls, quote and backslash.
constexpr std::array<bool, 256> kNeedsEscape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = true;
    table['"'] = table['\\'] = true;
    return table;
}();

// Printable ASCII other than quote and backslash: valid UTF-8, no escape, written as it is.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c) table[c] = true;
    table['"'] = table['\\'] = false;
    return table;
}();

void append_escape(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789abcdef";
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\t': out += "\\t"; return;
        case '\n': out += "\\n"; return;
        case '\f': out += "\\f"; return;
        case '\r': out += "\\r"; return;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(escape, sizeof escape);
        }
    }
}

template <class Number>
void append_integer(std::string& out, Number value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

}  // namespace

void append_json_string(std::string& out, std::string_view value) {
    // Keys, kinds and most names and paths: one look at each byte, one append.
    if (std::all_of(value.begin(), value.end(), [](char c) { return kPlain[static_cast<unsigned char>(c)]; })) {
        out += '"';
        out += value;
        out += '"';
        return;
    }
    // Only valid UTF-8 leaves the process, and a file name may hold any bytes: the path escape
    // writes them so that the reader gives back the very bytes.
    std::string escaped;
    if (!bytes_are_path_text(value)) {
        escaped = path_text_from_bytes(value);
        value = escaped;
    }
    // Runs of bytes that need no escape go out in one append: listings write this for every
    // name and path, and a byte-by-byte append dominated their cost.
    out += '"';
    std::size_t run = 0;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const auto c = static_cast<unsigned char>(value[index]);
        if (!kNeedsEscape[c]) continue;
        out.append(value.data() + run, index - run);
        append_escape(out, c);
        run = index + 1;
    }
    out.append(value.data() + run, value.size() - run);
    out += '"';
}

std::string quote_json_string(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 2);
    append_json_string(out, value);
    return out;
}

// ---- text ---------------------------------------------------------------------------------
void TextWriter::newline_indent() {
    out_ += '\n';
    out_.append(levels_.size() * 2, ' ');
}

void TextWriter::before_value() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (levels_.empty()) return;
    auto& level = levels_.back();
    if (!level.empty) out_ += ',';
    level.empty = false;
    if (style_ == TextStyle::pretty) newline_indent();
}

void TextWriter::open(char bracket) {
    before_value();
    out_ += bracket;
    levels_.push_back({});
}

void TextWriter::close(char bracket) {
    const bool empty = levels_.back().empty;
    levels_.pop_back();
    if (style_ == TextStyle::pretty && !empty) newline_indent();
    out_ += bracket;
}

void TextWriter::null() {
    before_value();
    out_ += "null";
}

void TextWriter::boolean(bool value) {
    before_value();
    out_ += value ? "true" : "false";
}

void TextWriter::integer(std::int64_t value) {
    before_value();
    append_integer(out_, value);
}

void TextWriter::unsigned_integer(std::uint64_t value) {
    before_value();
    append_integer(out_, value);
}

void TextWriter::number_f32(float value) {
    before_value();
    out_ += format_f32(value);
}

void TextWriter::number_f64(double value) {
    before_value();
    out_ += format_f64(value);
}

void TextWriter::string(std::string_view value) {
    before_value();
    append_json_string(out_, value);
}

void TextWriter::begin_object() { open('{'); }
void TextWriter::end_object() { close('}'); }
void TextWriter::begin_array() { open('['); }
void TextWriter::end_array() { close(']'); }

void TextWriter::key(std::string_view name) {
    before_value();
    append_json_string(out_, name);
    out_ += style_ == TextStyle::pretty ? ": " : ":";
    after_key_ = true;
}

// ---- tree ---------------------------------------------------------------------------------
Value* TreeWriter::place(Value value) {
    if (stack_.empty()) {
        root_ = std::move(value);
        return &root_;
    }
    auto& parent = *stack_.back();
    if (parent.is_array()) {
        parent.push_back(std::move(value));
        return &parent.back();
    }
    // A repeated key keeps its last value.
    auto& slot = parent[pending_key_];
    slot = std::move(value);
    return &slot;
}

void TreeWriter::null() { place(Value(nullptr)); }
void TreeWriter::boolean(bool value) { place(Value(value)); }
void TreeWriter::integer(std::int64_t value) { place(Value(value)); }
void TreeWriter::unsigned_integer(std::uint64_t value) { place(Value(value)); }
void TreeWriter::number_f32(float value) {
    place(std::isfinite(value) ? Value(static_cast<double>(value)) : Value(nullptr));
}
void TreeWriter::number_f64(double value) { place(std::isfinite(value) ? Value(value) : Value(nullptr)); }
void TreeWriter::string(std::string_view value) { place(Value(std::string(value))); }
void TreeWriter::key(std::string_view name) { pending_key_ = std::string(name); }
void TreeWriter::begin_object() { stack_.push_back(place(Value::object())); }
void TreeWriter::begin_array() { stack_.push_back(place(Value::array())); }
void TreeWriter::end_object() { stack_.pop_back(); }
void TreeWriter::end_array() { stack_.pop_back(); }

// ---- trees through a writer -----------------------------------------------------------------
void write_value(Writer& writer, const Value& value) {
    switch (value.type()) {
        case Value::value_t::null:
        case Value::value_t::discarded:
        case Value::value_t::binary: writer.null(); return;
        case Value::value_t::boolean: writer.boolean(value.get<bool>()); return;
        case Value::value_t::number_integer: writer.integer(value.get<std::int64_t>()); return;
        case Value::value_t::number_unsigned: writer.unsigned_integer(value.get<std::uint64_t>()); return;
        case Value::value_t::number_float: writer.number_f64(value.get<double>()); return;
        case Value::value_t::string: writer.string(value.get_ref<const std::string&>()); return;
        case Value::value_t::array:
            writer.begin_array();
            for (const auto& element : value) write_value(writer, element);
            writer.end_array();
            return;
        case Value::value_t::object:
            writer.begin_object();
            for (auto it = value.begin(); it != value.end(); ++it) {
                writer.key(it.key());
                write_value(writer, it.value());
            }
            writer.end_object();
            return;
    }
}

}  // namespace tervane::core::json
