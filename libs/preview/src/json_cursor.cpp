/*
 * Reads JSON step by step, with the caller asking for each key, element or value in turn, so no
 * tree is built. The position only moves forward, and a stack with one flag per open object or
 * array gives the nesting depth. The first failure sticks and makes later reads return false, so
 * calls can be chained. False from next_key or next_element means either the end of the container
 * or a failure, and failed() tells which.
 */
#include "json_cursor.hpp"

#include <charconv>

#include "tervane/core/path_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::preview {
namespace {

// As deep as the program's other JSON readers go.
constexpr std::size_t kMaxDepth = 128;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Keeps the first message, as later ones would only be consequences of it. It returns false so
// that a reader can fail and return in one statement.
bool JsonCursor::fail(std::string message) {
    if (!error_) error_ = std::move(message) + " at byte " + std::to_string(pos_);
    return false;
}

void JsonCursor::skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
}

bool JsonCursor::expect(char c) {
    if (failed()) return false;
    skip_space();
    if (pos_ >= text_.size() || text_[pos_] != c) return fail(std::string("expected `") + c + "`");
    ++pos_;
    return true;
}

// Anything other than null is no error here: the cursor stays at that value, so the caller can go
// on to read it.
bool JsonCursor::take_null() {
    if (failed()) return false;
    skip_space();
    if (text_.substr(pos_, 4) != "null") return false;
    pos_ += 4;
    return true;
}

bool JsonCursor::begin_object() {
    // The 128th open level is accepted and the 129th refused.
    if (member_seen_.size() >= kMaxDepth) return fail("nested too deeply");
    if (!expect('{')) return false;
    member_seen_.push_back(false);
    return true;
}

// Needs an object opened by begin_object, since the flag stack must not be empty. The member's
// value has to be read or skipped before the next call, which otherwise finds it where a comma or
// brace belongs.
bool JsonCursor::next_key(std::string& key) {
    if (failed()) return false;
    skip_space();
    if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        member_seen_.pop_back();
        return false;
    }
    // A comma is needed before each member but the first. In {"a":1,} the comma is taken and the
    // key read then fails at the brace.
    if (member_seen_.back() && !expect(',')) return false;
    member_seen_.back() = true;
    return read_string(key) && expect(':');
}

bool JsonCursor::begin_array() {
    if (member_seen_.size() >= kMaxDepth) return fail("nested too deeply");
    if (!expect('[')) return false;
    member_seen_.push_back(false);
    return true;
}

// Only moves up to the element and does not look at it, so the trailing comma in [1,] is caught by
// the value read that follows.
bool JsonCursor::next_element() {
    if (failed()) return false;
    skip_space();
    if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        member_seen_.pop_back();
        return false;
    }
    if (member_seen_.back() && !expect(',')) return false;
    member_seen_.back() = true;
    return true;
}

bool JsonCursor::read_string(std::string& out) {
    if (!expect('"')) return false;
    out.clear();
    // Start of the plain stretch not copied yet. It has to be set anew after each escape, or the
    // escape's source text would be appended too.
    std::size_t run = pos_;
    while (true) {
        // Data URLs run to megabytes: scan plain bytes without appending them one by one.
        while (pos_ < text_.size()) {
            // Compared as unsigned, since bytes of multi-byte characters could be negative as char
            // and pass for control characters.
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"' || c == '\\' || c < 0x20) break;
            ++pos_;
        }
        out.append(text_.data() + run, pos_ - run);
        if (pos_ >= text_.size()) return fail("unterminated string");
        const char c = text_[pos_];
        if (c == '"') break;
        if (c != '\\') return fail("control character in string");
        if (++pos_ >= text_.size()) return fail("unterminated string");
        const char e = text_[pos_++];
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                auto unit = [&](std::uint32_t& value) {
                    if (pos_ + 4 > text_.size()) return false;
                    value = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int d = hex_digit(text_[pos_ + static_cast<std::size_t>(i)]);
                        if (d < 0) return false;
                        value = value * 16 + static_cast<std::uint32_t>(d);
                    }
                    pos_ += 4;
                    return true;
                };
                std::uint32_t code = 0;
                if (!unit(code)) return fail("invalid \\u escape");
                if (code >= 0xD800 && code <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (text_.substr(pos_, 2) != "\\u") return fail("lone surrogate");
                    pos_ += 2;
                    if (!unit(low) || low < 0xDC00 || low > 0xDFFF) return fail("lone surrogate");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code <= 0xDFFF) {
                    return fail("lone surrogate");
                }
                core::append_utf8(out, static_cast<char32_t>(code));
                break;
            }
            default: return fail("invalid escape");
        }
        run = pos_;
    }
    ++pos_;
    // Must come before the unescaping below, which can bring back bytes that are not UTF-8. The
    // string handed out is therefore not certain to be valid UTF-8.
    if (!core::is_valid_utf8(out)) return fail("invalid UTF-8 in string");
    // The writers escape bytes that are no UTF-8 (and U+FDD0) as paths do; undo that.
    if (out.find(core::kPathByteEscape) != std::string::npos) out = core::path_bytes_from_text(out);
    return true;
}

bool JsonCursor::read_bool(bool& out) {
    if (failed()) return false;
    skip_space();
    if (text_.substr(pos_, 4) == "true") {
        pos_ += 4;
        out = true;
        return true;
    }
    if (text_.substr(pos_, 5) == "false") {
        pos_ += 5;
        out = false;
        return true;
    }
    return fail("expected a boolean");
}

// Checks the grammar and marks the span, leaving conversion to the callers. The token is a view
// into the input.
bool JsonCursor::number_token(std::string_view& token, bool& integral) {
    if (failed()) return false;
    skip_space();
    const std::size_t start = pos_;
    auto digits = [&] {
        const std::size_t from = pos_;
        while (pos_ < text_.size() && core::is_ascii_digit(text_[pos_])) ++pos_;
        return pos_ - from;
    };
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    const std::size_t int_start = pos_;
    const std::size_t int_digits = digits();
    // A leading zero is allowed only alone: 0 and -0 pass, 01 does not.
    if (int_digits == 0 || (int_digits > 1 && text_[int_start] == '0')) return fail("invalid number");
    integral = true;
    if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        integral = false;
        if (digits() == 0) return fail("invalid number");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        // An exponent makes the number non-integral by its form, so the integer readers refuse 1e3
        // although its value is whole.
        integral = false;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
        if (digits() == 0) return fail("invalid number");
    }
    token = text_.substr(start, pos_ - start);
    return true;
}

bool JsonCursor::read_unsigned(std::uint64_t& out, std::uint64_t max) {
    std::string_view token;
    bool integral = false;
    if (!number_token(token, integral)) return false;
    // The sign alone decides, so -0 is refused as well.
    if (!integral || token.starts_with('-')) return fail("expected an unsigned integer");
    // A value above max has already been stored in out when the check fails, so out counts only
    // after a true return.
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), out);
    if (ec != std::errc() || end != token.data() + token.size() || out > max) return fail("integer out of range");
    return true;
}

bool JsonCursor::read_signed(std::int64_t& out) {
    std::string_view token;
    bool integral = false;
    if (!number_token(token, integral)) return false;
    if (!integral) return fail("expected an integer");
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), out);
    if (ec != std::errc() || end != token.data() + token.size()) return fail("integer out of range");
    return true;
}

// Starts from the containers already open, so read and skipped levels share one depth limit.
bool JsonCursor::skip_value() { return skip_value_at(member_seen_.size()); }

// Recurses once per level and carries the depth as an argument, leaving the flag stack as the
// caller knows it. The limit also bounds the recursion.
bool JsonCursor::skip_value_at(std::size_t depth) {
    if (failed()) return false;
    skip_space();
    if (pos_ >= text_.size()) return fail("expected a value");
    const char c = text_[pos_];
    if (c == '{' || c == '[') {
        if (depth >= kMaxDepth) return fail("nested too deeply");
        ++pos_;
        const char close = c == '{' ? '}' : ']';
        bool first = true;
        while (true) {
            skip_space();
            if (pos_ < text_.size() && text_[pos_] == close) {
                ++pos_;
                return true;
            }
            if (!first && !expect(',')) return false;
            first = false;
            if (c == '{') {
                std::string key;
                if (!read_string(key) || !expect(':')) return false;
            }
            if (!skip_value_at(depth + 1)) return false;
        }
    }
    if (c == '"') {
        // Decoded in full though the text is dropped, so a bad escape is an error in skipped
        // values too.
        std::string ignored;
        return read_string(ignored);
    }
    if (c == 't' || c == 'f') {
        bool ignored = false;
        return read_bool(ignored);
    }
    // Leaves no error when it does not match, so an unknown word goes on to the number check and
    // is reported as an invalid number.
    if (take_null()) return true;
    std::string_view token;
    bool integral = false;
    return number_token(token, integral);
}

// Meant for after the outermost value: only whitespace may follow, and anything else becomes an
// error.
bool JsonCursor::at_end() {
    if (failed()) return false;
    skip_space();
    return pos_ == text_.size() || fail("trailing data");
}

}  // namespace tervane::preview
