/*
 * Splits a query text into tokens and resolves escapes on the way. tokenize_query skips white
 * space and picks a reader by the first character: parentheses become tokens directly, a double
 * quote goes to read_quoted, and the rest goes to read_word, which tells fields, operators and
 * plain words apart. The readers share one byte index and leave it after what they took, so the
 * loop goes on from there. The first error ends the work.
 */
#include "query_tokens.hpp"

#include <algorithm>

#include "tervane/core/unicode_text.hpp"

namespace tervane::search::detail {
namespace {

constexpr std::string_view kIncompleteEscape = "Query ends with an incomplete escape.";
constexpr std::string_view kUnterminatedQuote = "Unterminated quote in query.";
constexpr std::string_view kCharactersAfterQuote = "Unexpected characters after quoted value.";

QueryError error_at(std::string_view message, std::size_t position) { return {std::string(message), position}; }

bool is_blank_at(std::string_view text, std::size_t index) {
    const auto c = core::decode_code_point(text, index);
    return c.valid && core::is_unicode_white_space(c.value);
}

// A double quote does not end a word: ab"c is one word with the quote in it. The end of the text
// is tested first, which keeps the indexing after it in range.
bool ends_word(std::string_view text, std::size_t index) {
    return index >= text.size() || text[index] == '(' || text[index] == ')' || is_blank_at(text, index);
}

// Names before a quoted value may hold digits and underscores, while field_colon takes letters
// only: a1:"x" is a field, but a1:x is a word.
bool is_name_char(char c) { return core::is_ascii_letter(c) || core::is_ascii_digit(c) || c == '_'; }

// Reads quoted text from the opening quote at `open`; leaves `index` after the closing quote.
core::Expected<std::string, QueryError> read_quoted(std::string_view text, std::size_t open, std::size_t& index) {
    std::string out;
    index = open + 1;
    while (index < text.size()) {
        const char c = text[index];
        if (c == '"') {
            ++index;
            return out;
        }
        if (c == '\\') {
            if (index + 1 >= text.size()) return core::unexpected(error_at(kIncompleteEscape, index));
            const char next = text[index + 1];
            // Only inside quotes do these letters stand for control characters; read_word takes an
            // escaped n as a plain n.
            if (next == 'n' || next == 'r' || next == 't') {
                out.push_back(next == 'n' ? '\n' : next == 'r' ? '\r' : '\t');
                index += 2;
                continue;
            }
            const std::size_t length = core::decode_code_point(text, index + 1).length;
            out.append(text.substr(index + 1, length));
            index += 1 + length;
            continue;
        }
        // Copying single bytes is enough, since no byte of a multi-byte UTF-8 character equals a
        // quote or a backslash.
        out.push_back(c);
        ++index;
    }
    return core::unexpected(error_at(kUnterminatedQuote, open));
}

struct WordScan {
    std::string text;
    std::vector<bool> escaped;  // per byte of text: it came from an escape
};

// Expects `start` at a character that does not end a word, as tokenize_query ensures. The word
// then holds at least one byte, which the back() call after the loop relies on.
core::Expected<QueryToken, QueryError> read_word(std::string_view text, std::size_t start, std::size_t& index) {
    WordScan word;
    index = start;
    while (!ends_word(text, index)) {
        const char c = text[index];
        if (c == '\\') {
            if (index + 1 >= text.size()) return core::unexpected(error_at(kIncompleteEscape, index));
            const std::size_t length = core::decode_code_point(text, index + 1).length;
            word.text.append(text.substr(index + 1, length));
            word.escaped.insert(word.escaped.end(), length, true);
            index += 1 + length;
            continue;
        }
        // The quote opens a value only right after a name and its unescaped first colon. For
        // tag:"a b" the word so far is tag: and the result is a field named tag with the value a
        // b, blank included. In a:b:"c" the last colon is not the first, so the quote is an
        // ordinary character.
        const bool quoted_value_follows = c == '"' && word.text.size() >= 2 && word.text.back() == ':' &&
                                          !word.escaped.back() && word.text.find(':') == word.text.size() - 1 &&
                                          std::all_of(word.text.begin(), word.text.end() - 1, is_name_char);
        if (quoted_value_follows) {
            const std::size_t open = index;
            auto value = read_quoted(text, open, index);
            if (!value) return core::unexpected(value.error());
            if (!ends_word(text, index)) return core::unexpected(error_at(kCharactersAfterQuote, open));
            word.text.pop_back();
            return QueryToken{TokenKind::field, start, std::move(*value), core::ascii_lower(word.text), true};
        }
        const std::size_t length = core::decode_code_point(text, index).length;
        word.text.append(text.substr(index, length));
        word.escaped.insert(word.escaped.end(), length, false);
        index += length;
    }
    const std::size_t colon = word.text.find(':');
    // size:10 becomes the name size and the value 10, and a:b:c keeps b:c as its value. An escaped
    // colon leaves the whole a word.
    if (colon != std::string::npos && !word.escaped[colon] && field_colon(word.text) == colon)
        return QueryToken{TokenKind::field, start, word.text.substr(colon + 1),
                          core::ascii_lower(word.text.substr(0, colon)), false};
    // Operators are matched in any letter case. A word whose last character was escaped stays a
    // word.
    if (!word.escaped.back()) {
        const std::string lowered = core::ascii_lower(word.text);
        if (lowered == "or") return QueryToken{TokenKind::op_or, start, {}, {}, false};
        if (lowered == "and") return QueryToken{TokenKind::op_and, start, {}, {}, false};
        if (lowered == "not") return QueryToken{TokenKind::op_not, start, {}, {}, false};
    }
    return QueryToken{TokenKind::word, start, std::move(word.text), {}, false};
}

}  // namespace

// The parser calls this too, for words after a minus, so both follow one rule: a:b:c gives 1,
// while 10:30 and :a give npos.
std::size_t field_colon(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::string_view::npos;
    for (std::size_t i = 0; i < colon; ++i)
        if (!core::is_ascii_letter(text[i])) return std::string_view::npos;
    return colon;
}

core::Expected<std::vector<QueryToken>, QueryError> tokenize_query(std::string_view text) {
    std::vector<QueryToken> tokens;
    std::size_t index = 0;
    while (index < text.size()) {
        const auto c = core::decode_code_point(text, index);
        if (c.valid && core::is_unicode_white_space(c.value)) {
            index += c.length;
            continue;
        }
        const std::size_t start = index;
        if (text[index] == '(' || text[index] == ')') {
            tokens.push_back(
                {text[index] == '(' ? TokenKind::left_paren : TokenKind::right_paren, start, {}, {}, false});
            ++index;
            continue;
        }
        if (text[index] == '"') {
            // No blank is needed after a phrase: "a"b gives a phrase and then a word. An empty
            // phrase passes here and is refused by the parser.
            auto phrase = read_quoted(text, start, index);
            if (!phrase) return core::unexpected(phrase.error());
            tokens.push_back({TokenKind::phrase, start, std::move(*phrase), {}, false});
            continue;
        }
        auto word = read_word(text, start, index);
        if (!word) return core::unexpected(word.error());
        tokens.push_back(std::move(*word));
    }
    return tokens;
}

}  // namespace tervane::search::detail
