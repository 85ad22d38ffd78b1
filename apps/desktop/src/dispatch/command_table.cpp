#include "dispatch/command_table.hpp"

#include <vector>

#include "dispatch/app_info.hpp"
#include "dispatch/command_adapter.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> command_table() {
    static const std::vector<CommandEntry> table = {
        {"get_app_info", CommandKind::sync, adapt(get_app_info)},
    };
    return table;
}

}  // namespace tervane::desktop
