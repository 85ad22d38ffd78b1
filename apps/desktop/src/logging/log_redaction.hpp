#pragma once
// With advanced.redactPaths on, no user or folder names above a file's own name reach the log:
// path fields keep their last name, and so do the absolute paths inside other values (error
// texts and their locations, the reasons of a recovery).

#include <string>
#include <string_view>

namespace tervane::desktop {

// Each absolute path in the text, from a "/" that begins a word or a quoted or bracketed part to
// the next blank, quote, bracket, "," or ";" (or ":" before a blank, as in "<path>: <why>"),
// cut to its last name. The rest of the text is kept as it is.
std::string redact_paths_in_text(std::string_view text);

}  // namespace tervane::desktop
