/*
 * Flattens the query tree into a list of nodes once, then tests each name by recursing from the
 * list's last node. The constructor fills nodes_ and needles_, which are only read afterwards;
 * what changes from name to name is the text a Folder holds. may_match() puts the name in place
 * behind the prefix before test() looks at it.
 */
#include "live_name_screen.hpp"

#include <algorithm>

#include "tervane/search/fold_text.hpp"

namespace tervane::search {

NameScreen::NameScreen(const QueryNode* query) {
    if (query) compile(*query);
}

// A word matches the name, the comment, a tag or the path; a phrase the same but the path; a name
// filter the name alone. The rest is left to the full evaluation.
std::size_t NameScreen::compile(const QueryNode& node) {
    // Starts as Test::maybe, so a kind the switch does not handle lets every name through; its
    // children are not compiled.
    Node out;
    switch (node.kind) {
        case QueryKind::term:
        case QueryKind::phrase:
        case QueryKind::name:
            out.test = node.kind == QueryKind::term     ? Test::word
                       : node.kind == QueryKind::phrase ? Test::phrase
                                                        : Test::name;
            out.needle = needles_.size();
            needles_.push_back(fold_text(node.text));
            break;
        case QueryKind::all_of:
        case QueryKind::any_of:
            out.test = node.kind == QueryKind::all_of ? Test::all_of : Test::any_of;
            for (const auto& child : node.children) out.children.push_back(compile(child));
            break;
        default: break;
    }
    // Stored after its children, so their indices are already known and the root lands last, where
    // may_match() starts.
    nodes_.push_back(std::move(out));
    return nodes_.size() - 1;
}

NameScreen::Folder::Folder(const NameScreen& screen, std::string_view prefix) : screen_(screen) {
    append_folded_text(folded_, prefix);
    prefix_size_ = folded_.size();
    for (const auto& needle : screen_.needles_) in_prefix_.push_back(folded_.find(needle) != std::string::npos);
}

bool NameScreen::Folder::may_match(std::string_view name, bool other_text) {
    if (screen_.nodes_.empty()) return true;
    // Drops the previous name but keeps the folded prefix.
    folded_.resize(prefix_size_);
    append_folded_text(folded_, name);
    return test(screen_.nodes_.size() - 1, other_text);
}

bool NameScreen::Folder::test(std::size_t index, bool other_text) const {
    const Node& node = screen_.nodes_[index];
    const auto in_name = [&] {
        return std::string_view(folded_).substr(prefix_size_).find(screen_.needles_[node.needle]) !=
               std::string_view::npos;
    };
    switch (node.test) {
        case Test::maybe: return true;
        case Test::name: return in_name();
        case Test::phrase: return other_text || in_name();
        case Test::word: {
            if (other_text || in_prefix_[node.needle]) return true;
            // Not in the prefix alone: it may still begin there and end in the name.
            const std::size_t size = screen_.needles_[node.needle].size();
            // With a prefix of 10 bytes and a needle of 4, the search starts at 7: a match there
            // covers 7 to 10 and is the first to reach the name. One at 6 would end inside the
            // prefix, which in_prefix_ has already ruled out.
            const std::size_t from = prefix_size_ >= size ? prefix_size_ - size + 1 : 0;
            return folded_.find(screen_.needles_[node.needle], from) != std::string::npos;
        }
        case Test::all_of:
            return std::ranges::all_of(node.children, [&](std::size_t child) { return test(child, other_text); });
        case Test::any_of:
            return std::ranges::any_of(node.children, [&](std::size_t child) { return test(child, other_text); });
    }
    return true;
}

}  // namespace tervane::search
