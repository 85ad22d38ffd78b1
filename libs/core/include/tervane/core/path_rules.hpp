#pragma once
// The text rules of paths: the canonical form of a typed or stored path, the parsing of a typed
// folder path (file URIs, environment variables, "~"), the home folder and the standard places
// under it, parent and last name, and the comparison key that says whether two paths are the
// same or one lies inside the other.
//
// Every function on path text takes a dialect. `windows` follows the Windows text rules
// (drive letters, "\" and "/" both separators, UNC and "\\?\" prefixes, keys that ignore case);
// `posix` is this host's: "/" alone separates, "/" is the root, runs of "/" count as one, a
// trailing "/" is dropped except from the root, and keys keep case because the file system does.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"

namespace tervane::core {

enum class PathDialect { windows, posix };

inline constexpr PathDialect kHostPathDialect = PathDialect::posix;

// "\" for windows, "/" for posix.
char path_separator(PathDialect dialect = kHostPathDialect);

// "/" in both dialects, "\" as well in windows.
constexpr bool is_path_separator(char c, PathDialect dialect = kHostPathDialect) {
    return c == '/' || (dialect == PathDialect::windows && c == '\\');
}

// The error message for a path text that holds a NUL character.
inline constexpr std::string_view kPathNulMessage = "A path cannot contain NUL characters.";

// A path text as the system calls take it. A NUL ends the text a system call sees, so the call
// would work on another file than the one named: such a text fails with INVALID_INPUT
// (kPathNulMessage). Every text that becomes a file-system argument passes through here.
Result<std::filesystem::path> to_system_path(std::string_view text);

// Answers and commands carry UTF-8 text, while a name on this host may hold any bytes. A path's
// bytes become text by one reversible escape: each byte of an ill-formed UTF-8 sequence is
// written as U+FDD0 and the byte's two upper-case hexadecimal digits, and a U+FDD0 of the name
// itself as two U+FDD0. U+FDD0 is a noncharacter, reserved for such internal use, so every
// other name reads as itself, no two byte strings share a text, and the text is valid UTF-8.
inline constexpr std::string_view kPathByteEscape = "\xEF\xB7\x90";

// The bytes are their own text: valid UTF-8 without U+FDD0.
bool bytes_are_path_text(std::string_view bytes);

// The text of a path's (or a name's) bytes.
std::string path_text_from_bytes(std::string_view bytes);

// The bytes a path text names: the escape undone. A U+FDD0 that starts no escape (not followed
// by U+FDD0 or by two upper-case hexadecimal digits of a byte 80 to FF) stays as it is, so a
// typed name holding one still names that name.
std::string path_bytes_from_text(std::string_view text);

// The canonical text of a path. windows: "/" becomes "\", "\\?\C:\…" loses its prefix,
// "\\?\UNC\…" becomes "\\…", the drive letter is upper case, runs of "\" collapse, leading "\"
// after an optional "\\" are dropped, and one trailing "\" goes except from a drive root.
std::string normalize_path_text(std::string_view text, PathDialect dialect = kHostPathDialect);

// A folder path the user typed: trimmed, a file URI decoded, %NAME% references expanded, "~"
// replaced by the home folder, then normalised. Fails with INVALID_INPUT ("Enter a folder
// path.", NUL characters, a file URI that is not UTF-8) or NOT_FOUND when "~" is used and the
// home folder is unknown. Nothing is checked against the file system.
Result<std::string> parse_folder_path_input(std::string_view text,
                                            const Environment& environment = process_environment(),
                                            PathDialect dialect = kHostPathDialect);

// The 15 variable names that the address bar may expand (compared ignoring ASCII case).
bool is_expandable_env_var(std::string_view name);

// The variable's value when it is set, valid UTF-8 and not empty.
std::optional<std::string> nonempty_env_var(std::string_view name,
                                            const Environment& environment = process_environment());

// windows: USERPROFILE, else HOMEDRIVE and HOMEPATH together; posix: HOME. No further fallback.
std::optional<std::string> home_folder(const Environment& environment = process_environment(),
                                       PathDialect dialect = kHostPathDialect);

struct StandardLocation {
    std::string id;
    std::string label;
    std::string path;  // empty when unknown

    bool operator==(const StandardLocation&) const = default;
};

// Home, Desktop, Documents, Downloads, Pictures, Music and Videos under the home folder (the
// sub-folder name alone when the home folder is unknown).
std::vector<StandardLocation> standard_locations(const Environment& environment = process_environment(),
                                                 PathDialect dialect = kHostPathDialect);

// The normalised path without its last component; none for a root, a bare drive, a share
// root or a single relative name.
std::optional<std::string> parent_path_text(std::string_view text, PathDialect dialect = kHostPathDialect);

// The last name of the normalised path, for titles; a root is answered as it is.
std::string path_leaf_name(std::string_view text, PathDialect dialect = kHostPathDialect);

// The text of path_key (path_key.hpp), for callers that keep keys as text: never trimmed;
// windows writes "\" and folds case in full, posix keeps case.
std::string path_compare_key(std::string_view text, PathDialect dialect = kHostPathDialect);

// key_within over the two paths' keys; an empty root contains nothing.
bool path_is_within(std::string_view path, std::string_view root, PathDialect dialect = kHostPathDialect);

// "home" in any ASCII case gives the home folder (empty when unknown); other texts are unchanged.
std::string resolve_home_alias(std::string_view text, const Environment& environment = process_environment(),
                               PathDialect dialect = kHostPathDialect);

// The first entry whose home alias resolves to a non-empty text, resolved.
std::optional<std::string> first_resolved_path(std::span<const std::string> entries,
                                               const Environment& environment = process_environment(),
                                               PathDialect dialect = kHostPathDialect);

// As first_resolved_path, skipping entries that do not name an existing folder (links followed).
std::optional<std::string> first_existing_resolved_path(std::span<const std::string> entries,
                                                        const Environment& environment = process_environment(),
                                                        PathDialect dialect = kHostPathDialect);

// The full paths of the folder's regular files (links followed) in the order the system lists
// them; entries that cannot be read are skipped. Fails only when the folder cannot be opened.
Result<std::vector<std::filesystem::path>> list_dir_filtered(const std::filesystem::path& folder);

}  // namespace tervane::core
