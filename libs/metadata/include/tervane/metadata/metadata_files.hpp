#pragma once
// How the metadata readers reach a file: a bounded prefix, the file's length, or the open file
// for a reader that seeks (the ZIP directory of an office package).
// Tests hand in their own body (bytes kept in memory, or a reader that counts its opens).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tervane/core/error.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::metadata {

class MetadataFiles {
public:
    virtual ~MetadataFiles() = default;
    // The first `limit` bytes (all of a shorter file), or the error the system reported.
    virtual core::Result<std::string> read_file_head(const std::string& path, std::size_t limit) const = 0;
    // The length the file system reports; nullopt when it cannot be asked.
    virtual std::optional<std::uint64_t> file_size_of(const std::string& path) const = 0;
    // The file open for reading, positioned at its start.
    virtual core::Result<core::UniqueFd> open_file(const std::string& path) const = 0;
};

// The host's. Only a regular file is read: the open never waits (a FIFO named song.mp3 would hold
// a pool thread for good) and anything else answers as a file that cannot be read.
std::shared_ptr<const MetadataFiles> host_metadata_files();

}  // namespace tervane::metadata
