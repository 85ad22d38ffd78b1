// ZIP archives through libzip, over an output source of ours that writes the destination the
// caller gave (so libzip's own temporary file and rename never happen), with DOS times from UTC
// calendar fields (never the local zone), WinZip AES-256 on file entries only, Unix modes, and
// each file read through the job's check with exactly its recorded size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <list>
#include <memory>

#include "compress_job.hpp"
#include "tervane/archive/archive_creation.hpp"
#include "tervane/archive/zip_time.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/regular_file.hpp"

namespace tervane::archive {
namespace {

// libzip would add ZIP64 records for an entry this large; such archives are refused instead.
constexpr std::uint64_t kMaxZipEntrySize = 0xFFFFFFFFULL;
// These are octal st_mode values, file type included; add() shifts them into the upper half of the
// external attributes.
constexpr std::uint32_t kFolderMode = 040755;
constexpr std::uint32_t kLinkMode = 0120777;
constexpr std::uint32_t kFileType = 0100000;

// What the callbacks share: the first failure of ours, which libzip only sees as "-1".
struct Failure {
    std::optional<core::TervaneError> error;
    void keep(core::TervaneError e) {
        if (!error) error = std::move(e);
    }
};

// State behind output_callback. The descriptor is borrowed: write_zip_archive owns it and closes
// it after zip_close.
struct Output {
    int fd = -1;
    Failure& failure;
    zip_error_t error{};
};

// Serves libzip's commands on the destination descriptor. A failing command records its cause in
// out->error and returns -1; libzip then fetches the cause with ZIP_SOURCE_ERROR.
zip_int64_t output_callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* out = static_cast<Output*>(state);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                                  ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                                  ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                                  ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        // A new archive: libzip reads "no such file" from a read error with ENOENT.
        case ZIP_SOURCE_STAT: zip_error_set(&out->error, ZIP_ER_READ, ENOENT); return -1;
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&out->error, data, length);
        case ZIP_SOURCE_BEGIN_WRITE:
            // Both steps are needed: truncating does not move the file offset, so without the seek
            // a write could start past the end and leave a gap.
            if (::ftruncate(out->fd, 0) != 0 || ::lseek(out->fd, 0, SEEK_SET) != 0) {
                zip_error_set(&out->error, ZIP_ER_WRITE, errno);
                return -1;
            }
            return 0;
        case ZIP_SOURCE_WRITE:
            if (!core::write_all(out->fd, std::string_view(static_cast<const char*>(data), length))) {
                zip_error_set(&out->error, ZIP_ER_WRITE, errno);
                return -1;
            }
            return static_cast<zip_int64_t>(length);
        case ZIP_SOURCE_SEEK_WRITE: {
            auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &out->error);
            if (!args) return -1;
            // libzip seeks back to rewrite an entry's local header once its CRC and compressed
            // size are known, so the destination has to be seekable.
            if (::lseek(out->fd, static_cast<off_t>(args->offset), args->whence) < 0) {
                zip_error_set(&out->error, ZIP_ER_SEEK, errno);
                return -1;
            }
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE: return ::lseek(out->fd, 0, SEEK_CUR);
        // Written bytes are already in the destination, so commit has nothing to move. Free
        // deletes nothing because the Output belongs to write_zip_archive's stack frame.
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL:
        case ZIP_SOURCE_COMMIT_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_REMOVE:
        case ZIP_SOURCE_FREE: return 0;
        default: zip_error_set(&out->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

// One file's data: opened when libzip starts the entry, read through the job's check.
struct FileSource {
    // libzip reads the data inside zip_close, long after add() returned, so the item, the job and
    // the failure behind these references must live until then.
    const CompressItem& item;
    const CompressJob& job;
    Failure& failure;
    core::UniqueFd fd{};
    // Bytes of the recorded size that are still to be delivered.
    std::uint64_t left = 0;
    zip_error_t error{};

    // Keeps the full error in the shared Failure and hands libzip just a generic read error. When
    // zip_close then fails, write_zip_archive returns the kept one.
    zip_int64_t fail_with(core::TervaneError e) {
        failure.keep(std::move(e));
        zip_error_set(&error, ZIP_ER_READ, 0);
        return -1;
    }
    zip_int64_t changed_size() {
        return fail_with(core::error_from_io(
            core::io_error_custom(core::IoCategory::invalid_data, "the file changed size while it was archived"),
            item.source.string()));
    }
};

// Feeds one file to libzip: open resets the count, reads deliver at most the recorded size, close
// drops the descriptor, and free ends the state's life.
zip_int64_t file_callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* source = static_cast<FileSource*>(state);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        case ZIP_SOURCE_OPEN: {
            auto fd = core::open_regular_file(source->item.source, O_RDONLY);
            if (!fd) return source->fail_with(std::move(fd).error());
            source->fd = std::move(fd).value();
            source->left = source->item.size;
            return 0;
        }
        case ZIP_SOURCE_READ: {
            auto* buffer = static_cast<char*>(data);
            // At the recorded size, a one-byte probe tells a real end of file from growth. With a
            // recorded size of 1 and a file now holding "12", the first read returns "1", the
            // probe finds "2", and the entry fails.
            if (source->left == 0) {
                char extra = 0;
                auto more = read_chunk(source->fd.get(), &extra, 1, source->item, {});
                if (!more) return source->fail_with(std::move(more).error());
                return *more == 0 ? 0 : source->changed_size();
            }
            // Bounded by libzip's buffer, the bytes still owed and the chunk size. The second
            // bound keeps a growing file from delivering more than its recorded size; the third
            // limits how much is read between two checks of the job.
            const auto want = static_cast<std::size_t>(
                std::min<std::uint64_t>({length, source->left, kCompressChunkSize}));
            auto got = read_chunk(source->fd.get(), buffer, want, source->item, source->job);
            if (!got) return source->fail_with(std::move(got).error());
            // End of file while bytes are still owed means the file shrank.
            if (*got == 0) return source->changed_size();
            source->left -= *got;
            return static_cast<zip_int64_t>(*got);
        }
        case ZIP_SOURCE_CLOSE: source->fd = core::UniqueFd(); return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &source->error);
            if (!stat) return -1;
            // Just the size is marked valid. libzip forces ZIP64 records for a source whose size
            // it does not know, so this field has to be set.
            zip_stat_init(stat);
            stat->size = source->item.size;
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&source->error, data, length);
        // libzip sends this when it drops its last reference, which makes it the owner of the
        // FileSource that add() allocated.
        case ZIP_SOURCE_FREE: delete source; return 0;
        default: zip_error_set(&source->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

// A system error code, such as the errno stored by output_callback, becomes an ordinary archive
// write error with the path. Anything else becomes an internal error with libzip's text as detail.
// Call it while the zip_error_t is still valid.
core::TervaneError map_zip_write_error(zip_error_t* error, const std::filesystem::path& archive) {
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return map_archive_write_error(core::io_error_from_errno(zip_error_code_system(error)), archive.string());
    auto mapped = core::new_tervane_error(core::ErrorCode::Internal, "Could not create the ZIP archive.");
    mapped.detail = zip_error_strerror(error);
    return mapped;
}

// Frees an archive that was not closed, without writing its entries, so that an early return in
// write_zip_archive needs no cleanup of its own.
struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Queues entries on an open archive. File contents and link targets are read later, by zip_close,
// so the builder has to stay alive until that call returns.
class ZipBuilder {
public:
    ZipBuilder(zip_t* archive, const std::filesystem::path& destination, Failure& failure)
        : archive_(archive), destination_(destination), failure_(failure) {}

    core::Result<void> add(const CompressItem& item, const CompressOptions& options, const CompressJob& job) {
        zip_int64_t index = -1;
        std::uint32_t mode = 0;
        if (item.is_folder) {
            index = zip_dir_add(archive_, item.entry_name.c_str(), ZIP_FL_ENC_UTF_8);
            mode = kFolderMode;
        } else if (item.is_link) {
            // zip_source_buffer is told not to free the data and does not copy it. A list keeps
            // each string in place as more are added; a growing vector would move short strings
            // and leave libzip with a dangling pointer.
            target_texts_.push_back(item.link_target.value_or(""));
            const std::string& target = target_texts_.back();
            zip_source_t* data = zip_source_buffer(archive_, target.data(), target.size(), 0);
            index = add_file(item, data);
            mode = kLinkMode;
            if (index >= 0) zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        } else {
            auto* state = new FileSource{item, job, failure_};
            zip_source_t* data = zip_source_function(archive_, file_callback, state);
            // Until the source exists the state is still ours to delete. Afterwards
            // ZIP_SOURCE_FREE deletes it, and a second delete here would free it twice.
            if (!data) delete state;
            index = add_file(item, data);
            mode = kFileType | item.mode;
            if (index >= 0) TRY_VOID(set_file_options(static_cast<zip_uint64_t>(index), options));
        }
        if (index < 0) return core::fail(map_zip_write_error(zip_get_error(archive_), destination_));
        const auto at = static_cast<zip_uint64_t>(index);
        // An item without a modification time gets the default DosDateTime.
        const DosDateTime when = unix_ms_to_dos_datetime(item.modified_ms);
        // Naming Unix as the host system tells readers that the upper 16 bits hold a mode. A
        // regular file with mode 0644 gets 0100644 << 16, and a link is recognised by the type
        // bits of 0120777.
        if (zip_file_set_dostime(archive_, at, when.time, when.date, 0) != 0 ||
            zip_file_set_external_attributes(archive_, at, 0, ZIP_OPSYS_UNIX, mode << 16) != 0)
            return core::fail(map_zip_write_error(zip_get_error(archive_), destination_));
        return {};
    }

private:
    // zip_file_add takes ownership of the source when it succeeds. On failure it is freed here,
    // which for a file also deletes its FileSource. A null source gives -1, so add() reports both
    // cases from the archive's own error.
    zip_int64_t add_file(const CompressItem& item, zip_source_t* data) {
        if (!data) return -1;
        const zip_int64_t index = zip_file_add(archive_, item.entry_name.c_str(), data, ZIP_FL_ENC_UTF_8);
        if (index < 0) zip_source_free(data);
        return index;
    }

    core::Result<void> set_file_options(zip_uint64_t at, const CompressOptions& options) {
        const bool stored = options.level == CompressionLevel::store;
        const zip_uint32_t level = options.level == CompressionLevel::fast      ? 1
                                   : options.level == CompressionLevel::maximum ? 9
                                                                                : 6;
        if (zip_set_file_compression(archive_, at, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, stored ? 0 : level) != 0)
            return core::fail(map_zip_write_error(zip_get_error(archive_), destination_));
        // An empty password counts as none, and the entry stays unencrypted.
        if (options.password && !options.password->empty() &&
            zip_file_set_encryption(archive_, at, ZIP_EM_AES_256, options.password->c_str()) != 0)
            return core::fail(map_zip_write_error(zip_get_error(archive_), destination_));
        return {};
    }

    zip_t* archive_;
    const std::filesystem::path& destination_;
    Failure& failure_;
    // Link targets stay alive until libzip has written them.
    std::list<std::string> target_texts_;
};

}  // namespace

// Checks sizes, opens the destination, queues the items in order and lets zip_close do the
// reading, compressing and writing. An error may leave an incomplete file at the destination;
// removing it is up to the caller.
core::Result<void> write_zip_archive(const std::vector<CompressItem>& items, const std::filesystem::path& destination,
                                     const CompressOptions& options, const CompressJob& job) {
    // This runs before the open below, whose O_TRUNC would already empty an existing destination.
    // The limit itself is refused too, because 0xFFFFFFFF in a 32-bit size field marks a ZIP64
    // entry.
    for (const auto& item : items)
        if (!item.is_folder && !item.is_link && item.size >= kMaxZipEntrySize)
            return core::fail(map_archive_write_error(
                core::io_error_custom(core::IoCategory::invalid_input,
                                      "'" + item.entry_name + "' is too large for a ZIP archive (4 GiB or more)"),
                destination.string()));
    core::UniqueFd fd = core::open_retrying(destination, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (!fd.valid()) return core::fail(map_archive_write_error(core::io_error_from_errno(errno), destination.string()));
    Failure failure;
    Output out{fd.get(), failure};
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(output_callback, &out, &error);
    if (!source) return core::fail(map_zip_write_error(&error, destination));
    // Declared after fd, failure and out, so it is destroyed before them: discarding the archive
    // may still call output_callback with the address of out.
    std::unique_ptr<zip_t, ZipDiscard> archive(zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error));
    if (!archive) {
        // A failed open does not take the source over, so it is released here; after a successful
        // open it belongs to the archive.
        zip_source_free(source);
        auto mapped = map_zip_write_error(&error, destination);
        zip_error_fini(&error);
        return core::fail(std::move(mapped));
    }
    zip_error_fini(&error);
    ZipBuilder builder(archive.get(), destination, failure);
    for (const auto& item : items) {
        // Checking before each item lets a cancel take effect even between folders and links,
        // which have no file reads.
        TRY_VOID(run_check(job));
        TRY_VOID(builder.add(item, options, job));
    }
    // On failure zip_close leaves the archive allocated, and the unique_ptr then discards it.
    if (zip_close(archive.get()) != 0) {
        // Our own error comes first, because libzip knows a failed file read just as a generic
        // read error and would hide a cancel or a size change.
        if (failure.error) return core::fail(*failure.error);
        return core::fail(map_zip_write_error(zip_get_error(archive.get()), destination));
    }
    // zip_close freed the archive.
    [[maybe_unused]] zip_t* closed = archive.release();
    // Closing explicitly reports write errors that show up as late as close; the destructor has no
    // way to return them.
    if (!fd.close()) return core::fail(map_archive_write_error(core::io_error_from_errno(errno), destination.string()));
    return {};
}

}  // namespace tervane::archive
