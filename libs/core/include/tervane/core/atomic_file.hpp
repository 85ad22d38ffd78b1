#pragma once
// Whole files: read in one piece, and replaced atomically. A new content goes to a temporary file
// of its own beside the target (created exclusively, so no two writers, in this process or
// another, ever share one), which is written and flushed first and then renamed over the target:
// a reader sees the old file or the new one, never a mix, and a failed write leaves the old file
// as it was. A target that is a symbolic link is written through to the file it names, and the
// link stays. The replaced file's permission bits carry over to its successor.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/error.hpp"

namespace tervane::core {

enum class Flush {
    // The data, and the folder entry that names it, are on disk before the write returns.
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
    // Creates a new file beside `target` under a name no other file has, writes the whole content
    // into it and answers its path. A failure leaves no file behind; errors are located at the
    // new file.
    virtual Result<std::filesystem::path> write_temporary(const std::filesystem::path& target, std::string_view content,
                                                          Flush flush) = 0;
    // Renames `from` over `to`. When `to` exists, `from` first takes its permission bits.
    // Errors are located at `to`.
    virtual Result<void> replace_file(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Renames `from` to `to` only while nothing is at `to` (decided by the rename itself, so no
    // item that appears meanwhile is replaced); ALREADY_EXISTS otherwise. Errors are located at `to`.
    virtual Result<void> rename_without_replacing(const std::filesystem::path& from,
                                                  const std::filesystem::path& to) = 0;
    // Removes a file if it is there; the outcome is ignored.
    virtual void remove_file(const std::filesystem::path& file) noexcept = 0;
};

// The real file system.
class LocalFileWriter final : public FileWriter {
public:
    Result<void> create_directories(const std::filesystem::path& folder) override;
    Result<std::filesystem::path> write_temporary(const std::filesystem::path& target, std::string_view content,
                                                  Flush flush) override;
    Result<void> replace_file(const std::filesystem::path& from, const std::filesystem::path& to) override;
    Result<void> rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void remove_file(const std::filesystem::path& file) noexcept override;
};

FileWriter& local_file_writer();

// A new content written beside its target and not yet in place, for writers that must do
// something between the two steps. Dropped without commit, it removes its temporary file.
class StagedFile {
public:
    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&&) = delete;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Renames the temporary file over the target (and, when flushed to disk, syncs the folder).
    // On failure the temporary file is removed and the target is unchanged; the error is located
    // at the target.
    Result<void> commit() &&;

private:
    friend Result<StagedFile> stage_file(const std::filesystem::path&, std::string_view, Flush, FileWriter&);
    StagedFile(FileWriter& writer, std::filesystem::path temporary, std::filesystem::path target, Flush flush)
        : writer_(&writer), temporary_(std::move(temporary)), target_(std::move(target)), flush_(flush) {}

    FileWriter* writer_;
    std::filesystem::path temporary_;  // empty once committed or moved from
    std::filesystem::path target_;     // the links followed
    Flush flush_;
};

// Writes `content` to a new temporary file beside the file `target` names (links followed; that
// file may not exist yet). Errors: a link loop or a link that cannot be read (located at
// `target`), or the failure to write the temporary file (located at it).
Result<StagedFile> stage_file(const std::filesystem::path& target, std::string_view content,
                              Flush flush = Flush::to_disk, FileWriter& writer = local_file_writer());

// stage_file, then commit. On failure the target is unchanged and no temporary file is left.
Result<void> write_file_atomically(const std::filesystem::path& target, std::string_view content,
                                   Flush flush = Flush::to_disk, FileWriter& writer = local_file_writer());

// The one lock of a file's writers in this process, kept for the life of the process. Writers
// that hold it from reading the old state to the end of their write never lose one another's
// changes, and the file ends as the last of them made it. Paths are compared after being made
// absolute and lexically normal.
std::mutex& file_write_mutex(const std::filesystem::path& file);

// Reads a whole regular file. Anything else (a folder, a FIFO, a device) is refused without being
// read, with INVALID_INPUT; other failures are the mapped I/O error located at the file.
Result<std::string> read_regular_file(const std::filesystem::path& file);

// read_regular_file of a file that must hold at most `max_bytes`: none when it holds more, found
// by its size before anything is read and by never reading past the cap (a file that grows
// while it is read is no exception). Refusals and failures as read_regular_file.
Result<std::optional<std::string>> read_regular_file_within(const std::filesystem::path& file, std::size_t max_bytes);

}  // namespace tervane::core
