#include "entry/process_entry.hpp"

#include <algorithm>
#include <cstdlib>

#include "entry/helper_roles.hpp"
#include "hotkey/autostart_entry.hpp"
#include "startup/run_app.hpp"

namespace tervane::desktop {
namespace {

// The index of the first argument equal to the switch, or nullopt.
std::optional<std::size_t> find_switch(const std::vector<std::string>& arguments, std::string_view name) {
    auto it = std::find(arguments.begin(), arguments.end(), name);
    if (it == arguments.end()) return std::nullopt;
    return static_cast<std::size_t>(it - arguments.begin());
}

std::optional<std::string> operand(const std::vector<std::string>& arguments, std::size_t index) {
    if (index < arguments.size()) return arguments[index];
    return std::nullopt;
}

}  // namespace

ProcessRole choose_process_role(const std::vector<std::string>& arguments) {
    ProcessRole role;
    if (auto at = find_switch(arguments, "--elevated-helper")) {
        role.kind = ProcessRole::Kind::elevated_helper;
        role.specification_path = operand(arguments, *at + 1);
    } else if (auto shell_at = find_switch(arguments, "--shell-helper")) {
        role.kind = ProcessRole::Kind::shell_helper;
        role.request_path = operand(arguments, *shell_at + 1).value_or("");
        role.response_path = operand(arguments, *shell_at + 2).value_or("");
    } else if (find_switch(arguments, kHotkeyDaemonSwitch)) {
        role.kind = ProcessRole::Kind::hotkey_daemon;
    }
    return role;
}

int run_process(const std::vector<std::string>& arguments) {
    const ProcessRole role = choose_process_role(arguments);
    switch (role.kind) {
        case ProcessRole::Kind::elevated_helper: return run_elevated_helper(role.specification_path);
        case ProcessRole::Kind::shell_helper: return serve_shell_helper(role.request_path, role.response_path);
        case ProcessRole::Kind::hotkey_daemon: return run_hotkey_daemon();
        case ProcessRole::Kind::normal: break;
    }
    return run_app(arguments);
}

void serve_helper_role_if_asked(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const ProcessRole role = choose_process_role(arguments);
    // As in the program: the role ends the process the moment it returns.
    if (role.kind == ProcessRole::Kind::elevated_helper) std::_Exit(run_elevated_helper(role.specification_path));
    if (role.kind == ProcessRole::Kind::shell_helper)
        std::_Exit(serve_shell_helper(role.request_path, role.response_path));
}

}  // namespace tervane::desktop
