/*
 * Turns a ZIP, TAR or 7z archive into a capped list of its entries, or into a status that says why
 * there is none. The entry point checks the size limit and the cancel flag, picks a format and
 * hands the path to that format's reader. Each reader takes the base document by value and either
 * ends early with a status or fills an ArchiveContent. The cancel flag is looked at once, before
 * the archive is opened, so a listing under way is not interrupted by it.
 */
#include "tervane/preview/archive_preview.hpp"

#include <fcntl.h>

#include <optional>
#include <string_view>

#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/entry_text.hpp"
#include "tervane/archive/seven_z_reader.hpp"
#include "tervane/archive/zip_directory.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/regular_file.hpp"

namespace tervane::preview {
namespace {

using archive::ArchiveFormat;

constexpr std::string_view kTooLarge = "This archive is too large to list in the preview.";
constexpr std::string_view kUnsupportedFormat = "This archive format is not supported in the preview.";
constexpr std::string_view kOpenFailed = "The archive could not be opened.";
constexpr std::string_view kZipDamaged = "The ZIP archive appears to be damaged.";
constexpr std::string_view kZipPassword = "This ZIP archive is password-protected.";
constexpr std::string_view kTarDamaged = "The TAR archive appears to be damaged.";
constexpr std::string_view kSevenZDamaged = "The 7z archive appears to be damaged.";
constexpr std::string_view kSevenZPassword = "This 7z archive is password-protected.";
constexpr std::string_view kSevenZEncryptedEntries = "This 7z archive contains encrypted entries.";
// A TAR archive is built of 512-byte records and opens with a header record.
constexpr std::size_t kTarHeaderSize = 512;

// Sets the document's own truncated flag from the listing, so the two agree. The flag is copied
// first because the content is moved away on the next line.
PreviewDocument with_listing(PreviewDocument base, ArchiveContent content) {
    base.truncated = content.truncated;
    base.content = std::move(content);
    return base;
}

// Extension or MIME type is enough on its own, and the tests run in the order ZIP, TAR, 7z:
// "a.tar" with the MIME type application/zip is read as ZIP. A missing MIME type counts as empty
// text and matches none of them. The file's bytes play no part in the choice.
ArchiveFormat preview_format(const PreviewDocument& base) {
    const std::string extension = lowercase_extension(base.path);
    const std::string_view mime = base.mime ? std::string_view(*base.mime) : std::string_view();
    if (extension == "zip" || mime == "application/zip") return ArchiveFormat::zip;
    if (extension == "tar" || mime == "application/x-tar") return ArchiveFormat::tar;
    if (extension == "7z" || mime == "application/x-7z-compressed") return ArchiveFormat::seven_z;
    return ArchiveFormat::unknown;
}

// An I/O failure carries its text in the nested io error, the other kinds carry it directly.
std::string zip_error_text(const archive::ZipError& error) {
    return error.kind == archive::ZipError::Kind::io ? error.io.text : error.text;
}

// The directory's records as stored; an entry the reader could not open (encrypted, or with its
// local header missing) is left out and marks the listing truncated.
PreviewDocument preview_zip(const std::filesystem::path& file_path, PreviewDocument base) {
    // The handle has to stay open for the whole function, because the end record and the entries
    // are both read through its descriptor.
    auto file = core::open_regular_file(file_path, O_RDONLY);
    if (!file)
        return with_preview_status(std::move(base), PreviewStatus::error, kOpenFailed,
                                   preview_error_detail(file.error()));
    const auto end = archive::read_zip_end(file->get());
    if (!end)
        return with_preview_status(std::move(base), PreviewStatus::corrupt, kZipDamaged, zip_error_text(end.error()));
    ArchiveContent content;
    content.format = "zip";
    std::uint64_t examined_files = 0;
    std::uint64_t refused_for_password = 0;
    const auto read = archive::read_zip_entries(
        file->get(), *end, [&](std::uint64_t index, archive::ZipCentralEntry entry) {
            // Counted before the tests below, so the total also covers entries that are left out
            // and the comparison at the end notices them.
            ++content.total_entries;
            // Entries past the cap are counted and nothing more. Whether they are encrypted has no
            // effect on the password verdict.
            if (index >= kArchivePreviewEntries) return;
            // Either kind of slash at the end marks a folder. The raw name is tested, so this does
            // not depend on how the name is decoded.
            const bool is_dir = entry.raw_name.ends_with('/') || entry.raw_name.ends_with('\\');
            // Folders stay out of this count. With 3 plain folders and 2 encrypted files, 2 of 2
            // are refused and the archive is reported as password-protected; one more readable
            // file makes it 2 of 3, and the folders and that file are listed.
            if (!is_dir) ++examined_files;
            if (entry.encrypted()) {
                ++refused_for_password;
                return;
            }
            if (!entry.local_header_ok) return;
            content.entries.push_back(ArchiveEntry{.name = archive::decode_entry_name(entry.raw_name),
                                                   .size = entry.size,
                                                   .compressed_size = entry.packed_size,
                                                   .is_dir = is_dir,
                                                   .modified_ms = std::nullopt});
        });
    if (!read)
        return with_preview_status(std::move(base), PreviewStatus::corrupt, kZipDamaged, zip_error_text(read.error()));
    // Listing only the folders of an archive whose every file needs a password would look empty.
    if (refused_for_password > 0 && refused_for_password >= examined_files)
        return with_preview_status(std::move(base), PreviewStatus::encrypted, kZipPassword);
    content.truncated = content.entries.size() < content.total_entries;
    return with_listing(std::move(base), std::move(content));
}

PreviewDocument preview_tar(const std::filesystem::path& file_path, PreviewDocument base) {
    // An unknown size is treated like one that is too short: below one header record there can be
    // no entry, so the file is not opened at all.
    if (!base.size || *base.size < kTarHeaderSize)
        return with_preview_status(std::move(base), PreviewStatus::corrupt, kTarDamaged);
    auto index = archive::build_archive_index(file_path, ArchiveFormat::tar, std::nullopt, archive::kMaxArchiveEntries);
    if (!index) {
        const auto& error = index.error();
        // These two codes pass on the error's own message. The rest get the general text, with the
        // cause in the detail.
        if (error.code == core::ErrorCode::ArchiveCorrupt)
            return with_preview_status(std::move(base), PreviewStatus::corrupt, error.message, error.detail);
        if (error.code == core::ErrorCode::ArchiveUnsafe)
            return with_preview_status(std::move(base), PreviewStatus::too_large, error.message, error.detail);
        return with_preview_status(std::move(base), PreviewStatus::error, kOpenFailed, preview_error_detail(error));
    }
    ArchiveContent content;
    content.format = "tar";
    // Taken from the whole index, which is bounded by the much wider reader limit or fails, so the
    // total can exceed the number of entries shown.
    content.total_entries = index->rows.size();
    for (const auto& row : index->rows) {
        if (content.entries.size() == kArchivePreviewEntries) break;
        content.entries.push_back(ArchiveEntry{.name = row.path,
                                               .size = row.size,
                                               .compressed_size = std::nullopt,
                                               .is_dir = row.is_dir,
                                               .modified_ms = std::nullopt});
    }
    content.truncated = content.entries.size() < content.total_entries;
    return with_listing(std::move(base), std::move(content));
}

PreviewDocument preview_seven_z(const std::filesystem::path& file_path, PreviewDocument base) {
    using Kind = archive::SevenZError::Kind;
    auto files = archive::read_seven_z_directory(file_path, std::nullopt, archive::kMaxArchiveEntries);
    if (!files) {
        const auto& error = files.error();
        // Each kind gets its own status, since a method the reader lacks or a missing password
        // does not mean a damaged file. The default branch fills in a text where the error has
        // none, so the detail is not left empty.
        switch (error.kind) {
            case Kind::unsupported_method:
                return with_preview_status(
                    std::move(base), PreviewStatus::unsupported,
                    "The 7z archive uses an unsupported compression method (" + error.text + ").");
            case Kind::password_required:
                return with_preview_status(std::move(base), PreviewStatus::encrypted, kSevenZPassword);
            case Kind::too_many_files:
                return with_preview_status(std::move(base), PreviewStatus::too_large, archive::kTooManyEntriesMessage);
            default:
                return with_preview_status(
                    std::move(base), PreviewStatus::corrupt, kSevenZDamaged,
                    error.text.empty() ? std::string("checksum verification failed") : error.text);
        }
    }
    // Anti-items record deletions and hold no content. They go before the check of the first entry
    // and before the count, so they affect neither the verdict nor the total.
    std::erase_if(*files, [](const archive::SevenZFile& file) { return file.is_anti; });
    // The first remaining entry alone decides this. The test for an empty list must come first, as
    // front() needs an element.
    if (!files->empty() && files->front().encrypted)
        return with_preview_status(std::move(base), PreviewStatus::encrypted, kSevenZEncryptedEntries);
    ArchiveContent content;
    content.format = "7z";
    content.total_entries = files->size();
    // Names are moved out of the list here, so it must not be used for names after this loop.
    for (auto& file : *files) {
        if (content.entries.size() == kArchivePreviewEntries) break;
        content.entries.push_back(ArchiveEntry{.name = std::move(file.name),
                                               .size = file.size,
                                               .compressed_size = file.packed_size,
                                               .is_dir = file.is_dir,
                                               .modified_ms = std::nullopt});
    }
    content.truncated = content.entries.size() < content.total_entries;
    return with_listing(std::move(base), std::move(content));
}

}  // namespace

PreviewDocument preview_archive_file(const std::string& path, PreviewDocument base, CancelSignal cancelled) {
    // An unknown size passes this check; the TAR reader turns it down later, the other two go on
    // without it.
    if (base.size && *base.size > kArchivePreviewSizeLimit)
        return with_preview_status(std::move(base), PreviewStatus::too_large, kTooLarge);
    if (cancelled.load(std::memory_order_relaxed))
        return with_preview_status(std::move(base), PreviewStatus::cancelled, kCancelledMessage);
    // Settled before the path is converted, so an unsupported type is reported as such even when
    // the path is unusable.
    const ArchiveFormat format = preview_format(base);
    if (format == ArchiveFormat::unknown)
        return with_preview_status(std::move(base), PreviewStatus::unsupported, kUnsupportedFormat);
    auto system_path = core::to_system_path(path);
    if (!system_path)
        return with_preview_status(std::move(base), PreviewStatus::error, kOpenFailed,
                                   preview_error_detail(system_path.error()));
    if (format == ArchiveFormat::zip) return preview_zip(*system_path, std::move(base));
    if (format == ArchiveFormat::tar) return preview_tar(*system_path, std::move(base));
    // Only 7z is left at this point, because unknown has returned above. A further format in
    // preview_format needs its own branch before this line.
    return preview_seven_z(*system_path, std::move(base));
}

}  // namespace tervane::preview
