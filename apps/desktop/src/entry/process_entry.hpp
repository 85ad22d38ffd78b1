#pragma once
// The process decides its role from the command line before anything else happens.

#include <optional>
#include <string>
#include <vector>

namespace tervane::desktop {

struct ProcessRole {
    enum class Kind { normal, elevated_helper, shell_helper, hotkey_daemon };
    Kind kind = Kind::normal;
    std::optional<std::string> specification_path;  // elevated helper
    std::string request_path;                       // shell helper
    std::string response_path;                      // shell helper
};

// `arguments` leaves out the program path. Each switch is scanned for over the whole list
// before the next, so --elevated-helper wins over --shell-helper, and both over
// --hotkey-daemon, wherever they stand; operands are taken by position alone.
ProcessRole choose_process_role(const std::vector<std::string>& arguments);

// Runs the role and returns the process's exit code.
int run_process(const std::vector<std::string>& arguments);

// For the program's test tools, which serve the elevated and the shell helper roles as the
// program does so that the program's own runners can start them in its place: when the command
// line asks for one, the role runs and the process ends with its exit code; otherwise nothing
// happens.
void serve_helper_role_if_asked(int argc, char** argv);

}  // namespace tervane::desktop
