/*
 * Writes a new archive from entries held in memory. Each entry is only registered with libzip at
 * first; the data is compressed and written by zip_close at the end, so the entries' bytes must
 * stay in place until then. Any failure before or in that step discards the archive.
 */
#include "tervane/archive/zip_entries_writer.hpp"

#include <zip.h>

#include "tervane/archive/zip_time.hpp"

namespace tervane::archive {
namespace {

// The system code is 0 unless libzip says that the error came from a system call.
ZipWriteFailure failure_of(zip_error_t* error) {
    const int system = zip_error_system_type(error) == ZIP_ET_SYS ? zip_error_code_system(error) : 0;
    return {system, zip_error_strerror(error)};
}

// The failure is built as an argument, before zip_discard frees the archive and the error object
// in it.
ZipWriteFailure discard_with(zip_t* archive, ZipWriteFailure failure) {
    zip_discard(archive);
    return failure;
}

}  // namespace

core::Expected<void, ZipWriteFailure> write_zip_entries(const std::filesystem::path& archive,
                                                        const std::vector<ZipMemoryEntry>& entries) {
    int open_error = 0;
    zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &open_error);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, open_error);
        ZipWriteFailure failure = failure_of(&error);
        zip_error_fini(&error);
        return core::unexpected(std::move(failure));
    }
    const DosDateTime when = unix_ms_to_dos_datetime(std::nullopt);
    for (const auto& entry : entries) {
        zip_source_t* data = zip_source_buffer(zip, entry.data.data(), entry.data.size(), 0);
        if (!data) return core::unexpected(discard_with(zip, failure_of(zip_get_error(zip))));
        // A name given twice keeps one entry, with the later data. On success the archive owns the
        // source; on failure it is still ours to free.
        const zip_int64_t index = zip_file_add(zip, entry.name.c_str(), data, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(data);
            return core::unexpected(discard_with(zip, failure_of(zip_get_error(zip))));
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(zip, at, ZIP_CM_DEFLATE, 0) != 0 ||
            zip_file_set_dostime(zip, at, when.time, when.date, 0) != 0)
            return core::unexpected(discard_with(zip, failure_of(zip_get_error(zip))));
    }
    // A failed zip_close leaves the archive open, so it has to be discarded too.
    if (zip_close(zip) != 0) return core::unexpected(discard_with(zip, failure_of(zip_get_error(zip))));
    return {};
}

}  // namespace tervane::archive
