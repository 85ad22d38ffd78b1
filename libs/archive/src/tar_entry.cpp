// One TAR member's data through libarchive. A hard link gives its target member's data (a link
// has none of its own), a symbolic link its target text.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstring>

#include "entry_cursor.hpp"
#include "extraction_guards.hpp"
#include "format_extractors.hpp"
#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/gzip_stream.hpp"
#include "tervane/archive/tar_reader.hpp"

namespace tervane::archive {
namespace {

// The member's bytes at their offsets: the holes of a sparse member (one at its end included)
// come out as zeros, up to the size its header states.
class TarDataSource final : public ByteSource {
public:
    TarDataSource(::archive* reader, const ArchiveIndex& index, const ArchiveIndexEntry& row)
        : reader_(reader), index_(index), row_(row) {}
    core::Result<std::size_t> read(char* into, std::size_t size) override {
        TRY(const std::string_view chunk, read_view(std::span<char>(into, size)));
        if (chunk.data() != into) std::memcpy(into, chunk.data(), chunk.size());
        return chunk.size();
    }

    // The reader's own block where it holds the bytes; only the zeros of holes are made here.
    core::Result<std::string_view> read_view(std::span<char> scratch) override {
        while (true) {
            if (block_at_ < block_size_) {
                if (position_ < block_offset_) return zeros(scratch, block_offset_);
                const std::size_t take = std::min(scratch.size(), block_size_ - block_at_);
                const std::string_view chunk(block_ + block_at_, take);
                block_at_ += take;
                position_ += take;
                block_offset_ += take;
                return chunk;
            }
            if (done_) return position_ < row_.size ? zeros(scratch, row_.size) : std::string_view();
            const void* block = nullptr;
            std::size_t length = 0;
            la_int64_t offset = 0;
            const int status = archive_read_data_block(reader_, &block, &length, &offset);
            if (status == ARCHIVE_EOF) {
                done_ = true;
                continue;
            }
            if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
                const char* text = archive_error_string(reader_);
                return core::fail(
                    damaged_entry_error(row_.path, text ? text : "the data could not be read", index_.archive_path));
            }
            block_ = static_cast<const char*>(block);
            block_size_ = length;
            block_at_ = 0;
            block_offset_ = offset < 0 ? position_ : static_cast<std::uint64_t>(offset);
            // Data that overlaps what was already given is passed over.
            if (block_offset_ < position_) {
                const std::uint64_t behind = std::min<std::uint64_t>(position_ - block_offset_, block_size_);
                block_at_ = static_cast<std::size_t>(behind);
                block_offset_ += behind;
            }
        }
    }

private:
    std::string_view zeros(std::span<char> scratch, std::uint64_t until) {
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(scratch.size(), until - position_));
        std::memset(scratch.data(), 0, take);
        position_ += take;
        return {scratch.data(), take};
    }

    ::archive* reader_;
    const ArchiveIndex& index_;
    const ArchiveIndexEntry& row_;
    const char* block_ = nullptr;
    std::size_t block_size_ = 0;
    std::size_t block_at_ = 0;
    std::uint64_t block_offset_ = 0;
    std::uint64_t position_ = 0;
    bool done_ = false;
};

const char* member_name(::archive_entry* entry) {
    if (const char* name = archive_entry_pathname(entry)) return name;
    return archive_entry_pathname_utf8(entry);
}

core::Result<std::uint64_t> write_link_text(const ArchiveIndexEntry& row, const ExtractRequest& request) {
    if (!row.link_target) return std::uint64_t{0};
    if (auto written = request.sink.write_all(*row.link_target); !written)
        return core::fail(core::error_from_io(written.error()));
    if (request.progress) request.progress(row.link_target->size());
    return std::uint64_t{row.link_target->size()};
}

core::Result<std::uint64_t> copy_data(::archive* reader, ::archive_entry* entry, const ArchiveIndex& index,
                                      const ArchiveIndexEntry& row, const ExtractRequest& request) {
    const bool hard_link = archive_entry_hardlink(entry) || archive_entry_hardlink_utf8(entry);
    if (hard_link || archive_entry_filetype(entry) == AE_IFLNK) return write_link_text(row, request);
    TarDataSource source(reader, index, row);
    DeclaredSizeGuard guarded(source, row.size);
    return copy_with_progress(guarded, request.sink, request.progress, request.check);
}

// Reading on from a header costs the bytes up to the next; a reader opened afresh starts where the
// stream can be entered (for a plain TAR, anywhere). Forward reads shorter than this are kept.
constexpr std::uint64_t kReadOnLimit = 1ULL << 20;

// Where a reader that must reach `offset` starts reading; none when only the stream's start can be.
std::optional<std::uint64_t> restart_offset(const ArchiveIndex& index, std::uint64_t offset) {
    if (index.format == ArchiveFormat::tar) return offset;
    if (index.format == ArchiveFormat::tar_gz && index.gzip_access)
        return gzip_restart_offset(*index.gzip_access, offset);
    return std::nullopt;
}

// The row's own header, reached at the offset the index noted for it: read on when it lies a
// little ahead of the cursor's reader, else from a reader opened there. Null when the stream does
// not hold the row's member there (the caller then reads from the start).
::archive_entry* member_at_offset(const ArchiveIndex& index, const ArchiveIndexEntry& row, std::uint64_t target,
                                  std::uint64_t restart, EntryCursor::State& cursor) {
    const bool read_on = cursor.tar && cursor.tar_start && cursor.tar_at < target &&
                         (restart <= cursor.tar_at || target - cursor.tar_at <= kReadOnLimit);
    if (!read_on) {
        cursor.tar.reset();
        cursor.passed.clear();
        cursor.tar_start.reset();
        auto opened = open_tar_reader(index.archive_path, index.format == ArchiveFormat::tar_gz, index.gzip_access,
                                      target);
        if (!opened) return nullptr;
        cursor.tar = std::move(opened).value();
        cursor.tar_start = target;
    }
    ::archive_entry* entry = nullptr;
    while (true) {
        const int status = archive_read_next_header(cursor.tar.get(), &entry);
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) break;
        cursor.tar_at = *cursor.tar_start + static_cast<std::uint64_t>(archive_read_header_position(cursor.tar.get()));
        if (cursor.tar_at < target) continue;
        const char* name = member_name(entry);
        if (cursor.tar_at == target && name && normalize_entry_path(name).path == row.path) return entry;
        break;
    }
    cursor.tar.reset();
    cursor.tar_start.reset();
    return nullptr;
}

// The member of the row, its data limited to its size: at the row's offset where the stream can be
// entered there, else the `occurrence`th header of its path read from the start.
core::Result<std::uint64_t> copy_member(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                        const ExtractRequest& request, EntryCursor::State* cursor) {
    if (cursor && row.header_offset)
        if (const auto restart = restart_offset(index, *row.header_offset))
            if (::archive_entry* entry = member_at_offset(index, row, *row.header_offset, *restart, *cursor))
                return copy_data(cursor->tar.get(), entry, index, row, request);
    const std::size_t occurrence = occurrence_of(index, row);
    const auto open = [&] {
        return index.format == ArchiveFormat::rar
                   ? open_rar_reader(index.archive_path)
                   : open_tar_reader(index.archive_path, index.format == ArchiveFormat::tar_gz, index.gzip_access);
    };
    // A member whose header the cursor's reader has not passed lies ahead of it; else the reading
    // starts again from the first header.
    TarReader own;
    const auto passed = [&] {
        if (!cursor) return std::size_t{0};
        const auto found = cursor->passed.find(row.path);
        return found == cursor->passed.end() ? std::size_t{0} : found->second;
    };
    if (!cursor || !cursor->tar || cursor->tar_start || passed() > occurrence) {
        TRY(own, open());
        if (cursor) {
            cursor->tar = std::move(own);
            cursor->passed.clear();
            cursor->tar_start.reset();
        }
    }
    ::archive* const reader = cursor ? cursor->tar.get() : own.get();
    std::size_t seen = passed();
    ::archive_entry* entry = nullptr;
    while (true) {
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF)
            return core::fail(core::ErrorCode::NotFound, "The archive entry could not be found.");
        // The listing passed over a damaged header the same way.
        if (status == ARCHIVE_RETRY) continue;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            const char* text = archive_error_string(reader);
            return core::fail(damaged_entry_error(row.path, text ? text : "damaged TAR header", index.archive_path));
        }
        const char* name = member_name(entry);
        if (!name) continue;
        std::string path = normalize_entry_path(name).path;
        const bool same_path = path == row.path;
        if (cursor) ++cursor->passed[std::move(path)];
        if (!same_path || seen++ != occurrence) continue;
        return copy_data(reader, entry, index, row, request);
    }
}

}  // namespace

core::Result<std::uint64_t> extract_tar_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                              const ExtractRequest& request) {
    EntryCursor::State* cursor = EntryCursor::State::of(request, index.archive_path);
    const ArchiveIndexEntry* member = &row;
    if (row.is_hardlink) {
        member = hard_link_source(index, row);
        // A link to nothing the archive holds has no data to give.
        if (!member) return core::fail(core::ErrorCode::NotFound, "The archive entry could not be found.");
    }
    auto copied = copy_member(index, *member, request, cursor);
    // A reader that failed is not read on.
    if (!copied && cursor) cursor->tar.reset();
    return copied;
}

core::Result<std::uint64_t> extract_libarchive_rar_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                                         const ExtractRequest& request) {
    return extract_tar_entry(index, row, request);
}

}  // namespace tervane::archive
