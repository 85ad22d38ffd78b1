#pragma once
// Whole outputs of the power tools, replaced in one step through the file-system seam: the landed
// atomic writer (core/atomic_file.hpp) does the staging and commit, this body gives it the
// seam's steps, so the test faults of the seam reach every output. A streamed output is the
// same temporary file filled chunk by chunk, for contents too large to hold in memory.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/ops/file_system.hpp"

namespace tervane::power {

// ".tervane-<name>-<ns>.tmp" beside the target ("file" for a target without a name).
std::filesystem::path temporary_output_path(const std::filesystem::path& target, std::uint64_t nanoseconds);

// Wall-clock nanoseconds since the Unix epoch; 0 before it.
std::uint64_t epoch_nanoseconds();

// The atomic writer's steps over the seam. Temporary files are created exclusively under the
// name above, flushed with the seam's data sync, and take the replaced file's permission bits.
class SeamFileWriter final : public core::FileWriter {
public:
    explicit SeamFileWriter(ops::FileSystem& file_system) : fs_(file_system) {}

    core::Result<void> create_directories(const std::filesystem::path& folder) override;
    core::Result<std::filesystem::path> write_temporary(const std::filesystem::path& target, std::string_view content,
                                                        core::Flush flush) override;
    core::Result<void> replace_file(const std::filesystem::path& from, const std::filesystem::path& to) override;
    core::Result<void> rename_without_replacing(const std::filesystem::path& from,
                                                const std::filesystem::path& to) override;
    void remove_file(const std::filesystem::path& file) noexcept override;

private:
    ops::FileSystem& fs_;
};

// Creates the target's missing parent folders, then writes the bytes atomically (flushed to
// disk). A target that is a folder fails at the rename, located at the target.
core::Result<void> write_file_atomic(ops::FileSystem& file_system, const std::filesystem::path& target,
                                     std::string_view bytes);

// A new content streamed into its temporary file; dropped without commit, the file goes.
class StreamedOutput {
public:
    // Creates the parents and the temporary file beside the target (under its own name when
    // one is given).
    static core::Result<StreamedOutput> begin(ops::FileSystem& file_system, const std::filesystem::path& target,
                                              std::optional<std::filesystem::path> temporary = std::nullopt);
    // Takes over a temporary file another program wrote beside the target, with the target's
    // permission bits; nothing is read. Dropped without commit, the file goes.
    static core::Result<StreamedOutput> adopt(ops::FileSystem& file_system, std::filesystem::path temporary,
                                              const std::filesystem::path& target);

    StreamedOutput(StreamedOutput&& other) noexcept;
    StreamedOutput& operator=(StreamedOutput&&) = delete;
    StreamedOutput(const StreamedOutput&) = delete;
    StreamedOutput& operator=(const StreamedOutput&) = delete;
    ~StreamedOutput();

    core::Result<void> write(std::span<const char> bytes);
    // Copies the whole of an open file (from its start) into the output.
    core::Result<void> copy_from(int source_fd);
    // Copies `length` bytes of an open file from the offset; fewer where the file ends sooner.
    core::Result<void> copy_range_from(int source_fd, std::uint64_t offset, std::uint64_t length);
    // Flushes, closes and renames the temporary file over the target.
    core::Result<void> commit() &&;
    // The same, but fails rather than replace an item at the target.
    core::Result<void> commit_new() &&;
    const std::filesystem::path& temporary() const { return temporary_; }
    const std::filesystem::path& target() const { return target_; }
    // The bytes in the temporary file so far.
    std::uint64_t size() const { return offset_; }

private:
    core::Result<void> finish(bool replace);
    StreamedOutput(ops::FileSystem& file_system, core::UniqueFd fd, std::filesystem::path temporary,
                   std::filesystem::path target)
        : fs_(&file_system), fd_(std::move(fd)), temporary_(std::move(temporary)), target_(std::move(target)) {}

    ops::FileSystem* fs_;
    core::UniqueFd fd_;
    std::filesystem::path temporary_;  // empty once committed or moved from
    std::filesystem::path target_;
    std::uint64_t offset_ = 0;
};

// Puts the file at `source` in place of `target` by streaming it through a temporary file.
core::Result<void> replace_with_copy(ops::FileSystem& file_system, const std::filesystem::path& source,
                                     const std::filesystem::path& target);

// A rename that never replaces (RENAME_NOREPLACE, or a link and an unlink where the file system
// refuses the flag), its error mapped and located at `location`.
core::Result<void> rename_no_replace(ops::FileSystem& file_system, const std::filesystem::path& from,
                                     const std::filesystem::path& to, const std::filesystem::path& location);

// Moves a file without replacing anything at `to`; across file systems it is copied and the
// original removed. Errors are located at `location`.
core::Result<void> move_file(ops::FileSystem& file_system, const std::filesystem::path& from,
                             const std::filesystem::path& to, const std::filesystem::path& location);

// Whether anything stands at the path (links followed; a dangling link is nothing).
bool resolves(ops::FileSystem& file_system, const std::filesystem::path& path);

}  // namespace tervane::power
