/*
 * Turns a parsed query tree into one line of text, so that a test can compare whole trees as
 * strings. describe calls itself for child nodes, and the kind of a node decides which of its
 * fields are printed.
 */
#pragma once
// A compact text of a query tree for case tables: And[Term(a),Not[Kind(image)]].

#include <string>

#include <fmt/format.h>

#include "tervane/search/query.hpp"

namespace tervane::search::test {

inline std::string describe(const QueryNode& node) {
    // Items are joined with plain commas, so one item holding a comma looks like two.
    const auto list = [](const std::vector<std::string>& items) { return fmt::format("{}", fmt::join(items, ",")); };
    const auto children = [&] {
        std::vector<std::string> parts;
        parts.reserve(node.children.size());
        for (const auto& child : node.children) parts.push_back(describe(child));
        return fmt::format("[{}]", fmt::join(parts, ","));
    };
    // Runs only for modified and created nodes. A preset prints as its number and a range as two
    // days with two dots between; month 3 prints as 03, and an open end prints as nothing, so a
    // range with only a first day ends in the dots.
    const auto date = [&] {
        if (const auto* preset = std::get_if<DatePreset>(&node.date)) return fmt::format("preset{}", int(*preset));
        const auto& range = std::get<CalendarRange>(node.date);
        const auto day = [](const std::optional<CalendarDate>& d) {
            return d ? fmt::format("{}-{:02}-{:02}", d->year, d->month, d->day) : std::string();
        };
        return fmt::format("{}..{}", day(range.from), day(range.to));
    };
    switch (node.kind) {
        case QueryKind::term: return fmt::format("Term({})", node.text);
        case QueryKind::phrase: return fmt::format("Phrase({})", node.text);
        case QueryKind::kind: return fmt::format("Kind({})", list(node.items));
        case QueryKind::ext: return fmt::format("Ext({})", list(node.items));
        case QueryKind::name: return fmt::format("Name({})", node.text);
        case QueryKind::tag: return fmt::format("Tag({})", node.text);
        case QueryKind::size:
            if (const auto* range = std::get_if<SizeRange>(&node.size))
                return fmt::format("Size({}..{})", range->min, range->max);
            // What is not a range has to be a comparison, since std::get throws for any other
            // alternative; the operator prints as its number.
            return fmt::format("Size(op{} {})", int(std::get<SizeCompare>(node.size).op),
                               std::get<SizeCompare>(node.size).bytes);
        case QueryKind::modified: return fmt::format("Modified({})", date());
        case QueryKind::created: return fmt::format("Created({})", date());
        case QueryKind::folder: return fmt::format("Folder({})", node.text);
        case QueryKind::path: return fmt::format("Path({})", node.text);
        case QueryKind::content: return fmt::format("Content({})", node.text);
        case QueryKind::comment: return fmt::format("Comment({})", node.text);
        case QueryKind::hidden: return fmt::format("Hidden({})", node.flag);
        case QueryKind::system: return fmt::format("System({})", node.flag);
        case QueryKind::all_of: return "And" + children();
        case QueryKind::any_of: return "Or" + children();
        case QueryKind::negation: return "Not" + children();
    }
    // The switch has no default label, so a compiler that checks enum switches can point out a
    // kind left out; the question mark answers for a value that no case covers.
    return "?";
}

}  // namespace tervane::search::test
