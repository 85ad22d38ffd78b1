#pragma once
// The tokens of a query text, in text order, each with the byte position of its first character.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/search/query.hpp"

namespace tervane::search::detail {

enum class TokenKind { left_paren, right_paren, op_or, op_and, op_not, field, phrase, word };

struct QueryToken {
    TokenKind kind = TokenKind::word;
    std::size_t position = 0;
    std::string text;     // word or phrase text, or the field's value; escapes resolved
    std::string name;     // field name, ASCII-lower-cased
    bool quoted = false;  // the field's value was written in double quotes
};

core::Expected<std::vector<QueryToken>, QueryError> tokenize_query(std::string_view text);

// The leading ASCII letters of `text` up to its first colon, when that colon is not the first
// character and only letters precede it; otherwise npos.
std::size_t field_colon(std::string_view text);

}  // namespace tervane::search::detail
