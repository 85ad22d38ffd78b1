#pragma once
// ZIP entries decoded ahead of an extract job on worker threads, each worker with a handle of its
// own on the archive (opened once, for the whole job), at most a few entries ahead of the job: the
// job's thread then only writes.

#include <zip.h>

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/entry_extraction.hpp"

namespace tervane::archive {

struct ZipDiscarder {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscarder>;

core::Result<ZipHandle> open_zip_handle(const std::filesystem::path& archive_path);
// One row's data from an open handle into the request's sink, with every check of the serial read.
core::Result<std::uint64_t> copy_zip_entry(zip_t* archive, const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                           const std::optional<std::string>& password, const ExtractRequest& request);

// Bytes held whole, handed out in turn.
class TextSource final : public ByteSource {
public:
    explicit TextSource(const std::string& text) : text_(text) {}
    core::Result<std::size_t> read(char* into, std::size_t size) override;
    core::Result<std::string_view> read_view(std::span<char> scratch) override;

private:
    const std::string& text_;
    std::size_t at_ = 0;
};

// Only rows that need no password and are small enough to wait whole in memory are read ahead.
inline constexpr std::uint64_t kReadAheadEntryBytes = 4ULL << 20;
inline constexpr std::size_t kReadAheadEntries = 16;
bool readable_ahead(const ArchiveIndexEntry& row);

class ZipReadAhead {
public:
    explicit ZipReadAhead(const ArchiveIndex& index);
    ZipReadAhead(const ZipReadAhead&) = delete;
    ZipReadAhead& operator=(const ZipReadAhead&) = delete;
    // Entries being decoded are finished first: each is at most kReadAheadEntryBytes.
    ~ZipReadAhead();

    // More rows (of the index, all readable_ahead) in the order the job will extract them; the
    // rows given before and not taken yet are dropped.
    void add(const std::vector<const ArchiveIndexEntry*>& rows);
    // The row's bytes, or the failure its read met, once decoded; rows given before it and not
    // taken are dropped. Nothing for a row not given (or no longer ahead): it is read serially.
    std::optional<core::Result<std::string>> take(const ArchiveIndexEntry& row);

private:
    struct Slot {
        bool done = false;
        // Empty when the worker could not open the archive: the row is read serially.
        std::optional<core::Result<std::string>> result;
    };
    void work();

    const ArchiveIndex& index_;
    std::vector<const ArchiveIndexEntry*> rows_;
    std::vector<Slot> slots_;
    std::size_t next_ = 0;   // the next row a worker decodes
    std::size_t taken_ = 0;  // the rows before it were handed out or dropped
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> workers_;
};

}  // namespace tervane::archive
