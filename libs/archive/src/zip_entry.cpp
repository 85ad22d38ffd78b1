// One ZIP entry's data through libzip: AES and traditional decryption, CRC-32 and size checked
// as it reads.
#include <fcntl.h>
#include <zip.h>

#include <memory>

#include "entry_cursor.hpp"
#include "extraction_guards.hpp"
#include "format_extractors.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/entry_text.hpp"
#include "tervane/archive/zip_directory.hpp"
#include "tervane/core/regular_file.hpp"
#include "winzip_aes_entry.hpp"

namespace tervane::archive {
namespace {

// An entry's file must be closed before the archive handle it was opened from goes away.
struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

core::TervaneError damaged(const std::filesystem::path& archive, std::string text) {
    return map_zip_error(ZipError{ZipError::Kind::invalid, std::move(text), {}}, archive);
}

// The entry's position: libzip's own lookup, then the stored bytes decoded as the index decodes
// them, then the names normalised as the index normalises them.
std::optional<zip_uint64_t> locate(zip_t* archive, std::string_view path) {
    const std::string wanted(path);
    // The raw flag compares the stored bytes without any conversion, so a row whose path equals
    // them is found without decoding a name.
    if (const zip_int64_t exact = zip_name_locate(archive, wanted.c_str(), ZIP_FL_ENC_RAW); exact >= 0)
        return static_cast<zip_uint64_t>(exact);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    std::optional<zip_uint64_t> normalized;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw) continue;
        const std::string decoded = decode_entry_name(raw);
        if (decoded == path) return static_cast<zip_uint64_t>(i);
        // Only the first normalised match is remembered, and the loop goes on, because an exact
        // decoded name further on wins: if entry 2 matches once normalised and entry 7 as decoded,
        // 7 is returned.
        if (!normalized && normalize_entry_path(decoded).path == path) normalized = static_cast<zip_uint64_t>(i);
    }
    return normalized;
}

// Feeds an opened libzip entry to the copy loop. It owns nothing: the file, the row and the path
// must outlive it, as they do in copy_zip_entry.
class ZipEntrySource final : public ByteSource {
public:
    ZipEntrySource(zip_file_t* file, bool zip_crypto, const ArchiveIndexEntry& row,
                   const std::filesystem::path& archive)
        : file_(file), zip_crypto_(zip_crypto), row_(row), archive_(archive) {}
    core::Result<std::size_t> read(char* into, std::size_t size) override {
        const zip_int64_t got = zip_fread(file_, into, size);
        // ZipCrypto checks a password against one byte, so one wrong password in 256 gets past it;
        // its data then fails to inflate or fails the CRC.
        if (got < 0 && zip_crypto_) return core::fail(wrong_password_error());
        if (got < 0) {
            // A CRC or size mismatch, or damaged data.
            return core::fail(damaged_entry_error(row_.path, zip_error_strerror(zip_file_get_error(file_)), archive_));
        }
        // Zero is passed on as it is and marks the end of the entry's data.
        return static_cast<std::size_t>(got);
    }

private:
    zip_file_t* file_;
    bool zip_crypto_;
    const ArchiveIndexEntry& row_;
    const std::filesystem::path& archive_;
};

}  // namespace

// Finds the entry, asks libzip what it is, then takes one of two ways: WinZip AES data goes to
// extract_winzip_aes_entry, all else is read through zip_fread. The order matters: the password is
// known to be there before it is dereferenced, and the methods are tested before the entry is
// opened.
core::Result<std::uint64_t> copy_zip_entry(zip_t* archive, const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                           const std::optional<std::string>& password, const ExtractRequest& request) {
    const auto& archive_path = index.archive_path;
    const auto position = locate(archive, row.path);
    if (!position) return core::fail(core::ErrorCode::NotFound, "The archive entry could not be found.");
    if (row.encrypted && !password) return core::fail(password_required_error(row.path));
    // libzip sets a bit in `valid` for each field it fills; clearing the struct first lets the
    // tests below tell a known method from one not reported.
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, *position, 0, &stat) != 0)
        return core::fail(damaged(archive_path, zip_error_strerror(zip_get_error(archive))));
    const bool aes = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) != 0 &&
                     (stat.encryption_method == ZIP_EM_AES_128 || stat.encryption_method == ZIP_EM_AES_192 ||
                      stat.encryption_method == ZIP_EM_AES_256);
    if (row.encrypted && aes) {
        WinZipAesEntry entry;
        entry.packed_size = stat.comp_size;
        // The CRC is handed on only when libzip reports one; otherwise the optional stays empty.
        if (stat.valid & ZIP_STAT_CRC) entry.crc = stat.crc;
        return extract_winzip_aes_entry(index, row, entry, *password, request);
    }
    // Methods libzip cannot read are refused here: its own refusal leaks what it set up first.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE &&
        !zip_encryption_method_supported(stat.encryption_method, 0))
        return core::fail(map_zip_error(
            {ZipError::Kind::unsupported, "encryption method " + std::to_string(stat.encryption_method), {}},
            archive_path));
    if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0))
        return core::fail(map_zip_error(
            {ZipError::Kind::unsupported, "compression method " + std::to_string(stat.comp_method), {}}, archive_path));
    // Declared before the source that borrows it, so the file is closed after the copy on every
    // path out.
    std::unique_ptr<zip_file_t, FileCloser> file(
        row.encrypted ? zip_fopen_index_encrypted(archive, *position, 0, password->c_str())
                      : zip_fopen_index(archive, *position, 0));
    if (!file) {
        zip_error_t* error = zip_get_error(archive);
        // Traditional encryption lets libzip test the password as the entry is opened, so a wrong
        // one usually shows here; one that slips through is met in ZipEntrySource::read.
        if (row.encrypted && zip_error_code_zip(error) == ZIP_ER_WRONGPASSWD) return core::fail(wrong_password_error());
        return core::fail(damaged(archive_path, zip_error_strerror(error)));
    }
    // AES entries have already left above, so an encrypted row here is treated as ZipCrypto.
    ZipEntrySource source(file.get(), row.encrypted, row, archive_path);
    // The copy pulls through the guard, which is given the row's declared size, and the guard
    // pulls from libzip.
    DeclaredSizeGuard guarded(source, row.size);
    return copy_with_progress(guarded, request.sink, request.progress, request.check);
}

core::Result<ZipHandle> open_zip_handle(const std::filesystem::path& archive_path) {
    TRY(auto fd, core::open_regular_file(archive_path, O_RDONLY));
    int opened = 0;
    // While this can still fail the descriptor stays with `fd`, which closes it on the error path;
    // libzip takes it over only on success.
    ZipHandle handle(zip_fdopen(fd.get(), ZIP_RDONLY, &opened));
    if (!handle) {
        zip_error_t error;
        zip_error_init_with_code(&error, opened);
        auto mapped = damaged(archive_path, zip_error_strerror(&error));
        zip_error_fini(&error);
        return core::fail(std::move(mapped));
    }
    // libzip owns the descriptor from here.
    fd.release();
    return handle;
}

// Looks for the data in three places: the bytes decoded ahead, then the handle the cursor keeps
// open across entries, then a handle opened for this call alone.
core::Result<std::uint64_t> extract_zip_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                              const std::optional<std::string>& password,
                                              const ExtractRequest& request) {
    EntryCursor::State* cursor = EntryCursor::State::of(request, index.archive_path);
    // Nothing from take means the row was not read ahead, or its worker got no result, and the
    // serial read below handles it.
    if (cursor && cursor->zip_ahead)
        if (auto ahead = cursor->zip_ahead->take(row)) {
            // The workers run without the request's check, so it is made here before any bytes
            // reach the sink.
            if (request.check) TRY_VOID(request.check());
            if (!*ahead) return core::fail(std::move(*ahead).error());
            // TextSource keeps a reference to the string inside `ahead`, which therefore has to
            // live until the copy is done.
            TextSource source(**ahead);
            return copy_with_progress(source, request.sink, request.progress, request.check);
        }
    ZipHandle own;
    if (!cursor || !cursor->zip) {
        TRY(own, open_zip_handle(index.archive_path));
        // The cursor keeps the handle for the entries that follow. `own` is empty after the move,
        // which is why the call below picks the handle by whether there is a cursor.
        if (cursor) cursor->zip = std::move(own);
    }
    return copy_zip_entry(cursor ? cursor->zip.get() : own.get(), index, row, password, request);
}

}  // namespace tervane::archive
