#pragma once
// A selection turned into one new archive: collected first (so the archive reflects the
// selection as it was then, sizes included), then written item by item with the job's pause and
// cancel checked before every item and chunk. Any failure deletes the destination.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tervane/archive/compress_selection.hpp"
#include "tervane/core/error.hpp"

namespace tervane::archive {

struct CompressOptions {
    std::optional<std::string> password{};  // counts only when not empty; never logged or returned
    CompressFormat format = CompressFormat::zip;
    CompressionLevel level = CompressionLevel::normal;
};

struct CompressSummary {
    std::string archive_path;
    std::vector<std::string> warnings;
    std::uint64_t files = 0;  // links included
    std::uint64_t folders = 0;
    std::uint64_t input_bytes = 0;
    std::uint64_t archive_bytes = 0;
};

// The byte count of each chunk read from a source.
using CompressProgress = std::function<void(std::uint64_t)>;
// The job's pause and cancel: holds while paused, an error (CANCELLED) ends the archive.
using CompressCheck = std::function<core::Result<void>()>;

struct CompressJob {
    CompressProgress progress{};
    CompressCheck check{};
};

core::Result<CompressSummary> create_archive(const std::vector<std::filesystem::path>& sources,
                                             const std::filesystem::path& destination, const CompressOptions& options,
                                             const CompressJob& job);

// The TAR and TAR.GZ writer: GNU headers, exactly each item's recorded size copied.
core::Result<void> write_tar_archive(const std::vector<CompressItem>& items, const std::filesystem::path& destination,
                                     bool gzip, CompressionLevel level, const CompressJob& job);

}  // namespace tervane::archive
