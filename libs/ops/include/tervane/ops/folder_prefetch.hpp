#pragma once
// The generic read-ahead serving the engine's walks over its file-system seam.

#include "tervane/core/folder_prefetch.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::ops {

// The plain listings of read_folder, read ahead.
using FolderEntries = FsResult<std::vector<FolderEntry>>;
inline core::FolderPrefetch<FolderEntries>::Reader folder_reader(FileSystem& file_system) {
    return [&file_system](const std::filesystem::path& folder) { return file_system.read_folder(folder); };
}

}  // namespace tervane::ops
