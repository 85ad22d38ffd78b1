/*
 * Writes the items found under a list of source paths into one new archive. create_archive
 * collects the items first, counts them, then lets write_archive pick the writer for the format,
 * and reads the finished file's size last. read_chunk and map_archive_write_error tie single reads
 * and write errors to the job, so that a cancel can end a run between chunks and still be reported
 * as a cancel.
 */
#include "tervane/archive/archive_creation.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "compress_job.hpp"
#include "tervane/core/file_descriptor.hpp"

namespace tervane::archive {
namespace {

constexpr std::string_view kCancelledMessage = "The operation was cancelled.";

core::Result<void> write_archive(const std::vector<CompressItem>& items, const std::filesystem::path& destination,
                                 const CompressOptions& options, const CompressJob& job) {
    switch (options.format) {
        case CompressFormat::tar: return write_tar_archive(items, destination, false, options.level, job);
        case CompressFormat::tar_gz: return write_tar_archive(items, destination, true, options.level, job);
        case CompressFormat::zip: return write_zip_archive(items, destination, options, job);
        case CompressFormat::seven_z: return write_seven_z_archive(items, destination, options, job);
    }
    return core::fail(core::ErrorCode::Internal, "Unknown archive format.");
}

}  // namespace

// Gives at most `size` bytes, possibly fewer, and 0 at the file's end. The check runs before the
// read, so an error from it leaves the file position alone and reports no progress.
core::Result<std::size_t> read_chunk(int fd, char* into, std::size_t size, const CompressItem& item,
                                     const CompressJob& job) {
    TRY_VOID(run_check(job));
    while (true) {
        const ssize_t got = ::read(fd, into, size);
        // A signal before any data arrived is no failure: the read is repeated, without running
        // the check again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return core::fail(core::error_from_errno(errno, item.source.string()));
        if (got > 0 && job.progress) job.progress(static_cast<std::uint64_t>(got));
        return static_cast<std::size_t>(got);
    }
}

core::TervaneError map_archive_write_error(const core::IoError& error, std::string_view path) {
    // The cancel is known only by its text here, so the message is looked for anywhere in a longer
    // one.
    if (error.text.find(kCancelledMessage) != std::string::npos)
        return core::new_tervane_error(core::ErrorCode::Cancelled, kCancelledMessage);
    return core::error_from_io(error, path);
}

core::Result<CompressSummary> create_archive(const std::vector<std::filesystem::path>& sources,
                                             const std::filesystem::path& destination, const CompressOptions& options,
                                             const CompressJob& job) {
    TRY(auto selection, collect_compress_items(sources));
    CompressSummary summary;
    summary.archive_path = destination.string();
    for (const auto& item : selection.items) {
        if (item.is_folder) {
            ++summary.folders;
            continue;
        }
        ++summary.files;
        // A link counts as a file but adds no input bytes.
        if (!item.is_link) summary.input_bytes += item.size;
    }
    if (auto written = write_archive(selection.items, destination, options, job); !written) {
        // Nothing half-written stays behind.
        ::unlink(destination.c_str());
        return core::fail(std::move(written).error());
    }
    struct stat info{};
    // The archive is already written here, so a failing stat gives size 0 and not an error.
    summary.archive_bytes = ::stat(destination.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    summary.warnings = std::move(selection.warnings);
    return summary;
}

}  // namespace tervane::archive
