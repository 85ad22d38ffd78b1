#pragma once
// The text rules of batch rename: names split into stem and extension, Unicode case modes,
// case-insensitive replacement, pattern replacement with "$" group references, the naming rules
// a new name must pass, and the keys that tell two targets apart.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tervane/core/error.hpp"
#include "tervane/core/path_rules.hpp"

namespace re2 {
class RE2;
}

namespace tervane::power {

enum class CaseMode { preserve, lower, upper, title };

std::optional<CaseMode> parse_case_mode(std::string_view word);

// At the last "."; a dot that is the first or the last character, or none, leaves no extension.
// The extension is answered without its dot.
std::pair<std::string, std::string> split_file_name(std::string_view name);

// Full Unicode mappings (ß gives SS, İ gives i and a combining dot), without locale rules.
std::string upper_full(std::string_view text);
std::string lower_full(std::string_view text);
std::string apply_case_mode(std::string_view text, CaseMode mode);

// Every non-overlapping occurrence of `find`, compared through full lower-case forms, replaced
// by `replacement`; the text between keeps its own letters. A `find` whose lower-case form
// has another length is matched exactly.
std::string replace_ignoring_case(std::string_view subject, std::string_view find, std::string_view replacement);
std::string replace_exact(std::string_view subject, std::string_view find, std::string_view replacement);

// A compiled pattern of find-and-replace, with its "$" expansion.
class RenamePattern {
public:
    // INVALID_INPUT "The regular expression is not valid." with the engine's text as detail.
    static core::Result<RenamePattern> compile(std::string_view find, bool case_sensitive);
    RenamePattern(RenamePattern&&) noexcept;
    RenamePattern& operator=(RenamePattern&&) noexcept;
    ~RenamePattern();

    // Every non-overlapping match replaced by the expanded replacement: "$name" takes the
    // longest run of letters, digits and "_" (digits only: a numbered group), "${name}" is
    // delimited, "$$" is a dollar sign; a group that is absent or did not take part inserts
    // nothing.
    std::string replace_all(std::string_view subject, std::string_view replacement) const;

private:
    explicit RenamePattern(std::unique_ptr<re2::RE2> pattern);
    std::unique_ptr<re2::RE2> pattern_;
};

// The message of the first naming rule the name breaks; none when it passes.
std::optional<std::string_view> validate_new_name(std::string_view name);

// The key two targets or sources share when they name one item: the text of core::path_key,
// which folds case in full on Windows and keeps it on the host.
std::string rename_key(std::string_view path, core::PathDialect dialect);

// The last component of a path text, or the whole text when it has none (a root, a path ending
// in ".."), and its parent text (none for a root or a bare name without folder).
std::string last_component(std::string_view path);
std::optional<std::string> parent_text(std::string_view path);
// The parent joined with the name; the name alone without a parent.
std::string join_name(const std::optional<std::string>& parent, std::string_view name);

}  // namespace tervane::power
