#pragma once
// A registered open command turned into the program and argument vector it stands for, with
// the file put in place of its placeholder. Nothing here starts anything.

#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/platform/launch_records.hpp"

namespace tervane::platform {

// Words split at white space outside double quotes (the quotes dropped, no escapes); the
// first word is the program. In every further word "%1", "%L", "%l", "%U" and "%u" become the
// file and "%%" one "%"; a word with any other "%" is left out, and so is a word left empty.
// Text that came from the file is never scanned again. INTERNAL "The registered Open With
// command is empty." at the file when there is no word.
core::Result<ProgramLaunch> expand_open_command(std::string_view command, std::string_view file);

}  // namespace tervane::platform
