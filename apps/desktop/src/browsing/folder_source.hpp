#pragma once
// How the browsing commands read folders: the metadata of one path and the entries of one
// folder, behind an interface so tests can gate, fail or cancel an enumeration at any entry
// (tests run as root, so permission faults only exist through this seam).

#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "tervane/core/expected.hpp"
#include "tervane/core/io_error.hpp"

namespace tervane::desktop {

enum class FsEntryType : std::uint8_t { file, folder, symlink, other };

// What one stat of an item gives.
struct FsMetadata {
    FsEntryType type = FsEntryType::file;
    std::uint64_t size = 0;
    std::timespec modified{};
    std::optional<std::timespec> created;  // absent where the file system keeps no birth time
    bool read_only = false;                // no write permission for anyone
};

// One entry of a folder, its link itself described (never its target).
struct FsEntry {
    std::string name;  // the name's bytes as the file system holds them
    FsMetadata metadata;
};

template <class T>
using FsResult = core::Expected<T, core::IoError>;

class FolderEnumeration {
public:
    virtual ~FolderEnumeration() = default;
    // The next entry, an entry that could not be read, or nothing at the end. "." and ".."
    // are never given.
    virtual std::optional<FsResult<FsEntry>> next() = 0;
};

class FolderSource {
public:
    virtual ~FolderSource() = default;
    virtual FsResult<FsMetadata> metadata(const std::string& path, bool follow_links) = 0;
    virtual FsResult<std::unique_ptr<FolderEnumeration>> open(const std::string& path) = 0;
};

// This host's file system: opendir/readdir, with one statx per entry (links not followed).
FolderSource& host_folder_source();

}  // namespace tervane::desktop
