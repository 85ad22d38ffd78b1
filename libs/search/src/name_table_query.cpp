/*
 * Decides a query tree against the in-memory name table, each node giving a set of rows that its
 * parent intersects, unites or inverts. match_in_table builds one matcher for the call and starts
 * it at the root. An answer comes in three forms: an error, which TRY passes up; nothing, when the
 * table cannot decide; or a row set. Nothing also climbs straight to the root, so one undecided
 * test leaves the whole query undecided. Search text is folded before it is compared with the
 * table's texts.
 */
#include "name_table_query.hpp"

#include <algorithm>

#include "tervane/search/fold_text.hpp"
#include "tervane/search/query_evaluation.hpp"

namespace tervane::search::detail {
namespace {

using Decided = core::Result<std::optional<RowSet>>;

// An empty part is found in every text, so callers deal with an empty search text before they use
// this.
bool holds(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Holds references to the table and the lookup, so it must not outlive the call that made it.
class TableMatcher {
public:
    TableMatcher(const NameTable& table, const ContentLookup& content, std::int64_t now, std::int32_t utc_offset)
        : table_(table), content_(content), now_(now), utc_offset_(utc_offset) {}

    Decided match(const QueryNode& node) {
        switch (node.kind) {
            case QueryKind::term: return text(node.text, true);
            case QueryKind::phrase: return text(node.text, false);
            case QueryKind::name:
                return with_text(node.text, [&](const std::string& folded) { return table_.names_containing(folded); });
            case QueryKind::comment:
                // An empty comment test takes the same set as a query that is null, rows without
                // notes included.
                return with_text(node.text, [&](const std::string& folded) {
                    if (folded.empty()) return table_.all();
                    return table_.noted([&](const NameTableNotes& notes) { return holds(notes.comment, folded); });
                });
            // The whole folded tag has to be equal here, while a term or phrase is content with a
            // part of one.
            case QueryKind::tag:
                return with_text(node.text, [&](const std::string& folded) {
                    return table_.noted([&](const NameTableNotes& notes) {
                        return std::find(notes.tags.begin(), notes.tags.end(), folded) != notes.tags.end();
                    });
                });
            case QueryKind::folder: return folder(node.text);
            case QueryKind::content: return content(fold_text(node.text));
            case QueryKind::kind:
                return decided(
                    table_.with_kind([&](const std::string& kind) { return kind_matches(kind, node.items); }));
            case QueryKind::ext: return decided(table_.with_extension_in(node.items));
            case QueryKind::hidden: return flag(table_.hidden(), node.flag);
            case QueryKind::system: return flag(table_.system(), node.flag);
            case QueryKind::all_of:
            case QueryKind::any_of: return combine(node);
            // Reads just the first child, so a negation node must have one. An undecided child
            // stays undecided: there is no set to invert, and taking it for an empty one would
            // match every row.
            case QueryKind::negation: {
                TRY(auto inner, match(node.children.front()));
                if (inner) inner->invert();
                return inner;
            }
            case QueryKind::size:
                return decided(
                    table_.rows_where([&](std::size_t row) { return size_matches(table_.size(row), node.size); }));
            case QueryKind::modified: return dated(node, [&](std::size_t row) { return table_.modified(row); });
            case QueryKind::created: return dated(node, [&](std::size_t row) { return table_.created(row); });
            case QueryKind::path: return std::optional<RowSet>();
        }
        // A kind outside the cases is left undecided rather than answered with no rows.
        return std::optional<RowSet>();
    }

private:
    static Decided decided(RowSet rows) { return std::optional<RowSet>(std::move(rows)); }

    // A row without the time never matches.
    template <class Time>
    Decided dated(const QueryNode& node, Time&& time) const {
        // Resolved once, before the rows are walked, so that all of them are held against the same
        // bounds.
        const auto range = resolve_date_range(node.date, now_, utc_offset_);
        return decided(table_.rows_where([&](std::size_t row) {
            const auto at = time(row);
            return at && in_date_range(*at, range);
        }));
    }

    // Takes the rows that have the flag; when the query wants it unset, the answer is their
    // complement.
    static Decided flag(RowSet flagged, bool wanted) {
        if (!wanted) flagged.invert();
        return decided(std::move(flagged));
    }

    // A zero byte ends each name in the table, so a text holding one is left to the evaluator.
    template <class Rows>
    static Decided with_text(std::string_view text, Rows&& rows) {
        std::string folded = fold_text(text);
        if (folded.find('\0') != std::string::npos) return std::optional<RowSet>();
        return decided(rows(folded));
    }

    // A term is looked for in the name, the path, each tag, the comment and the content; a
    // phrase in all of them but the path. The path is the folder joined to the name by a
    // separator, so a text without one occurs in the path exactly when it occurs in either.
    Decided text(std::string_view raw, bool with_path) {
        const std::string folded = fold_text(raw);
        // The length of 3 is needed because the literal begins with a zero byte, which would
        // otherwise end it at once. A separator could match across the joint of folder and name:
        // "docs/re" lies in neither "docs" nor "report", yet it is in their path.
        if (folded.find_first_of(std::string_view("\0/\\", 3)) != std::string::npos) return std::optional<RowSet>();
        RowSet rows = table_.names_containing(folded);
        if (folded.empty()) return decided(std::move(rows));
        if (with_path) rows |= table_.folders_containing(folded);
        rows |= table_.noted([&](const NameTableNotes& notes) {
            return holds(notes.comment, folded) ||
                   std::any_of(notes.tags.begin(), notes.tags.end(),
                               [&](const std::string& tag) { return holds(tag, folded); });
        });
        // Without an answer from the content the union could lack rows, so the text is undecided
        // even when names have matched already.
        TRY(auto in_content, content(folded));
        if (!in_content) return in_content;
        rows |= *in_content;
        return decided(std::move(rows));
    }

    // With no content in any row the answer is a sure empty set, so a text the lookup could not
    // answer is still decided. Ids the table has no row for are passed over.
    Decided content(const std::string& folded) {
        if (!table_.any_content()) return decided(table_.none());
        TRY(auto ids, content_(folded));
        if (!ids) return std::optional<RowSet>();
        RowSet rows = table_.none();
        for (const auto id : *ids)
            if (const auto row = table_.row_of(id)) rows.insert(*row);
        return decided(std::move(rows));
    }

    // As the evaluator's folder test: the folder itself or one below it, compared on folded keys
    // with forward separators. The table's folder texts are folded already, and folding them
    // again changes nothing.
    Decided folder(std::string_view value) {
        const std::string wanted = folder_match_key(value);
        return decided(table_.in_folders([&](std::string_view, std::string_view folded) {
            return folder_key_within(folder_match_key(folded), wanted);
        }));
    }

    Decided combine(const QueryNode& node) {
        const bool all = node.kind == QueryKind::all_of;
        // Starts from the set that changes nothing: every row for an intersection, none for a
        // union. So all_of without children matches every row and any_of without children matches
        // none.
        RowSet rows(table_.rows(), all);
        for (const auto& child : node.children) {
            TRY(auto part, match(child));
            if (!part) return part;
            if (all)
                rows &= *part;
            else
                rows |= *part;
        }
        return decided(std::move(rows));
    }

    const NameTable& table_;
    const ContentLookup& content_;
    std::int64_t now_;
    std::int32_t utc_offset_;
};

}  // namespace

core::Result<std::optional<RowSet>> match_in_table(const NameTable& table, const QueryNode* query,
                                                   const ContentLookup& content, std::int64_t now,
                                                   std::int32_t utc_offset) {
    if (!query) return std::optional<RowSet>(table.all());
    return TableMatcher(table, content, now, utc_offset).match(*query);
}

}  // namespace tervane::search::detail
