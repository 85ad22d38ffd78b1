#pragma once
// One entry of an archive turned into bytes: every format streamed through one copy loop in
// 128 KiB chunks into any sink, with the caller's progress and its pause/cancel check. The count
// of real output is held to the entry's row, so a size the archive understates never lets more
// bytes out than its index promised.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/archive/archive_index.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/expected.hpp"
#include "tervane/core/io_error.hpp"

namespace tervane::archive {

inline constexpr std::size_t kCopyChunkSize = 128 * 1024;

// Where extracted bytes go. Each call either takes everything or fails.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual core::Expected<void, core::IoError> write_all(std::string_view bytes) = 0;
    virtual core::Expected<void, core::IoError> flush() = 0;
};

// Where they come from: 0 bytes is the end. Errors are already mapped for the user.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual core::Result<std::size_t> read(char* into, std::size_t size) = 0;
    // At most scratch.size() bytes, empty at the end: where the source already holds them in
    // memory, those (valid until its next call) rather than a copy in `scratch`.
    virtual core::Result<std::string_view> read_view(std::span<char> scratch) {
        TRY(const std::size_t got, read(scratch.data(), scratch.size()));
        return std::string_view(scratch.data(), got);
    }
};

// The byte count of each chunk just written, not a running total.
using ExtractProgress = std::function<void(std::uint64_t)>;
// Nothing to go on; an error ends the extraction unchanged (it may also hold a paused job).
using ExtractCheck = std::function<core::Result<void>()>;

// An in-memory sink that takes a write only whole, and refuses one that would pass its limit.
class BoundedWriter final : public ByteSink {
public:
    explicit BoundedWriter(std::uint64_t limit) : limit_(limit) {}
    core::Expected<void, core::IoError> write_all(std::string_view bytes) override;
    core::Expected<void, core::IoError> flush() override { return {}; }
    const std::string& bytes() const { return buffer_; }

private:
    std::uint64_t limit_;
    std::string buffer_;
};

// A sink over an open file descriptor it does not own.
class FdSink final : public ByteSink {
public:
    explicit FdSink(int fd) : fd_(fd) {}
    core::Expected<void, core::IoError> write_all(std::string_view bytes) override;
    core::Expected<void, core::IoError> flush() override { return {}; }

private:
    int fd_;
};

core::Result<std::uint64_t> copy_with_progress(ByteSource& source, ByteSink& sink, const ExtractProgress& progress,
                                               const ExtractCheck& check);

// ARCHIVE_ENCRYPTED "'<entry>' is encrypted. Enter a password to continue." (password-required).
core::TervaneError password_required_error(std::string_view entry_path);
// ARCHIVE_CORRUPT "The archive entry '<entry>' is damaged.", the reader's text as detail.
core::TervaneError damaged_entry_error(std::string_view entry_path, std::string_view detail,
                                       const std::filesystem::path& archive_path);
// ARCHIVE_ENCRYPTED "The archive password is incorrect." (wrong-password).
core::TervaneError wrong_password_error();

// Kept by a caller that extracts many entries of one archive in turn (an extract job): the archive
// stays open between entries, and a TAR is read on from the entry before when the next lies
// ahead, so a whole archive costs one pass and not one pass per entry.
class EntryCursor {
public:
    struct State;
    EntryCursor();
    EntryCursor(const EntryCursor&) = delete;
    EntryCursor& operator=(const EntryCursor&) = delete;
    ~EntryCursor();
    State& state() { return *state_; }
    // The rows of `index` the caller extracts next, in that order: a ZIP's small unencrypted ones
    // are decoded ahead on worker threads while the caller writes. The index outlives the reads.
    void read_ahead(const ArchiveIndex& index, const std::vector<const ArchiveIndexEntry*>& rows);

private:
    std::unique_ptr<State> state_;
};

struct ExtractRequest {
    std::string_view entry_path;  // any form normalized_inner_path accepts
    std::optional<std::string> password{};
    ByteSink& sink;
    ExtractProgress progress{};
    ExtractCheck check{};
    // Where 7-Zip is looked for (RAR).
    const core::Environment& environment = core::process_environment();
    EntryCursor* cursor = nullptr;
    // The row itself, when the caller holds one: a later entry of a path the archive repeats.
    const ArchiveIndexEntry* row = nullptr;
};

// The bytes written (0 for a folder, which writes nothing and calls nothing). Never more than the
// entry's row declares: more is ARCHIVE_CORRUPT (for GZ, whose size is only modulo 2^32, the
// index's size and ratio limits hold the real count instead).
core::Result<std::uint64_t> extract_archive_entry(const ArchiveIndex& index, const ExtractRequest& request);

}  // namespace tervane::archive
