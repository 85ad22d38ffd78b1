#include <zip.h>

#include "tervane/core/unicode_text.hpp"
#include "tervane/metadata/office_properties.hpp"

namespace tervane::metadata {

namespace {

class LibzipPackage final : public ZipPackage {
public:
    explicit LibzipPackage(zip_t* archive) : archive_(archive) {}
    LibzipPackage(const LibzipPackage&) = delete;
    LibzipPackage& operator=(const LibzipPackage&) = delete;
    ~LibzipPackage() override { zip_discard(archive_); }

    std::optional<std::string> entry_text(const std::string& name) const override {
        const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
        if (index < 0) return std::nullopt;
        zip_file_t* entry = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
        if (entry == nullptr) return std::nullopt;
        // Grown as bytes arrive: what the entry claims to hold is never allocated.
        std::string bytes;
        char chunk[64 * 1024];
        bool failed = false;
        while (bytes.size() < kZipEntryReadBytes) {
            const auto wanted = std::min<std::size_t>(sizeof chunk, kZipEntryReadBytes - bytes.size());
            const zip_int64_t got = zip_fread(entry, chunk, wanted);
            if (got < 0) failed = true;
            if (got <= 0) break;
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        zip_fclose(entry);
        if (failed) return std::nullopt;
        return core::utf8_lossy(bytes);
    }

private:
    zip_t* archive_;
};

}  // namespace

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
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source == nullptr) return nullptr;
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(source);
        return nullptr;
    }
    return std::make_unique<LibzipPackage>(archive);
}

}  // namespace tervane::metadata
