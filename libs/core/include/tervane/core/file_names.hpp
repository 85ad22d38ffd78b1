#pragma once
// Names of new items in a folder: the stem/extension split and the first free "name (n).ext".

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace tervane::core {

// The extension runs from the last "." to the end, the dot included; a name without a dot, or
// whose only dot is its first character, has none. "archive.tar.gz" gives "archive.tar" and
// ".gz"; ".env" gives ".env" and "".
std::pair<std::string, std::string> split_name_extension(std::string_view name);

// The folder joined with the name when nothing is there (links followed, so a broken link
// counts as free); else the first free "stem (n)ext" for n = 2 … 99999; else that form with
// the process id, untested. Nothing is created: the caller creates the item and reports a
// name taken in between.
std::filesystem::path unique_child_path(const std::filesystem::path& folder, std::string_view name);
// Whether a candidate counts as taken.
using ChildTaken = std::function<bool(const std::filesystem::path& candidate)>;
// The same with the name's stem and extension split by the caller ("x.tar.gz" as "x" and
// ".tar.gz"), and candidates also passed over where `also_taken` says so.
std::filesystem::path unique_child_path(const std::filesystem::path& folder, std::string_view name,
                                        const std::pair<std::string, std::string>& parts,
                                        const ChildTaken& also_taken = {});

}  // namespace tervane::core
