#pragma once
// What every archive writer shares: the job's check, reading a source in chunks with progress,
// and the mapping of writer failures.

#include <cstddef>
#include <string_view>

#include "tervane/archive/archive_creation.hpp"
#include "tervane/core/io_error.hpp"

namespace tervane::archive {

inline constexpr std::size_t kCompressChunkSize = 128 * 1024;

inline core::Result<void> run_check(const CompressJob& job) { return job.check ? job.check() : core::Result<void>{}; }

// Checks the job, then reads up to `size` bytes (0 at the end) and reports them as progress.
core::Result<std::size_t> read_chunk(int fd, char* into, std::size_t size, const CompressItem& item,
                                     const CompressJob& job);

core::Result<void> write_zip_archive(const std::vector<CompressItem>& items, const std::filesystem::path& destination,
                                     const CompressOptions& options, const CompressJob& job);

core::Result<void> write_seven_z_archive(const std::vector<CompressItem>& items,
                                         const std::filesystem::path& destination, const CompressOptions& options,
                                         const CompressJob& job);

// A cancel that a writer wrapped in its own text is still a cancel; anything else is the I/O
// error located at `path`.
core::TervaneError map_archive_write_error(const core::IoError& error, std::string_view path);

}  // namespace tervane::archive
