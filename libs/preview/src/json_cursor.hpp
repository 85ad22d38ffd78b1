#pragma once
// A strict JSON reader that walks the text once and builds no tree: records pull their members
// from it in order. The first failure sticks and every later call fails too.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::preview {

class JsonCursor {
public:
    explicit JsonCursor(std::string_view text) : text_(text) {}

    bool failed() const { return error_.has_value(); }
    const std::string& error() const { return *error_; }  // NOLINT(bugprone-unchecked-optional-access)
    bool fail(std::string message);

    // Consumes `null` when it comes next.
    bool take_null();
    // '{' and then, per member, its key (false at '}' or on failure).
    bool begin_object();
    bool next_key(std::string& key);
    bool begin_array();
    // True before each element, false at ']' or on failure.
    bool next_element();

    bool read_string(std::string& out);
    bool read_bool(bool& out);
    // An integer without fraction or exponent, within the range.
    bool read_unsigned(std::uint64_t& out, std::uint64_t max);
    bool read_signed(std::int64_t& out);
    // Any one value, checked and dropped.
    bool skip_value();
    // Only white space left.
    bool at_end();

    std::size_t position() const { return pos_; }
    void rewind(std::size_t position) { pos_ = position; }

private:
    void skip_space();
    bool expect(char c);
    bool skip_value_at(std::size_t depth);
    bool number_token(std::string_view& token, bool& integral);

    std::string_view text_;
    std::size_t pos_ = 0;
    // Per open container: whether it has had a member yet.
    std::vector<bool> member_seen_;
    std::optional<std::string> error_;
};

}  // namespace tervane::preview
