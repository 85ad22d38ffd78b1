#include <algorithm>
#include <string>

#include "tervane/core/unicode_text.hpp"
#include "tervane/search/live_search.hpp"

namespace tervane::search {
namespace {

std::string slashed(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool is_ascii(std::string_view text) {
    return std::ranges::none_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

char ascii_lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Both sequences already lowered as the match compares them.
template <class Pattern, class Text, class Lower>
bool match_lowered(const Pattern& pattern, const Text& text, Lower lower) {
    using Char = typename Pattern::value_type;
    // After a '*', `star` is where it stands in the pattern and `resume` the text it last resumed at.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t p = 0, t = 0, star = kNone, resume = 0;
    while (t < text.size()) {
        const Char c = lower(text[t]);
        if (p < pattern.size() && (pattern[p] == Char('?') || (pattern[p] != Char('*') && lower(pattern[p]) == c))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == Char('*')) {
            star = p++;
            resume = t;
        } else if (star != kNone) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == Char('*')) ++p;
    return p == pattern.size();
}

}  // namespace

bool wildcard_match(std::string_view pattern, std::string_view text) {
    // Full lower-casing changes no ASCII character but A-Z, so the common all-ASCII case, which a
    // scan asks for per entry and per pattern, compares bytes lowered as it goes.
    if (is_ascii(pattern) && is_ascii(text)) return match_lowered(pattern, text, ascii_lowered);
    return match_lowered(core::code_points(core::to_lower_full(pattern)), core::code_points(core::to_lower_full(text)),
                         [](char32_t c) { return c; });
}

namespace {

bool ascii_iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return ascii_lowered(x) == ascii_lowered(y); });
}

}  // namespace

ExclusionPatterns::ExclusionPatterns(const std::vector<std::string>& patterns) {
    for (const auto& raw : patterns) {
        const std::string_view trimmed = core::trim_blanks(raw);
        if (trimmed.empty()) continue;
        Pattern pattern;
        pattern.text = slashed(trimmed);
        pattern.is_path = pattern.text.find('/') != std::string::npos;
        pattern.has_wildcard = pattern.text.find_first_of("*?") != std::string::npos;
        pattern.is_ascii = is_ascii(pattern.text);
        std::string_view folder = pattern.text;
        while (!folder.empty() && folder.back() == '/') folder.remove_suffix(1);
        pattern.folder = std::string(folder);
        patterns_.push_back(std::move(pattern));
    }
}

// A pattern without wildcards matches as a whole when the texts are equal, case folded: for
// ASCII texts that is a byte comparison, with no text lowered or copied per entry.
bool ExclusionPatterns::excludes(std::string_view path, std::string_view name) const {
    if (patterns_.empty()) return false;
    std::string slashed_path;
    std::string_view full = path;
    if (path.find('\\') != std::string_view::npos) full = slashed_path = slashed(path);
    const bool name_ascii = is_ascii(name), full_ascii = is_ascii(full);
    const auto plain_match = [](const Pattern& pattern, std::string_view text, bool text_ascii) {
        if (pattern.has_wildcard || !pattern.is_ascii || !text_ascii) return wildcard_match(pattern.text, text);
        return ascii_iequals(pattern.text, text);
    };
    for (const auto& pattern : patterns_) {
        if (!pattern.is_path) {
            if (plain_match(pattern, name, name_ascii)) return true;
            continue;
        }
        if (plain_match(pattern, full, full_ascii)) return true;
        if (pattern.has_wildcard) continue;
        // A folder excludes itself and everything below it.
        const std::string_view folder = pattern.folder;
        if (full.size() >= folder.size() && ascii_iequals(full.substr(0, folder.size()), folder) &&
            (full.size() == folder.size() || full[folder.size()] == '/'))
            return true;
    }
    return false;
}

bool is_excluded(std::string_view path, std::string_view name, const std::vector<std::string>& patterns) {
    return ExclusionPatterns(patterns).excludes(path, name);
}

}  // namespace tervane::search
