/*
 * Rebuilds a policy entry by entry, cutting at "; " and adding the extra sources to an entry whose
 * name matches the directive.
 */
#include "tervane/assets/content_security_policy.hpp"

namespace tervane::assets {

namespace {
constexpr std::string_view kDirectiveSeparator = "; ";
}

std::string extend_policy_directive(std::string_view policy, std::string_view directive, std::string_view sources) {
    std::string result;
    bool found = false;
    std::size_t start = 0;
    // `<=` gives an empty policy one pass with an empty entry; after the last entry, start is size
    // + 2 and the loop ends.
    while (start <= policy.size()) {
        std::size_t end = policy.find(kDirectiveSeparator, start);
        if (end == std::string_view::npos) end = policy.size();
        std::string_view entry = policy.substr(start, end - start);
        if (!result.empty()) result += kDirectiveSeparator;
        result += entry;
        // Without a space, find gives npos and the whole entry is the name.
        std::string_view name = entry.substr(0, entry.find(' '));
        if (name == directive && !sources.empty()) {
            result += ' ';
            result += sources;
            found = true;
        }
        start = end + kDirectiveSeparator.size();
    }
    if (!found && !sources.empty()) {
        if (!result.empty()) result += kDirectiveSeparator;
        result += directive;
        result += ' ';
        result += sources;
    }
    return result;
}

}  // namespace tervane::assets
