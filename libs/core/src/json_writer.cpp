#include "tervane/core/json_writer.hpp"

#include <cmath>
#include <string>

#include "tervane/core/path_rules.hpp"
#include "tervane/core/json_tree_writer.hpp"

namespace tervane::core::json {

void append_json_string(std::string& out, std::string_view value) {
    static constexpr char kHex[] = "0123456789abcdef";
    // Only valid UTF-8 leaves the process, and a file name may hold any bytes: the path escape
    // writes them so that the reader gives back the very bytes.
    std::string escaped;
    if (!bytes_are_path_text(value)) {
        escaped = path_text_from_bytes(value);
        value = escaped;
    }
    out += '"';
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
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
    out_ += std::to_string(value);
}

void TextWriter::unsigned_integer(std::uint64_t value) {
    before_value();
    out_ += std::to_string(value);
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
