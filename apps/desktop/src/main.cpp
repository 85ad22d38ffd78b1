#include <cstdlib>
#include <string>
#include <vector>

#include "bridge/desktop_shell.hpp"
#include "entry/process_entry.hpp"
#include "shell/gtk_shell.hpp"

int main(int argc, char** argv) {
    using namespace tervane::desktop;
    shell::prepare_web_process_environment();
    install_desktop_shell_builder(shell::build_gtk_shell);
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int code = run_process(arguments);
    // A helper role ends the moment its work returns: no exit handlers, flushes or teardown.
    if (choose_process_role(arguments).kind != ProcessRole::Kind::normal) std::_Exit(code);
    return code;
}
