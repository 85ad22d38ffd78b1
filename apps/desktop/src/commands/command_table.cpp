#include "commands/command_table.hpp"

#include <vector>

#include "commands/installed_subsystems.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> command_table() {
    // One span per subsystem, each beside its handlers; a new command is a row in its own.
    static const std::vector<CommandEntry> table = [] {
        std::vector<CommandEntry> all;
        for (const Subsystem& subsystem : installed_subsystems()) {
            const auto rows = subsystem.rows();
            all.insert(all.end(), rows.begin(), rows.end());
        }
        return all;
    }();
    return table;
}

}  // namespace tervane::desktop
