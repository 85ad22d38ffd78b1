#include <algorithm>
#include <string>
#include <vector>

#include "tervane/core/json.hpp"
#include "tervane/core/json_counting_iterator.hpp"
#include "tervane/core/json_tree_writer.hpp"
#include "tervane/core/json_writer.hpp"
#include "tervane/core/path_rules.hpp"

namespace tervane::core::json {
namespace {

// Builds the tree through a TreeWriter, adding the checks that the options ask for.
class TreeBuilder final : public nlohmann::json_sax<Value> {
public:
    TreeBuilder(const ParseOptions& options, const std::size_t* consumed) : options_(options), consumed_(consumed) {}

    bool null() override { return value_begins(), tree_.null(), true; }
    bool boolean(bool v) override { return value_begins(), tree_.boolean(v), true; }
    bool number_integer(number_integer_t v) override { return value_begins(), tree_.integer(v), true; }
    bool number_unsigned(number_unsigned_t v) override { return value_begins(), tree_.unsigned_integer(v), true; }
    bool number_float(number_float_t v, const string_t&) override { return value_begins(), tree_.number_f64(v), true; }
    // Strings and keys are read back into the bytes the writer escaped (a path's name may hold
    // any bytes).
    bool string(string_t& v) override { return value_begins(), tree_.string(unescaped(v)), true; }
    bool binary(binary_t&) override { return value_begins(), tree_.null(), true; }

    bool start_object(std::size_t) override {
        return deeper() && (container_begins(false), tree_.begin_object(), true);
    }
    bool start_array(std::size_t) override { return deeper() && (container_begins(true), tree_.begin_array(), true); }
    bool end_object() override { return container_ends(), tree_.end_object(), true; }
    bool end_array() override { return container_ends(), tree_.end_array(), true; }

    bool key(string_t& name) override {
        const std::string& bytes = unescaped(name);
        const bool looked = options_.refuse_duplicate_keys || options_.repeated_keys;
        const bool repeated = looked && tree_.open_container()->contains(bytes);
        if (repeated && options_.refuse_duplicate_keys) return fail(duplicate_key_text(bytes));
        if (options_.repeated_keys) {
            if (repeated) options_.repeated_keys->push_back({open_path(), bytes});
            frames_.back().key = bytes;
        }
        tree_.key(bytes);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        // nlohmann's texts read "[json.exception.parse_error.101] parse error at line 1, column 2: <what>"
        // or, for a number too large for a double, "[json.exception.out_of_range.406] <what>".
        std::string what = ex.what();
        if (what.starts_with('[')) {
            if (auto end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
        }
        if (what.starts_with("parse error")) {
            if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
        }
        error_message_ = std::move(what);
        error_offset_ = position > 0 ? position - 1 : 0;
        return false;
    }

    Value take_root() { return tree_.take(); }
    bool failed() const { return error_message_.has_value(); }
    // Asked only after failed().
    const std::string& error_message() const { return *error_message_; }  // NOLINT(bugprone-unchecked-optional-access)
    std::size_t error_offset() const { return error_offset_; }

private:
    static const std::string& unescaped(string_t& text) {
        if (text.find(kPathByteEscape) != std::string::npos) text = path_bytes_from_text(text);
        return text;
    }

    // Where the open containers are, kept only while repeated keys are noted.
    struct Frame {
        bool array = false;
        std::size_t elements = 0;  // begun so far, in an array
        std::string key;           // the last member name, in an object
    };

    void value_begins() {
        if (options_.repeated_keys && !frames_.empty() && frames_.back().array) ++frames_.back().elements;
    }
    void container_begins(bool array) {
        value_begins();
        if (options_.repeated_keys) frames_.push_back({array, 0, {}});
    }
    void container_ends() {
        if (options_.repeated_keys) frames_.pop_back();
    }
    // The names from the root down to the innermost open container.
    std::vector<std::string> open_path() const {
        std::vector<std::string> path;
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i)
            path.push_back(frames_[i].array ? std::to_string(frames_[i].elements - 1) : frames_[i].key);
        return path;
    }

    bool deeper() {
        if (options_.max_depth && tree_.depth() >= *options_.max_depth) return fail("recursion limit exceeded");
        return true;
    }

    bool fail(std::string message) {
        error_message_ = std::move(message);
        error_offset_ = *consumed_ > 0 ? *consumed_ - 1 : 0;
        return false;
    }

    const ParseOptions& options_;
    const std::size_t* consumed_;
    TreeWriter tree_;
    std::optional<std::string> error_message_;
    std::size_t error_offset_ = 0;
    std::vector<Frame> frames_;
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kNulByte = "unexpected NUL byte";

// The first NUL byte outside a string. The parser underneath takes such a byte for the end of the
// text, which would accept `{}\0garbage`; a NUL inside a string it refuses itself. Up to the first
// fault the parser reads strings exactly as this scan does, so the two agree wherever it matters.
std::optional<std::size_t> first_nul_outside_strings(std::string_view text) {
    bool in_string = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '\0') {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

ParseError parse_error_at(std::string_view text, std::size_t offset, std::string message) {
    offset = std::min(offset, text.size());
    ParseError error{std::move(message), 1, 0};
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++error.line;
            error.column = 0;
        } else {
            ++error.column;
        }
    }
    if (offset < text.size() && text[offset] != '\n') ++error.column;
    return error;
}

std::string duplicate_key_text(std::string_view key) { return "duplicate key `" + echoed_text(key) + "`"; }

std::string ParseError::text() const {
    return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

Expected<Value, ParseError> parse(std::string_view text, const ParseOptions& options) {
    std::size_t skipped = 0;
    if (text.starts_with(kByteOrderMark)) {
        if (!options.allow_byte_order_mark)
            return unexpected(parse_error_at(text, 0, "byte-order mark is not allowed"));
        skipped = kByteOrderMark.size();
    }
    std::string_view body = text.substr(skipped);
    std::size_t consumed = 0;
    TreeBuilder builder(options, &consumed);
    // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage): the iterator pair bounds the text
    CountingIterator first(body.data(), &consumed);
    CountingIterator last(body.data() + body.size(), &consumed);
    const bool ok = Value::sax_parse(first, last, &builder, nlohmann::json::input_format_t::json,
                                     !options.allow_trailing_data, /*ignore_comments=*/false);
    const bool failed = !ok || builder.failed();
    // Where the parser stopped at such a NUL it either failed there or, reading the whole text,
    // took the NUL for its end; a fault before the NUL keeps its own text.
    if (const auto nul = first_nul_outside_strings(body)) {
        const bool stopped_at_nul = failed ? builder.error_offset() >= *nul : !options.allow_trailing_data;
        if (stopped_at_nul) return unexpected(parse_error_at(text, skipped + *nul, std::string(kNulByte)));
    }
    if (failed) {
        const std::string message = builder.failed() ? builder.error_message() : "invalid JSON";
        return unexpected(parse_error_at(text, skipped + builder.error_offset(), message));
    }
    return builder.take_root();
}

}  // namespace tervane::core::json
