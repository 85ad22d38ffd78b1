/*
 * Binds the archive command names to their handlers for the command table. The names given to an
 * adapter follow the handler's own parameter order, after the context and any services.
 */
#include "archive/archive_command_rows.hpp"

#include "archive/archive_commands.hpp"
#include "dispatch/command_adapter.hpp"

namespace tervane::desktop {

std::span<const CommandEntry> archive_command_rows() {
    // Static storage keeps the returned span valid after the function returns.
    static const CommandEntry rows[] = {
        {"list_archive_directory", CommandKind::async, adapt(list_archive_directory, "location", "password"), nullptr,
         "Archive listing"},
        {"archive_parent_location", CommandKind::sync, adapt(archive_parent_location_command, "location")},
        {"open_archive_entry", CommandKind::async, adapt(open_archive_entry, "archivePath", "entry", "password"),
         nullptr, "Archive extraction"},
        {"archive_temp_root", CommandKind::blocking, adapt(archive_temp_root)},
        {"scan_compress_paths", CommandKind::async, adapt(scan_compress_paths, "paths"), nullptr, "Compress scan"},
    };
    return rows;
}

}  // namespace tervane::desktop
