#pragma once
// Whole files: read in one piece, and replaced atomically. A new content goes to a temporary
// sibling that is written (and flushed) first and then renamed over the target, so a reader sees
// the old file or the new one, never a mix, and a failed write leaves the old file as it was.
// The replaced file's permission bits carry over to its successor.

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "tervane/core/error.hpp"

namespace tervane::core {

// The target's full path with ".tmp" appended to its file name ("settings.json.tmp").
std::filesystem::path tmp_sibling_path(const std::filesystem::path& target);

enum class Flush {
    // The data is on disk before the write returns.
    to_disk,
    // The data may still sit in the page cache.
    none,
};

// The file operations of a whole-file write, behind an interface so that tests can make one
// step fail: tests run as root, where permission bits refuse nothing.
class FileWriter {
public:
    virtual ~FileWriter() = default;
    // Creates the folder with its missing parents. Errors are located at the folder.
    virtual Result<void> create_directories(const std::filesystem::path& folder) = 0;
    // Creates the file or empties it, then writes the whole content. Errors are located at the file.
    virtual Result<void> write_file(const std::filesystem::path& file, std::string_view content, Flush flush) = 0;
    // Copies the bytes of a regular file; the copy is created or emptied. Errors are located at
    // the file that failed.
    virtual Result<void> copy_file(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Renames `from` over `to`. When `to` exists, `from` first takes its permission bits.
    // Errors are located at `to`.
    virtual Result<void> replace_file(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Renames `from` to `to` only while nothing is at `to` (decided by the rename itself, so no
    // item that appears meanwhile is replaced); ALREADY_EXISTS otherwise. Errors are located at `to`.
    virtual Result<void> rename_without_replacing(const std::filesystem::path& from,
                                                  const std::filesystem::path& to) = 0;
    // Removes a file if it is there; the outcome is ignored (a leftover temporary file is
    // overwritten by the next write).
    virtual void remove_file(const std::filesystem::path& file) noexcept = 0;
};

// The real file system.
class LocalFileWriter final : public FileWriter {
public:
    Result<void> create_directories(const std::filesystem::path& folder) override;
    Result<void> write_file(const std::filesystem::path& file, std::string_view content, Flush flush) override;
    Result<void> copy_file(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Result<void> replace_file(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Result<void> rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void remove_file(const std::filesystem::path& file) noexcept override;
};

FileWriter& local_file_writer();

// Writes `content` to tmp_sibling_path(target), then renames it over `target`. On failure the
// temporary file is removed and the target is unchanged; the error is located at the temporary
// file when writing it failed and at the target when the rename failed.
Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view content,
                                   Flush flush = Flush::to_disk, FileWriter& writer = local_file_writer());

// The one lock of a file's writers, kept for the life of the process. Writers of the same file
// that hold it never share a temporary file, and the file ends as the last write made it.
// Paths are compared after being made absolute and lexically normal.
std::mutex& file_write_mutex(const std::filesystem::path& file);

// Reads a whole regular file. Anything else (a folder, a FIFO, a device) is refused without being
// read, with INVALID_INPUT; other failures are the mapped I/O error located at the file.
Result<std::string> read_regular_file(const std::filesystem::path& file);

}  // namespace tervane::core
