#pragma once
// Whether a query can match a walked entry, told from its name and its folder's path alone. Most
// entries of a walk fail on their name, and saying so needs neither their row nor copies of their
// texts. Only a sure "no" is answered: every test the names do not decide answers "maybe", so the
// entries that pass still go through the full evaluation.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/search/query.hpp"

namespace tervane::search {

class NameScreen {
public:
    explicit NameScreen(const QueryNode* query);

    // One folder's entries, on one thread: the folder's folded path is folded once and each name
    // appended to it.
    class Folder {
    public:
        // `prefix` is the text every entry's path begins with, its separator included.
        Folder(const NameScreen& screen, std::string_view prefix);
        // `other_text`: the entry has tags or a comment, which a word may match instead.
        bool may_match(std::string_view name, bool other_text);

    private:
        bool test(std::size_t node, bool other_text) const;

        const NameScreen& screen_;
        std::string folded_;  // the folded prefix, then the current name's folding
        std::size_t prefix_size_;
        std::vector<bool> in_prefix_;  // per needle: found in the prefix, so in every path below
    };

private:
    enum class Test { maybe, word, phrase, name, all_of, any_of };
    struct Node {
        Test test = Test::maybe;
        std::size_t needle = 0;
        std::vector<std::size_t> children;
    };
    std::size_t compile(const QueryNode& node);

    std::vector<Node> nodes_;  // the root last
    std::vector<std::string> needles_;
};

}  // namespace tervane::search
