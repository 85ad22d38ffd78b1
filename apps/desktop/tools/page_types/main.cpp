// Build tool: writes the TypeScript types of the records the page reads, and the commands it may
// call with their arguments and results.
// Usage: tervane_page_types_generator <records.ts> <commands.ts>

#include <cstdio>
#include <fstream>

#include <string>
#include <vector>

#include "commands/command_table.hpp"
#include "operations/crash_recovery.hpp"
#include "page_types/page_types.hpp"
#include "settings/app_info.hpp"
#include "settings/settings_record.hpp"
#include "shell_integration/link_commands.hpp"
#include "tervane/ops/operation_records.hpp"
#include "tervane/ops/trash_item.hpp"
#include "tervane/transfer/events.hpp"

namespace {

bool write_file(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) std::fprintf(stderr, "cannot write %s\n", path);
    return static_cast<bool>(out);
}

tervane::page_types::CommandShape shape_of(const tervane::desktop::CommandEntry& entry) {
    const auto& signature = entry.handler.signature();
    tervane::page_types::CommandShape shape{
        .name = entry.name, .declared = signature.declared, .arguments = {}, .result = signature.result};
    for (const auto& argument : signature.arguments)
        shape.arguments.push_back({std::string(argument.key), argument.type, argument.optional});
    return shape;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <records.ts> <commands.ts>\n", argv[0]);
        return 2;
    }
    tervane::page_types::TypeScriptTypes types;
    types.add<tervane::desktop::AppInfo>();
    types.add<tervane::desktop::Settings>();
    types.add<tervane::ops::OperationJob>();
    // Reaches the page only inside the update event, which no command answers with.
    types.add<tervane::ops::OperationJobChange>();
    types.add<tervane::ops::OperationRequest>();
    types.add<tervane::ops::ConflictResolution>();
    types.add<tervane::ops::ErrorResolution>();
    types.add<tervane::ops::OperationHistory>();
    types.add<tervane::ops::TrashItem>();
    types.add<tervane::desktop::OperationRecovery>();
    types.add<tervane::core::LinkInfo>();
    types.add<tervane::desktop::CreateLinkRequest>();
    types.add<tervane::desktop::LinkTargetEntry>();
    // Reaches the page only inside the nearby event, which no command answers with.
    types.add<tervane::transfer::IncomingOffer>();
    std::vector<tervane::page_types::CommandShape> commands;
    for (const auto& entry : tervane::desktop::command_table()) commands.push_back(shape_of(entry));
    try {
        // Written first: walking the commands adds the records they reach.
        const std::string commands_text = tervane::page_types::commands_module(std::move(commands), types);
        const bool written = write_file(argv[1], types.module_text()) && write_file(argv[2], commands_text);
        return written ? 0 : 1;
    } catch (const tervane::page_types::RecordNameClash& clash) {
        std::fprintf(stderr, "%s\n", clash.what());
        return 1;
    }
}
