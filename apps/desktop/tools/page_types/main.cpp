// Build tool: writes the TypeScript types of the records the page reads.
// Usage: tervane_page_types_generator <output.ts>

#include <cstdio>
#include <fstream>

#include "operations/crash_recovery.hpp"
#include "settings/app_info.hpp"
#include "page_types/page_types.hpp"
#include "settings/settings_record.hpp"
#include "shell_integration/link_commands.hpp"
#include "tervane/ops/operation_records.hpp"
#include "tervane/ops/trash_item.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.ts>\n", argv[0]);
        return 2;
    }
    tervane::page_types::TypeScriptTypes types;
    types.add<tervane::desktop::AppInfo>();
    types.add<tervane::desktop::Settings>();
    types.add<tervane::ops::OperationJob>();
    types.add<tervane::ops::OperationRequest>();
    types.add<tervane::ops::ConflictResolution>();
    types.add<tervane::ops::ErrorResolution>();
    types.add<tervane::ops::OperationHistory>();
    types.add<tervane::ops::TrashItem>();
    types.add<tervane::desktop::OperationRecovery>();
    types.add<tervane::core::LinkInfo>();
    types.add<tervane::desktop::CreateLinkRequest>();
    types.add<tervane::desktop::LinkTargetEntry>();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << types.module_text();
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
