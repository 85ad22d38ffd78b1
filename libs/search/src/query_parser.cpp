/*
 * Turns a search text into a tree of QueryNode by recursive descent. parse_search_query tokenizes
 * the text, then a Parser walks the tokens once from left to right: or_expression calls
 * and_expression, that calls unary, that calls primary, and primary goes back to or_expression for
 * a group in parentheses. So OR binds loosest and negation tightest. The first error ends the
 * parse and carries a position in the text.
 */
#include "tervane/search/query.hpp"

#include <fmt/format.h>

#include "query_filters.hpp"
#include "query_tokens.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::search {
namespace {

using detail::QueryToken;
using detail::TokenKind;
using Parsed = core::Expected<QueryNode, QueryError>;

core::Unexpected<QueryError> error_at(std::string_view message, std::size_t position) {
    return core::unexpected(QueryError{std::string(message), position});
}

QueryNode negation_of(QueryNode operand) {
    QueryNode node(QueryKind::negation);
    node.children.push_back(std::move(operand));
    return node;
}

// A single operand is returned as it is, so the query cat comes out as a bare term, not wrapped in
// all_of and any_of. Callers pass at least one operand.
QueryNode joined(QueryKind kind, std::vector<QueryNode> operands) {
    if (operands.size() == 1) return std::move(operands.front());
    QueryNode node(kind);
    node.children = std::move(operands);
    return node;
}

class Parser {
public:
    Parser(std::vector<QueryToken> tokens, bool match_any) : tokens_(std::move(tokens)), match_any_(match_any) {}

    Parsed parse_query() {
        TRY(auto node, or_expression());
        // or_expression takes every token that can join or start a term, so only a closing
        // parenthesis without an opening one can be left here.
        if (pos_ < tokens_.size()) return error_at("Unexpected closing parenthesis.", tokens_[pos_].position);
        return node;
    }

private:
    const QueryToken* peek() const { return pos_ < tokens_.size() ? &tokens_[pos_] : nullptr; }

    // Tells both whether an operator has its operand and whether two terms stand side by side
    // without one. A new token kind that can begin a term must be listed here, or it ends the
    // expression after a term and parse_query reports it as a closing parenthesis.
    bool next_starts_term() const {
        const auto* token = peek();
        if (!token) return false;
        switch (token->kind) {
            case TokenKind::left_paren:
            case TokenKind::op_not:
            case TokenKind::field:
            case TokenKind::phrase:
            case TokenKind::word: return true;
            default: return false;
        }
    }

    // With match_any_ set, terms side by side are alternatives: a b AND c gives any_of(a,
    // all_of(b, c)). Without it and_expression joins them first, and a b OR c gives
    // any_of(all_of(a, b), c).
    Parsed or_expression() {
        std::vector<QueryNode> operands;
        TRY(auto first, and_expression());
        operands.push_back(std::move(first));
        for (;;) {
            const auto* token = peek();
            if (token && token->kind == TokenKind::op_or) {
                const std::size_t at = token->position;
                ++pos_;
                if (!next_starts_term()) return error_at("OR needs a term after it.", at);
            } else if (!(match_any_ && next_starts_term())) {
                break;
            }
            TRY(auto next, and_expression());
            operands.push_back(std::move(next));
        }
        return joined(QueryKind::any_of, std::move(operands));
    }

    Parsed and_expression() {
        std::vector<QueryNode> operands;
        TRY(auto first, unary());
        operands.push_back(std::move(first));
        for (;;) {
            const auto* token = peek();
            if (token && token->kind == TokenKind::op_and) {
                const std::size_t at = token->position;
                ++pos_;
                if (!next_starts_term()) return error_at("AND needs a term after it.", at);
            } else if (match_any_ || !next_starts_term()) {
                // Under match_any_ a term with no AND before it is left for or_expression.
                break;
            }
            TRY(auto next, unary());
            operands.push_back(std::move(next));
        }
        return joined(QueryKind::all_of, std::move(operands));
    }

    // Counts one more level of parentheses or negation while `body` runs.
    template <class Body>
    Parsed nested(std::size_t at, Body body) {
        // Bounds the recursion that a long run of opening parentheses or NOTs would cause.
        if (++depth_ > kMaxQueryNesting) return error_at("Query is nested too deeply.", at);
        Parsed result = body();
        --depth_;
        return result;
    }

    Parsed unary() {
        const auto* token = peek();
        if (token && token->kind == TokenKind::op_not) {
            const std::size_t at = token->position;
            ++pos_;
            const auto* next = peek();
            if (!next || next->kind == TokenKind::right_paren) return error_at("NOT needs a term after it.", at);
            return nested(at, [&]() -> Parsed {
                TRY(auto operand, unary());
                return negation_of(std::move(operand));
            });
        }
        // The minus keeps field_colon from finding a field, so -ext:pdf arrives as one word.
        // Without the minus, ext:pdf is split at its colon, index 3, into the name ext and the
        // value pdf. A lone minus stays an ordinary term, and --a negates the term -a, because the
        // rest is not parsed again.
        if (token && token->kind == TokenKind::word && token->text.size() > 1 && token->text.front() == '-') {
            const std::size_t at = token->position;
            const std::string rest = token->text.substr(1);
            ++pos_;
            return nested(at, [&]() -> Parsed {
                const std::size_t colon = detail::field_colon(rest);
                if (colon == std::string::npos) return negation_of(QueryNode(QueryKind::term, rest));
                TRY(auto filter,
                    filter_at(core::ascii_lower(rest.substr(0, colon)), rest.substr(colon + 1), false, at));
                return negation_of(std::move(filter));
            });
        }
        return primary();
    }

    Parsed filter_at(const std::string& name, std::string_view value, bool quoted, std::size_t at) {
        auto filter = detail::parse_filter(name, value, quoted);
        if (!filter) return error_at(filter.error(), at);
        return std::move(*filter);
    }

    Parsed primary() {
        const auto* token = peek();
        if (!token) return error_at("Expected a search term.", 0);
        ++pos_;
        switch (token->kind) {
            case TokenKind::left_paren: {
                const std::size_t at = token->position;
                if (peek() && peek()->kind == TokenKind::right_paren)
                    return error_at("Empty parentheses in query.", at);
                return nested(at, [&]() -> Parsed {
                    TRY(auto inner, or_expression());
                    if (!peek() || peek()->kind != TokenKind::right_paren)
                        return error_at("Missing closing parenthesis.", at);
                    ++pos_;
                    return inner;
                });
            }
            case TokenKind::right_paren: return error_at("Unexpected closing parenthesis.", token->position);
            case TokenKind::op_or:
            case TokenKind::op_and: return error_at("Operator needs a term before it.", token->position);
            case TokenKind::phrase:
                if (token->text.empty()) return error_at("Empty phrase in query.", token->position);
                return QueryNode(QueryKind::phrase, token->text);
            case TokenKind::word: return QueryNode(QueryKind::term, token->text);
            case TokenKind::field: return filter_at(token->name, token->text, token->quoted, token->position);
            case TokenKind::op_not: break;
        }
        return error_at("Expected a search term.", 0);
    }

    std::vector<QueryToken> tokens_;
    bool match_any_;
    std::size_t pos_ = 0;
    std::size_t depth_ = 0;
};

}  // namespace

// Destroying nested children the default way recurses once per level of the tree. Here each node's
// children move to a flat list before the node dies, so its own destructor finds none and returns
// at once.
QueryNode::~QueryNode() {
    if (children.empty()) return;
    std::vector<QueryNode> pending = std::move(children);
    while (!pending.empty()) {
        QueryNode last = std::move(pending.back());
        pending.pop_back();
        for (auto& child : last.children) pending.push_back(std::move(child));
        last.children.clear();
    }
}

std::string QueryError::detail() const { return fmt::format("{} (at position {})", message, position); }

core::Expected<std::optional<QueryNode>, QueryError> parse_search_query(std::string_view text, bool match_any) {
    auto tokens = detail::tokenize_query(text);
    if (!tokens) return core::unexpected(std::move(tokens).error());
    // Blank text is a success without a node; parse_query would report a missing term for it.
    if (tokens->empty()) return std::optional<QueryNode>{};
    Parser parser(std::move(*tokens), match_any);
    TRY(auto node, parser.parse_query());
    return std::optional<QueryNode>{std::move(node)};
}

}  // namespace tervane::search
