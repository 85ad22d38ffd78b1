#pragma once
// The reference programs some tests compare their answers with (exiftool, ffmpeg and ffprobe,
// pdfinfo), installed by scripts/setup.

#include <string>
#include <vector>

namespace tervane::metadata::testing {

// The program's path under /usr/bin or /usr/local/bin; empty when it is not installed.
std::string installed_program(const std::string& name);

// Runs the arguments (the first a program path) and answers their standard output; throws with
// the standard error when the run fails.
std::string run_oracle(const std::vector<std::string>& arguments);

}  // namespace tervane::metadata::testing
