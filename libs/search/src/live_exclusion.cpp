#include <algorithm>
#include <optional>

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

bool is_excluded(std::string_view path, std::string_view name, const std::vector<std::string>& patterns) {
    std::optional<std::string> full, lowered;  // made for the first path pattern
    for (const auto& raw : patterns) {
        const std::string_view p = core::trim_blanks(raw);
        if (p.empty()) continue;
        const std::string q = slashed(p);
        if (q.find('/') == std::string::npos) {
            if (wildcard_match(p, name)) return true;
            continue;
        }
        if (!full) {
            full = slashed(path);
            lowered = core::ascii_lower(*full);
        }
        if (wildcard_match(q, *full)) return true;
        std::string_view r = q;
        while (!r.empty() && r.back() == '/') r.remove_suffix(1);
        if (r.find_first_of("*?") != std::string_view::npos) continue;
        const std::string folder = core::ascii_lower(r);
        if (*lowered == folder ||
            (lowered->starts_with(folder) && lowered->size() > folder.size() && (*lowered)[folder.size()] == '/'))
            return true;
    }
    return false;
}

}  // namespace tervane::search
