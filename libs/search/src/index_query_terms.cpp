#include <algorithm>

#include "tervane/core/unicode_text.hpp"
#include "tervane/search/fold_text.hpp"
#include "tervane/search/index_query.hpp"

namespace tervane::search {
namespace {

// Characters on each side of the first hit that a snippet shows.
constexpr std::size_t kSnippetBefore = 60;
constexpr std::size_t kSnippetAfter = 120;
constexpr std::string_view kEllipsis = "\u2026";

void fts_terms(const QueryNode& node, std::vector<std::string>& out) {
    switch (node.kind) {
        case QueryKind::term:
        case QueryKind::phrase:
        case QueryKind::content: out.push_back(node.text); break;
        case QueryKind::all_of:
            for (const auto& child : node.children) fts_terms(child, out);
            break;
        default: break;
    }
}

void highlight_terms(const QueryNode& node, std::vector<std::string>& out) {
    switch (node.kind) {
        case QueryKind::term:
        case QueryKind::phrase:
        case QueryKind::name:
            if (!core::trim_blanks(node.text).empty()) out.push_back(node.text);
            break;
        case QueryKind::content: out.push_back(node.text); break;
        case QueryKind::all_of:
        case QueryKind::any_of:
            for (const auto& child : node.children) highlight_terms(child, out);
            break;
        default: break;
    }
}

}  // namespace

std::vector<std::string> collect_fts_terms(const QueryNode& node) {
    std::vector<std::string> out;
    fts_terms(node, out);
    return out;
}

std::vector<std::string> collect_highlight_terms(const QueryNode& node) {
    std::vector<std::string> out;
    highlight_terms(node, out);
    return out;
}

std::optional<std::string> build_snippet(std::string_view text, const std::vector<std::string>& terms) {
    if (core::trim_blanks(text).empty()) return std::nullopt;
    const std::string folded = fold_text(text);
    std::optional<std::size_t> idx;
    for (const auto& term : terms) {
        const std::string needle = fold_text(term);
        if (needle.empty()) continue;
        if (const auto at = folded.find(needle); at != std::string::npos) {
            idx = core::code_point_count(std::string_view(folded).substr(0, at));
            break;
        }
    }
    if (!idx) return std::nullopt;
    const std::u32string chars = core::code_points(text);
    const std::size_t n = chars.size();
    const std::size_t at = n == 0 ? 0 : std::min(*idx, n - 1);
    const std::size_t start = at >= kSnippetBefore ? at - kSnippetBefore : 0;
    const std::size_t end = std::min(n, at + kSnippetAfter);
    std::string window;
    for (std::size_t i = start; i < end; ++i) {
        const char32_t c = chars[i];
        core::append_utf8(window, c == '\n' || c == '\r' || c == '\t' ? U' ' : c);
    }
    std::string trimmed(core::trim_blanks(window));
    if (at > kSnippetBefore) return std::string(kEllipsis) + trimmed;
    if (at + kSnippetAfter < n) return trimmed + std::string(kEllipsis);
    return trimmed;
}

bool key_within(std::string_view key, std::string_view root) {
    if (key == root) return true;
    if (!key.starts_with(root)) return false;
    return root.ends_with('/') || key[root.size()] == '/';
}

KeysBelow keys_below(std::string_view key) {
    KeysBelow out{key.ends_with('/') ? std::string(key) : std::string(key) + "/", {}};
    out.high = out.low;
    out.high.back() = static_cast<char>(out.high.back() + 1);
    return out;
}

}  // namespace tervane::search
