#pragma once
// The JSON document tree and its reader. Objects keep their members in ascending byte
// order of the key (std::map), which is the order in which records are read.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tervane/core/expected.hpp"
#include "tervane/core/json_fwd.hpp"

namespace tervane::core::json {

struct ParseError {
    std::string message;
    std::size_t line = 1;    // 1-based
    std::size_t column = 0;  // 1-based byte column; 0 before the first byte of a line

    // "<message> at line L column C"
    std::string text() const;
    bool operator==(const ParseError&) const = default;
};

Expected<Value, ParseError> parse(std::string_view text, const ParseOptions& options = {});

// The error `message` placed at byte `offset` of `text` (cut to its end), as parse() places its own.
ParseError parse_error_at(std::string_view text, std::size_t offset, std::string message);

// The reader's text for a key given twice in one object: duplicate key `<key>`.
std::string duplicate_key_text(std::string_view key);

// How a read error names the value it found: null, boolean `true`, integer `-1`,
// floating point `260.5`, string "yes", sequence, map. A string is quoted as quoted_text does.
std::string describe_value(const Value& value);

// A text that a message echoes keeps at most this many bytes, so that a huge value cannot flood a
// log line or an answer, however many messages carry it.
inline constexpr std::size_t kEchoedTextMaxBytes = 256;

// The text as a message echoes it: whole when it fits kEchoedTextMaxBytes, else cut there (at a
// character boundary) and followed by "… (<n> bytes)", n being the whole text's length.
std::string echoed_text(std::string_view text);
// The same with another cap, for texts that are longer by nature (paths, addresses).
std::string echoed_text(std::string_view text, std::size_t max_bytes);

// The text in double quotes, with double quotes, backslashes and control characters (C0, DEL and
// C1) escaped, cut as echoed_text cuts it with the marker after the closing quote:
// "abc"… (1000 bytes).
std::string quoted_text(std::string_view text);

// Shortest decimal that reads back to the same value, always with a fraction or an exponent.
std::string format_f32(float value);
std::string format_f64(double value);

}  // namespace tervane::core::json
