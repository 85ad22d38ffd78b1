/*
 * Matches typed text against constant tables and rewrites it in one left-to-right scan, using the
 * environment only for the values of variables. The public functions do not call one another and
 * keep nothing between calls, so the caller decides which step comes first. Both tables are
 * searched from the top and the first equal entry wins.
 */
#include "browsing/path_input_text.hpp"

#include <array>

#include "tervane/core/path_rules.hpp"
#include "tervane/core/percent_decoding.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

struct Alias {
    // Compared byte for byte with a lower-cased name, so an entry with a capital letter would
    // never match.
    std::string_view name;
    std::string_view word;
};

constexpr std::array<Alias, 17> kShellAliases = {{
    {"", "home"},
    {"home", "home"},
    {"profile", "home"},
    {"usersfilesfolder", "home"},
    {"desktop", "desktop"},
    {"desktopdirectory", "desktop"},
    {"documents", "documents"},
    {"personal", "documents"},
    {"mydocuments", "documents"},
    {"downloads", "downloads"},
    // The Downloads known folder's id; no other id is recognised.
    {"{374de290-123f-4565-9164-39c4925e467b}", "downloads"},
    {"thispc", "computer"},
    {"computer", "computer"},
    {"mycomputerfolder", "computer"},
    {"network", "network"},
    {"networkplaces", "network"},
    {"networkneighborhood", "network"},
}};

struct Word {
    std::string_view text;
    LocationWord word;
};

// The size has to equal the number of entries: a spare slot would hold an empty text, and empty
// input would then match it as home, the enum's zero value.
constexpr std::array<Word, 9> kLocationWords = {{
    {"home", LocationWord::home},
    {"desktop", LocationWord::standard_folder},
    {"documents", LocationWord::standard_folder},
    {"downloads", LocationWord::standard_folder},
    {"this pc", LocationWord::computer},
    {"thispc", LocationWord::computer},
    {"pc", LocationWord::computer},
    {"computer", LocationWord::computer},
    {"network", LocationWord::network},
}};

bool is_name_char(char c) { return core::is_ascii_letter(c) || core::is_ascii_digit(c) || c == '_'; }

// The name is checked against the permitted ones before its value is looked up. When either step
// answers none, expand_env_refs keeps the text as typed.
std::optional<std::string> expansion(std::string_view name, const core::Environment& environment) {
    if (!core::is_expandable_env_var(name)) return std::nullopt;
    return core::nonempty_env_var(name, environment);
}

}  // namespace

// Trailing separators are dropped before the lookup: "desktop\" matches as "desktop", and a lone
// "\" becomes the empty name, which stands for home. The answer points into the constant table, so
// it stays valid after the argument is gone.
std::optional<std::string_view> resolve_shell_alias(std::string_view lowered_name) {
    while (lowered_name.ends_with('\\')) lowered_name.remove_suffix(1);
    while (lowered_name.ends_with('/')) lowered_name.remove_suffix(1);
    for (const auto& alias : kShellAliases)
        if (alias.name == lowered_name) return alias.word;
    return std::nullopt;
}

std::optional<LocationWord> location_word(std::string_view text) {
    for (const auto& word : kLocationWords)
        if (core::equals_ascii_ignore_case(word.text, text)) return word.word;
    return std::nullopt;
}

// If x is not expandable and HOME is, "%x%HOME%" first reads the name x, copies "%" and then "x",
// and reads on at the second "%", which now opens %HOME%.
std::string expand_env_refs(std::string_view text, const core::Environment& environment) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        std::optional<std::string_view> name;
        std::size_t resume = i + 1;
        if (c == '%') {
            if (const auto close = text.find('%', i + 1); close != std::string_view::npos) {
                name = text.substr(i + 1, close - i - 1);
                resume = close + 1;
            }
        } else if (c == '$' && i + 1 < text.size() && text[i + 1] == '{') {
            if (const auto close = text.find('}', i + 2); close != std::string_view::npos) {
                name = text.substr(i + 2, close - i - 2);
                resume = close + 1;
            }
        } else if (c == '$') {
            // The name ends at the first byte that is not a letter, digit or underscore:
            // "$HOME/docs" reads HOME and resumes at the slash.
            std::size_t end = i + 1;
            while (end < text.size() && is_name_char(text[end])) ++end;
            if (end > i + 1) {
                name = text.substr(i + 1, end - i - 1);
                resume = end;
            }
        }
        if (name) {
            if (auto value = expansion(*name, environment)) {
                // The value goes straight to the output and is not scanned, so a "$" or "%" inside
                // it stays literal and expansion cannot loop.
                out += *value;
                i = resume;
                continue;
            }
        }
        // Only the sign is copied: what follows it is read again and may start a reference.
        out += c;
        ++i;
    }
    return out;
}

LocationUri parse_location_uri(std::string_view text) {
    // Text without the prefix leaves is_archive_uri false, while a bad remainder below keeps it
    // true with no string, so the caller can tell other input from a broken archive address.
    if (!text.starts_with(kArchiveUriPrefix)) return {};
    auto decoded = core::percent_decode_strict(text.substr(kArchiveUriPrefix.size()));
    if (!decoded || !core::is_valid_utf8(*decoded)) return {true, std::nullopt};
    return {true, std::move(decoded)};
}

}  // namespace tervane::desktop
