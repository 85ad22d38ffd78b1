// TAR and TAR.GZ through libarchive's GNU tar writer and gzip filter, over a write callback that
// checks the job before every write. What libarchive would do silently is refused first: a link
// target over 100 bytes (it would add a K record), a file that changed size since it was
// collected (it would pad a short one with zeros).
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "compress_job.hpp"
#include "tervane/archive/archive_creation.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/regular_file.hpp"

namespace tervane::archive {
namespace {

// A target may fill the field with no closing NUL, so add() takes 100 bytes and refuses 101.
constexpr std::size_t kTarLinkNameField = 100;
// Stands in for a path when closing fails, since no single item is to blame by then.
constexpr std::string_view kArchiveEndPath = "archive";

int gzip_level(CompressionLevel level) {
    switch (level) {
        case CompressionLevel::store: return 0;
        case CompressionLevel::fast: return 1;
        case CompressionLevel::normal: return 6;
        case CompressionLevel::maximum: return 9;
    }
    // Reached only by a value outside the four enumerators. The switch has no default, so a
    // compiler can warn when a level is added without a case.
    return 6;
}

// The file written, and the job's error when a check stopped a write.
struct Output {
    core::UniqueFd fd;
    const CompressJob& job;
    // The callback can tell libarchive no more than -1, so the check's own error waits here until
    // failure() picks it up.
    std::optional<core::TervaneError> stopped;
};

// libarchive hands back the Output given to archive_write_open as client. A return of -1 makes the
// libarchive call that caused the write fail, and TarWriter turns that into an error through
// failure(). Success must report the full length, because a smaller count means a partial write to
// libarchive.
la_ssize_t write_block(::archive*, void* client, const void* buffer, size_t length) {
    auto* out = static_cast<Output*>(client);
    if (auto checked = run_check(out->job); !checked) {
        out->stopped = checked.error();
        return -1;
    }
    if (!core::write_all(out->fd.get(), std::string_view(static_cast<const char*>(buffer), length))) return -1;
    return static_cast<la_ssize_t>(length);
}

// Freeing a writer that is still open can close it first and so call write_block again. The Output
// has to outlive the writer.
struct WriterDeleter {
    void operator()(::archive* writer) const { archive_write_free(writer); }
};
struct EntryDeleter {
    void operator()(::archive_entry* entry) const { archive_entry_free(entry); }
};

// Borrows both the Output and the writer. Call add() once per item, then finish() once; after a
// failure the archive is abandoned.
class TarWriter {
public:
    TarWriter(Output& out, ::archive* writer) : out_(out), writer_(writer) {}

    core::Result<void> add(const CompressItem& item) {
        // libarchive gathers small entries into blocks, so many folders or links can pass without
        // a call to write_block. Checking per item keeps the job responsive there too.
        TRY_VOID(run_check(out_.job));
        std::unique_ptr<::archive_entry, EntryDeleter> entry(archive_entry_new());
        // Milliseconds become whole seconds, rounded down: 1999 gives 1. A missing, zero or
        // negative time is stored as 0, the epoch.
        archive_entry_set_mtime(entry.get(), item.modified_ms && *item.modified_ms > 0 ? *item.modified_ms / 1000 : 0,
                                0);
        if (item.is_folder) {
            archive_entry_set_pathname(entry.get(), (item.entry_name + "/").c_str());
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            archive_entry_set_perm(entry.get(), 0755);
            archive_entry_set_size(entry.get(), 0);
            return header(entry.get(), item);
        }
        archive_entry_set_pathname(entry.get(), item.entry_name.c_str());
        if (item.is_link) {
            const std::string target = item.link_target.value_or("");
            // Tested before header(), so a refused link leaves no entry of its own in the archive.
            if (target.size() > kTarLinkNameField)
                return core::fail(core::error_from_io(
                    core::io_error_custom(core::IoCategory::invalid_input, "link name is too long for the TAR header"),
                    target));
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_perm(entry.get(), 0777);
            archive_entry_set_size(entry.get(), 0);
            archive_entry_set_symlink(entry.get(), target.c_str());
            return header(entry.get(), item);
        }
        // Opened before the header is written: a source that can't be opened fails without leaving
        // a header that promises data.
        TRY(auto source, core::open_regular_file(item.source, O_RDONLY));
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), item.mode);
        // The header fixes the byte count before any data is read, so copy_data() has to deliver
        // exactly this many.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.size));
        TRY_VOID(header(entry.get(), item));
        return copy_data(source.get(), item);
    }

    // Closing writes the end-of-archive blocks and flushes what the gzip filter still holds, so
    // errors from the last writes surface here.
    core::Result<void> finish() {
        if (archive_write_close(writer_) != ARCHIVE_OK) return failure(kArchiveEndPath);
        return {};
    }

private:
    core::Result<void> header(::archive_entry* entry, const CompressItem& item) {
        // ARCHIVE_WARN counts as a failure too, not just the fatal codes.
        if (archive_write_header(writer_, entry) != ARCHIVE_OK) return failure(item.entry_name);
        return {};
    }

    // Exactly the recorded size: a source that has since shrunk or grown fails the archive.
    core::Result<void> copy_data(int fd, const CompressItem& item) {
        std::vector<char> buffer(kCompressChunkSize);
        std::uint64_t left = item.size;
        while (left > 0) {
            // Capped at what is left, so a grown file can't push extra bytes into the entry: with
            // 10 bytes left, at most 10 are asked for.
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
            TRY(const std::size_t got, read_chunk(fd, buffer.data(), want, item, out_.job));
            if (got == 0) return changed_size(item);
            if (archive_write_data(writer_, buffer.data(), got) != static_cast<la_ssize_t>(got))
                return failure(item.entry_name);
            left -= got;
        }
        char extra = 0;
        // Probes one byte past the recorded size. An item recorded as 500 bytes that now has 501
        // passes the loop, then yields 1 here and is refused. An empty item skips the loop and
        // gets just this probe.
        TRY(const std::size_t more, read_chunk(fd, &extra, 1, item, {}));
        if (more != 0) return changed_size(item);
        return {};
    }

    static core::Unexpected<core::TervaneError> changed_size(const CompressItem& item) {
        return core::fail(core::error_from_io(
            core::io_error_custom(core::IoCategory::invalid_data, "the file changed size while it was archived"),
            item.source.string()));
    }

    // Order matters: a stopped check comes first, as libarchive knows only that the callback
    // failed. Next comes a positive code, read as an errno. Other codes, such as
    // ARCHIVE_ERRNO_MISC at -1, are no errno, so libarchive's text is used, or a fixed one if it
    // has none.
    core::Unexpected<core::TervaneError> failure(std::string_view path) {
        if (out_.stopped) return core::fail(*out_.stopped);
        const int code = archive_errno(writer_);
        const char* text = archive_error_string(writer_);
        return core::fail(map_archive_write_error(
            code > 0 ? core::io_error_from_errno(code)
                     : core::io_error_custom(core::IoCategory::other, text ? text : "TAR write failed"),
            path));
    }

    Output& out_;
    ::archive* writer_;
};

}  // namespace

core::Result<void> write_tar_archive(const std::vector<CompressItem>& items, const std::filesystem::path& destination,
                                     bool gzip, CompressionLevel level, const CompressJob& job) {
    core::UniqueFd fd = core::open_retrying(destination, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (!fd.valid()) return core::fail(map_archive_write_error(core::io_error_from_errno(errno), destination.string()));
    // Declared before the writer and so destroyed after it, because libarchive keeps its address
    // and may still write through it while being freed.
    Output out{std::move(fd), job, std::nullopt};
    std::unique_ptr<::archive, WriterDeleter> writer(archive_write_new());
    archive_write_set_format_gnutar(writer.get());
    if (gzip) {
        archive_write_add_filter_gzip(writer.get());
        // One member with no name and no time: the same selection gives the same bytes.
        const std::string options = "gzip:!timestamp,gzip:compression-level=" + std::to_string(gzip_level(level));
        archive_write_set_options(writer.get(), options.c_str());
    }
    // The file ends where the archive does, not at a 10 KiB record boundary.
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    if (archive_write_open(writer.get(), &out, nullptr, write_block, nullptr) != ARCHIVE_OK)
        return core::fail(map_archive_write_error(core::io_error_custom(core::IoCategory::other, "TAR writer"),
                                                  destination.string()));
    TarWriter tar(out, writer.get());
    // The first failing item ends the job and skips finish(). An empty list still gives a valid
    // archive that holds just its end marker.
    for (const auto& item : items) TRY_VOID(tar.add(item));
    TRY_VOID(tar.finish());
    // Closed by hand because some file systems report a failed write only at close. It must follow
    // finish(), which still writes through this descriptor.
    if (!out.fd.close())
        return core::fail(map_archive_write_error(core::io_error_from_errno(errno), destination.string()));
    return {};
}

}  // namespace tervane::archive
