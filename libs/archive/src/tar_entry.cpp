// One TAR member's data through libarchive. A hard link gives its target member's data (a link
// has none of its own), a symbolic link its target text.
#include <archive.h>
#include <archive_entry.h>

#include "entry_cursor.hpp"
#include "extraction_guards.hpp"
#include "format_extractors.hpp"
#include "tervane/archive/archive_listing.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/tar_reader.hpp"

namespace tervane::archive {
namespace {

class TarDataSource final : public ByteSource {
public:
    explicit TarDataSource(::archive* reader) : reader_(reader) {}
    core::Result<std::size_t> read(char* into, std::size_t size) override {
        const la_ssize_t got = archive_read_data(reader_, into, size);
        if (got < 0) {
            const char* text = archive_error_string(reader_);
            return core::fail(core::error_from_io(
                core::io_error_custom(core::IoCategory::invalid_data, text ? text : "the TAR data could not be read")));
        }
        return static_cast<std::size_t>(got);
    }

private:
    ::archive* reader_;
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

// The member at `path` (the first header of that path), its data limited to `declared`.
core::Result<std::uint64_t> copy_member(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                        const ExtractRequest& request, bool follow_hard_link,
                                        EntryCursor::State* cursor) {
    // A member not passed since the cursor's reader opened lies ahead of it: its first header
    // is the first of the whole archive.
    TarReader own;
    if (!cursor || !cursor->tar || cursor->passed.contains(row.path)) {
        TRY(own, open_tar_reader(index.archive_path, index.format == ArchiveFormat::tar_gz, index.gzip_access));
        if (cursor) {
            cursor->tar = std::move(own);
            cursor->passed.clear();
        }
    }
    ::archive* const reader = cursor ? cursor->tar.get() : own.get();
    ::archive_entry* entry = nullptr;
    while (true) {
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF)
            return core::fail(core::ErrorCode::NotFound, "The archive entry could not be found.");
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            const char* text = archive_error_string(reader);
            return core::fail(core::error_from_io(
                core::io_error_custom(core::IoCategory::invalid_data, text ? text : "damaged TAR header"),
                index.archive_path.native()));
        }
        const char* name = member_name(entry);
        if (!name) continue;
        std::string path = normalize_entry_path(name).path;
        const bool wanted = path == row.path;
        if (cursor) cursor->passed.insert(std::move(path));
        if (!wanted) continue;
        const bool hard_link = archive_entry_hardlink(entry) || archive_entry_hardlink_utf8(entry);
        if (hard_link && follow_hard_link) {
            // The target is an earlier member; a link to a link or to nothing has no data to give.
            const ArchiveIndexEntry* target = row.link_target ? find_archive_entry(
                                                                    index, normalize_entry_path(*row.link_target).path)
                                                              : nullptr;
            if (!target || target->is_dir || target->is_symlink || target->is_hardlink)
                return core::fail(core::ErrorCode::NotFound, "The archive entry could not be found.");
            return copy_member(index, *target, request, false, cursor);
        }
        if (hard_link || archive_entry_filetype(entry) == AE_IFLNK) return write_link_text(row, request);
        TarDataSource source(reader);
        DeclaredSizeGuard guarded(source, row.size);
        return copy_with_progress(guarded, request.sink, request.progress, request.check);
    }
}

}  // namespace

core::Result<std::uint64_t> extract_tar_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                              const ExtractRequest& request) {
    EntryCursor::State* cursor = EntryCursor::State::of(request, index.archive_path);
    auto copied = copy_member(index, row, request, true, cursor);
    // A reader that failed is not read on.
    if (!copied && cursor) cursor->tar.reset();
    return copied;
}

}  // namespace tervane::archive
