/*
 * Gives read-only access to the entries of a ZIP archive through libzip. The two open functions
 * build the archive from a descriptor or from bytes in memory and wrap it in a LibzipPackage,
 * which owns it from then on. entry_text is built on entry_bytes, so both share its size limit
 * handling.
 */
#include "tervane/metadata/zip_package.hpp"

#include <zip.h>

#include <algorithm>

#include "tervane/core/unicode_text.hpp"

namespace tervane::metadata {

namespace {

class LibzipPackage final : public ZipPackage {
public:
    explicit LibzipPackage(zip_t* archive) : archive_(archive) {}
    LibzipPackage(const LibzipPackage&) = delete;
    LibzipPackage& operator=(const LibzipPackage&) = delete;
    // zip_discard closes the archive without writing anything back.
    ~LibzipPackage() override { zip_discard(archive_); }

    std::vector<std::string> entry_names() const override {
        std::vector<std::string> names;
        const zip_int64_t count = zip_get_num_entries(archive_, 0);
        for (zip_int64_t i = 0; i < count; ++i)
            // The default encoding flag is the guess: UTF-8 when the bytes are valid, else CP437.
            if (const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS))
                names.emplace_back(name);
        return names;
    }

    std::optional<ZipEntryBytes> entry_bytes(const std::string& name, std::size_t limit) const override {
        // Flags of 0 use the same encoding guess as entry_names, so a listed name can be passed
        // back here.
        const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
        if (index < 0) return std::nullopt;
        zip_file_t* entry = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
        if (entry == nullptr) return std::nullopt;
        // Grown as bytes arrive, one byte past the limit to tell a cut from an exact fit.
        ZipEntryBytes read;
        char chunk[64 * 1024];
        bool failed = false;
        // With limit 10, a 10-byte entry ends at size 10 and is not cut; a longer one reaches 11
        // bytes, leaves the loop and is trimmed back to 10.
        while (read.bytes.size() <= limit) {
            const auto wanted = std::min<std::size_t>(sizeof chunk, limit + 1 - read.bytes.size());
            const zip_int64_t got = zip_fread(entry, chunk, wanted);
            if (got < 0) failed = true;
            if (got <= 0) break;
            read.bytes.append(chunk, static_cast<std::size_t>(got));
        }
        zip_fclose(entry);
        // A read error drops the bytes already read, so a damaged entry is not mistaken for a
        // short one.
        if (failed) return std::nullopt;
        if (read.bytes.size() > limit) {
            read.bytes.resize(limit);
            read.cut = true;
        }
        return read;
    }

private:
    zip_t* archive_;
};

}  // namespace

// The cut mark is not passed on; a caller that must know whether the text is complete needs
// entry_bytes.
std::optional<std::string> ZipPackage::entry_text(const std::string& name) const {
    auto read = entry_bytes(name, kZipEntryReadBytes);
    if (!read) return std::nullopt;
    return core::utf8_lossy(read->bytes);
}

std::unique_ptr<ZipPackage> ZipPackage::open(core::UniqueFd file) {
    int error = 0;
    zip_t* archive = zip_fdopen(file.get(), ZIP_RDONLY, &error);
    if (archive == nullptr) return nullptr;
    (void)file.release();  // the archive owns the descriptor now
    return std::make_unique<LibzipPackage>(archive);
}

std::unique_ptr<ZipPackage> ZipPackage::open_bytes(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It is not copied either, so the bytes must
    // outlive the returned package.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) return nullptr;
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it.
        zip_source_free(source);
        return nullptr;
    }
    return std::make_unique<LibzipPackage>(archive);
}

}  // namespace tervane::metadata
