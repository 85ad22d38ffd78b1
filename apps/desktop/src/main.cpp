#include <string>
#include <vector>

#include "bridge/desktop_shell.hpp"
#include "entry/process_entry.hpp"
#include "shell/gtk_shell.hpp"

int main(int argc, char** argv) {
    tervane::desktop::install_desktop_shell_builder(tervane::desktop::shell::build_gtk_shell);
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return tervane::desktop::run_process(arguments);
}
