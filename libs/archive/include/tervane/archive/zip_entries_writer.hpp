#pragma once
// A ZIP archive of entries held in memory (reports, logs): each compressed with Deflate at the
// default level, all dated 1980-01-01 00:00:00 so that an archive tells nothing of when it was
// made, no folder entries. libzip writes a temporary file beside the archive and renames it over
// the archive's name when it is closed, so a failed write leaves no partial archive behind.

#include <filesystem>
#include <string>
#include <vector>

#include "tervane/core/expected.hpp"

namespace tervane::archive {

struct ZipMemoryEntry {
    std::string name;  // "/"-separated
    std::string data;
};

// Why the archive was not written: the system's error number when a system call failed (0 when
// the ZIP writer itself failed), and the writer's description.
struct ZipWriteFailure {
    int system_error = 0;
    std::string text;
};

core::Expected<void, ZipWriteFailure> write_zip_entries(const std::filesystem::path& archive,
                                                        const std::vector<ZipMemoryEntry>& entries);

}  // namespace tervane::archive
