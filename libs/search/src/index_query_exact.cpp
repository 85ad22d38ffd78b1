#include "index_query_exact.hpp"

#include <limits>

#include <fmt/format.h>

#include "tervane/core/unicode_text.hpp"
#include "tervane/search/fold_text.hpp"
#include "tervane/search/index_locations.hpp"
#include "tervane/search/query_evaluation.hpp"

namespace tervane::search::detail {
namespace {

constexpr std::size_t kMinFullTextTerm = 3;

// A term reached through AND nodes only narrows by full text, and its full-text hit is exactly
// the evaluator's answer: the full-text row holds the folded name, folder, tags, comment and
// content, and the term is folded the same way, so a hit in the name, comment, content or folder
// (part of the path) is a hit of the evaluator, and a term without blanks cannot span two tags
// joined by one. (Under OR or NOT the rows are evaluated without the full text, which may lag
// behind a row after a failed write, so such terms stay with the evaluator.)
std::optional<std::string> full_text_term(const QueryNode& node) {
    const std::string folded = fold_text(node.text);
    if (core::code_point_count(folded) < kMinFullTextTerm) return std::nullopt;
    if (core::trim_blanks(folded) != folded || folded.find(' ') != std::string::npos) return std::nullopt;
    return match_phrase(folded);
}

// A term under NOT, reached through AND nodes only, left out of the rows that the other terms
// found by full text (so their entries exist): its full-text hit is also the evaluator's when
// the term holds no separator, as a hit in the path then lies in the folder or the name.
std::optional<std::string> full_text_absent_term(const QueryNode& node) {
    auto quoted = full_text_term(node);
    if (!quoted || quoted->find_first_of("/\\") != std::string::npos) return std::nullopt;
    return quoted;
}

// A phrase is found in the name, comment, tags or content, never in the path, and content:
// in the content alone; the full text says so with a column filter. Blank phrases are left to
// the evaluator, as the full-text narrowing drops them.
struct FullTextPhrase {
    std::string match;
    std::optional<std::string> tag_probe;
};

std::optional<FullTextPhrase> full_text_phrase(const QueryNode& node) {
    const std::string folded = fold_text(node.text);
    if (core::code_point_count(folded) < kMinFullTextTerm || core::trim_blanks(folded).empty()) return std::nullopt;
    if (node.kind == QueryKind::content) return FullTextPhrase{"{content} : " + match_phrase(folded), std::nullopt};
    if (folded.find(' ') == std::string::npos)
        return FullTextPhrase{"{name tags comment content} : " + match_phrase(folded), std::nullopt};
    return FullTextPhrase{"{name comment content} : " + match_phrase(folded), match_phrase(folded)};
}

// Joins parts with AND; nothing when there are none.
std::optional<SqlPart> all_of(std::vector<SqlPart> parts) {
    if (parts.empty()) return std::nullopt;
    SqlPart out;
    for (auto& part : parts) {
        out.text += out.text.empty() ? part.text : " AND " + part.text;
        for (auto& value : part.parameters) out.parameters.push_back(std::move(value));
    }
    return out;
}

SqlPart joined(std::vector<SqlPart> parts, std::string_view separator) {
    SqlPart out{"(", {}};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out.text += separator;
        out.text += parts[i].text;
        for (auto& value : parts[i].parameters) out.parameters.push_back(std::move(value));
    }
    out.text += ")";
    return out;
}

class Builder {
public:
    Builder(const IndexQuery& request, bool fts_available) : request_(request), fts_available_(fts_available) {}

    std::optional<ExactCondition> build() {
        std::vector<SqlPart> rows;
        std::vector<std::string> match_terms;
        if (request_.query && !and_chain(*request_.query, rows, match_terms)) return std::nullopt;
        if (!request_.all_indexed && !request_.scope_roots.empty()) rows.push_back(scope());
        if (request_.location_keys) rows.push_back(locations(*request_.location_keys));
        ExactCondition exact;
        exact.without_hidden = !request_.include_hidden;
        exact.without_system = !request_.include_system;
        // A term left out is tested on the rows the other terms found, whose entries exist.
        if (!absent_terms_.empty() && match_terms.empty()) return std::nullopt;
        if (!match_terms.empty()) {
            std::string match = fmt::format("({})", fmt::join(match_terms, " AND "));
            for (const auto& absent : absent_terms_) match += " NOT " + absent;
            exact.match = std::move(match);
        }
        exact.row = all_of(std::move(rows));
        exact.tag_probes = std::move(tag_probes_);
        return exact;
    }

private:
    // The nodes reached through AND only: their terms join one full-text match, as the
    // evaluator's narrowing does; everything else becomes a condition.
    bool and_chain(const QueryNode& node, std::vector<SqlPart>& conditions, std::vector<std::string>& terms) {
        if (node.kind == QueryKind::all_of) {
            for (const auto& child : node.children)
                if (!and_chain(child, conditions, terms)) return false;
            return true;
        }
        if (node.kind == QueryKind::term) {
            auto quoted = fts_available_ ? full_text_term(node) : std::nullopt;
            if (!quoted) return false;
            terms.push_back(std::move(*quoted));
            return true;
        }
        if (node.kind == QueryKind::negation && node.children.front().kind == QueryKind::term) {
            auto quoted = fts_available_ ? full_text_absent_term(node.children.front()) : std::nullopt;
            if (!quoted) return false;
            absent_terms_.push_back(std::move(*quoted));
            return true;
        }
        if (node.kind == QueryKind::phrase || node.kind == QueryKind::content) {
            auto phrase = fts_available_ ? full_text_phrase(node) : std::nullopt;
            if (!phrase) return false;
            terms.push_back(std::move(phrase->match));
            if (phrase->tag_probe) tag_probes_.push_back(std::move(*phrase->tag_probe));
            return true;
        }
        auto condition = translate(node);
        if (!condition) return false;
        conditions.push_back(std::move(*condition));
        return true;
    }

    std::optional<SqlPart> translate(const QueryNode& node) {
        switch (node.kind) {
            case QueryKind::kind: return kinds(node.items);
            case QueryKind::ext: return in_list("lower(f.extension)", node.items);
            case QueryKind::hidden: return SqlPart{node.flag ? "f.hidden <> 0" : "f.hidden = 0", {}};
            case QueryKind::system: return SqlPart{node.flag ? "f.system <> 0" : "f.system = 0", {}};
            case QueryKind::size: return size(node.size);
            case QueryKind::modified: return date("f.modified_ms", node.date);
            case QueryKind::created: return date("f.created_ms", node.date);
            case QueryKind::all_of:
            case QueryKind::any_of: {
                std::vector<SqlPart> parts;
                for (const auto& child : node.children) {
                    auto part = translate(child);
                    if (!part) return std::nullopt;
                    parts.push_back(std::move(*part));
                }
                return joined(std::move(parts), node.kind == QueryKind::all_of ? " AND " : " OR ");
            }
            case QueryKind::negation: {
                auto inner = translate(node.children.front());
                if (!inner) return std::nullopt;
                inner->text = fmt::format("NOT ({})", inner->text);
                return inner;
            }
            default: return std::nullopt;
        }
    }

    // SQLite's lower() folds ASCII letters only, as the evaluator's extension test does; the
    // extension index is built on that expression.
    static SqlPart in_list(std::string_view column, const std::vector<std::string>& values) {
        if (values.empty()) return {"0", {}};
        SqlPart out{fmt::format("{} IN (", column), {}};
        for (std::size_t i = 0; i < values.size(); ++i) {
            out.text += i == 0 ? "?" : ", ?";
            out.parameters.emplace_back(values[i]);
        }
        out.text += ")";
        return out;
    }

    static SqlPart kinds(const std::vector<std::string>& items) {
        std::vector<std::string> exact;
        bool any_file = false;
        for (const auto& item : items) {
            if (item == "file")
                any_file = true;
            else if (item == "media")
                exact.insert(exact.end(), {"image", "audio", "video"});
            else
                exact.push_back(item);
        }
        SqlPart listed = in_list("f.kind", exact);
        if (any_file) listed.text = fmt::format("(f.kind <> 'folder' OR {})", listed.text);
        return listed;
    }

    // The evaluator reads a negative size as 0 and compares unsigned; no stored size passes the
    // largest signed value.
    static SqlPart size(const SizeFilter& filter) {
        constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        if (const auto* range = std::get_if<SizeRange>(&filter)) {
            if (range->min > kMax || range->min > range->max) return {"0", {}};
            return {"(max(f.size, 0) >= ? AND max(f.size, 0) <= ?)",
                    {static_cast<std::int64_t>(range->min), static_cast<std::int64_t>(std::min(range->max, kMax))}};
        }
        const auto& compare = std::get<SizeCompare>(filter);
        const bool below = compare.op == SizeOp::less || compare.op == SizeOp::less_or_equal;
        if (compare.bytes > kMax) return {below ? "1" : "0", {}};
        std::string_view op = "=";
        switch (compare.op) {
            case SizeOp::less: op = "<"; break;
            case SizeOp::less_or_equal: op = "<="; break;
            case SizeOp::equal: op = "="; break;
            case SizeOp::greater_or_equal: op = ">="; break;
            case SizeOp::greater: op = ">"; break;
        }
        return {fmt::format("max(f.size, 0) {} ?", op), {static_cast<std::int64_t>(compare.bytes)}};
    }

    // A row without the time never matches, so NOT of this is true for it, as in the evaluator.
    SqlPart date(std::string_view column, const DateFilter& filter) const {
        const auto range = resolve_date_range(filter, request_.now, request_.utc_offset);
        SqlPart out{fmt::format("({} IS NOT NULL", column), {}};
        if (range.start) {
            out.text += fmt::format(" AND {} >= ?", column);
            out.parameters.emplace_back(*range.start);
        }
        if (range.end) {
            out.text += fmt::format(" AND {} < ?", column);
            out.parameters.emplace_back(*range.end);
        }
        out.text += ")";
        return out;
    }

    // `key_within` of the path key as a range over the key column.
    static SqlPart path_within(const std::string& key) {
        auto [low, high] = keys_below(key);
        return {"(f.path_key >= ? AND f.path_key < ?)", {std::move(low), std::move(high)}};
    }

    // As the evaluator's scope test: the root's own entries, and for a recursive root every key
    // below it (the root's own row excepted).
    SqlPart scope() const {
        std::vector<SqlPart> clauses;
        for (const auto& root : request_.scope_roots) {
            const std::string key = index_path_key(root.path);
            SqlPart own{"f.folder_key = ?", {key}};
            if (!root.recursive) {
                clauses.push_back(std::move(own));
                continue;
            }
            SqlPart below = path_within(key);
            below.text = fmt::format("(f.path_key <> ? AND {})", below.text);
            below.parameters.insert(below.parameters.begin(), key);
            clauses.push_back(joined({std::move(own), std::move(below)}, " OR "));
        }
        return joined(std::move(clauses), " OR ");
    }

    static SqlPart locations(const std::vector<std::string>& keys) {
        if (keys.empty()) return {"0", {}};
        std::vector<SqlPart> clauses;
        for (const auto& key : keys) {
            SqlPart own{"f.path_key = ?", {key}};
            clauses.push_back(joined({std::move(own), path_within(key)}, " OR "));
        }
        return joined(std::move(clauses), " OR ");
    }

    const IndexQuery& request_;
    bool fts_available_;
    std::vector<std::string> tag_probes_;
    std::vector<std::string> absent_terms_;
};

}  // namespace

std::string match_phrase(std::string_view folded) {
    std::string out = "\"";
    for (char c : folded) {
        out.push_back(c);
        if (c == '"') out.push_back('"');
    }
    return out + "\"";
}

std::optional<ExactCondition> exact_condition(const IndexQuery& request, bool fts_available) {
    return Builder(request, fts_available).build();
}

}  // namespace tervane::search::detail
