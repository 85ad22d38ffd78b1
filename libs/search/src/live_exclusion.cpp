#include <algorithm>

#include "tervane/core/unicode_text.hpp"
#include "tervane/search/live_search.hpp"

namespace tervane::search {
namespace {

std::string slashed(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// The lower-cased code points of the text. Full lower-casing changes no ASCII character but
// A-Z, so the common all-ASCII name skips the case mapping, which a scan asks for per entry and
// per pattern.
std::u32string lowered_code_points(std::string_view text) {
    if (std::ranges::any_of(text, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return core::code_points(core::to_lower_full(text));
    std::u32string out(text.size(), U'\0');
    std::ranges::transform(text, out.begin(),
                           [](char c) { return static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return out;
}

}  // namespace

bool wildcard_match(std::string_view pattern_text, std::string_view subject) {
    const std::u32string pattern = lowered_code_points(pattern_text);
    const std::u32string text = lowered_code_points(subject);
    // After a '*', `star` is where it stands in the pattern and `resume` the text it last resumed at.
    constexpr std::size_t kNone = std::u32string::npos;
    std::size_t p = 0, t = 0, star = kNone, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == U'?' || (pattern[p] != U'*' && pattern[p] == text[t]))) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            resume = t;
        } else if (star != kNone) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

bool is_excluded(std::string_view path, std::string_view name, const std::vector<std::string>& patterns) {
    const std::string full = slashed(path);
    for (const auto& raw : patterns) {
        const std::string_view p = core::trim_blanks(raw);
        if (p.empty()) continue;
        const std::string q = slashed(p);
        if (q.find('/') == std::string::npos) {
            if (wildcard_match(p, name)) return true;
            continue;
        }
        if (wildcard_match(q, full)) return true;
        std::string_view r = q;
        while (!r.empty() && r.back() == '/') r.remove_suffix(1);
        if (r.find_first_of("*?") != std::string_view::npos) continue;
        const std::string folder = core::ascii_lower(r);
        const std::string lowered = core::ascii_lower(full);
        if (lowered == folder ||
            (lowered.starts_with(folder) && lowered.size() > folder.size() && lowered[folder.size()] == '/'))
            return true;
    }
    return false;
}

}  // namespace tervane::search
