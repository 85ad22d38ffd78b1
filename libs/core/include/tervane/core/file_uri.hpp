#pragma once
// file:// addresses in both directions. In the windows dialect "file:///C:/x" is the drive path
// C:\x; in the posix dialect the decoded path keeps its slashes ("file:///home/u/a%20b" is
// /home/u/a b).

#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/path_rules.hpp"

namespace tervane::core {

// The strict decoder for link targets: exactly "file://", no host but localhost, every "%"
// a valid escape, a non-empty result without NUL (and UTF-8 in the windows dialect); otherwise
// none.
std::optional<std::string> file_uri_to_path(std::string_view uri, PathDialect dialect = kHostPathDialect);

// The tolerant decoder for Library folders: "file://" in any case and no host at all; stray
// "%" stay and invalid UTF-8 becomes U+FFFD.
std::optional<std::string> decode_file_uri(std::string_view uri, PathDialect dialect = kHostPathDialect);

// "file://" followed by the path with "/" separators, every byte outside letters, digits,
// "/", "-", ".", ":", "_" and "~" written as an upper-case %XX escape.
std::string path_to_file_uri(std::string_view path, PathDialect dialect = kHostPathDialect);

}  // namespace tervane::core
