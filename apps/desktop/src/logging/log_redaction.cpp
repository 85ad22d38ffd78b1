/*
 * Copies text in one pass, replacing each absolute path with its last name: "open /home/u/x.txt:
 * denied" becomes "open x.txt: denied".
 */
#include "logging/log_redaction.hpp"

#include "tervane/core/path_rules.hpp"

namespace tervane::desktop {
namespace {

constexpr std::string_view kPathOpeners = " \t\n\r\"'`([{<=,";
constexpr std::string_view kPathEnds = " \t\n\r\"'`)]}>,;";

bool starts_path(std::string_view text, std::size_t at) {
    return text[at] == '/' && (at == 0 || kPathOpeners.find(text[at - 1]) != std::string_view::npos);
}

std::size_t path_end(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (kPathEnds.find(text[i]) != std::string_view::npos) return i;
        // A colon inside a name, as in "/a/b:c", stays part of the path.
        const bool colon_before_blank = text[i] == ':' && (i + 1 == text.size() || text[i + 1] == ' ');
        if (colon_before_blank) return i;
    }
    return text.size();
}

}  // namespace

std::string redact_paths_in_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (!starts_path(text, i)) {
            out += text[i++];
            continue;
        }
        const std::size_t end = path_end(text, i);
        out += core::path_leaf_name(text.substr(i, end - i));
        // The end lies past the opening slash, since "/" is no end character, so the loop always
        // advances.
        i = end;
    }
    return out;
}

}  // namespace tervane::desktop
