// TAR rows: every header counted against the entry limit, damage after the first readable
// header ending the listing with a warning.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <numeric>
#include <vector>

#include "format_readers.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/gzip_stream.hpp"
#include "tervane/archive/tar_reader.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/regular_file.hpp"

namespace tervane::archive {
namespace {

// A base-256 header can state any 64-bit time; one that milliseconds cannot hold is no time.
std::optional<std::int64_t> mtime_ms(std::int64_t seconds) {
    constexpr std::int64_t kLimit = std::numeric_limits<std::int64_t>::max() / 1000;
    if (seconds > kLimit || seconds < -kLimit) return std::nullopt;
    return seconds * 1000;
}

// Large reads: a TAR stream is read through, data included.
constexpr std::size_t kTarBlockSize = 64 * 1024;

// The plain bytes of a TAR file.
class FileSource final : public ByteSource {
public:
    explicit FileSource(core::UniqueFd fd) : fd_(std::move(fd)) {}
    core::Result<std::size_t> read(char* into, std::size_t size) override {
        while (true) {
            const ssize_t got = ::read(fd_.get(), into, size);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return core::fail(core::error_from_errno(errno));
            return static_cast<std::size_t>(got);
        }
    }

private:
    core::UniqueFd fd_;
};

struct OpenStream {
    std::unique_ptr<ByteSource> source;
    std::vector<char> block = std::vector<char>(kTarBlockSize);
};

la_ssize_t read_block(::archive* reader, void* client, const void** buffer) {
    auto* stream = static_cast<OpenStream*>(client);
    auto got = stream->source->read_view(stream->block);
    if (!got) {
        const core::TervaneError& error = got.error();
        archive_set_error(reader, EIO, "%s", error.detail.value_or(error.message).c_str());
        return -1;
    }
    *buffer = got->data();
    return static_cast<la_ssize_t>(got->size());
}

int close_stream(::archive*, void* client) {
    delete static_cast<OpenStream*>(client);
    return ARCHIVE_OK;
}

bool has_gzip_magic(int fd) {
    unsigned char magic[2] = {};
    return ::pread(fd, magic, sizeof magic, 0) == 2 && magic[0] == 0x1F && magic[1] == 0x8B;
}

// The access points still describe the open file.
bool points_fit(int fd, const GzipAccessMap& map) {
    struct stat info{};
    return ::fstat(fd, &info) == 0 && gzip_identity_of(info) == map.file;
}

// The TAR format alone over the stream; a gzip layer is taken off by the source, not by
// libarchive, which would also take other filters.
core::Result<TarReader> open_reader_over(const std::filesystem::path& path, std::unique_ptr<ByteSource> source,
                                         bool rar = false) {
    TarReader reader(archive_read_new());
    if (!reader) return core::fail(core::ErrorCode::Internal, "The TAR reader could not be created.");
    if (rar) {
        archive_read_support_format_rar(reader.get());
        archive_read_support_format_rar5(reader.get());
    } else {
        archive_read_support_format_tar(reader.get());
    }
    auto* client = new OpenStream{std::move(source)};
    // On failure libarchive has already called close_stream, which freed the client.
    if (archive_read_open(reader.get(), client, nullptr, read_block, close_stream) != ARCHIVE_OK) {
        auto error = core::new_tervane_error(
            core::ErrorCode::ArchiveCorrupt,
            rar ? "The RAR archive appears to be damaged." : "The TAR archive has no readable entries.");
        if (const char* text = archive_error_string(reader.get())) error.detail = text;
        return core::fail(core::with_location(std::move(error), path.native()));
    }
    return reader;
}

constexpr std::size_t kTarHeaderBytes = 512;
constexpr std::size_t kChecksumAt = 148;
constexpr std::size_t kChecksumBytes = 8;

// An octal header number, leading blanks skipped, ending at the first other byte.
std::uint64_t octal_field(std::string_view field) {
    std::size_t at = 0;
    while (at < field.size() && field[at] == ' ') ++at;
    std::uint64_t value = 0;
    for (; at < field.size() && field[at] >= '0' && field[at] <= '7'; ++at) value = value * 8 + (field[at] - '0');
    return value;
}

// libarchive takes a TAR whose first header fails its checksum for another format; the block
// itself tells that damage apart from a file that holds no entries.
bool first_checksum_invalid(const std::filesystem::path& path, bool compressed) {
    auto fd = core::open_regular_file(path, O_RDONLY);
    if (!fd) return false;
    std::unique_ptr<ByteSource> source;
    if (compressed && has_gzip_magic(fd->get()))
        source = std::make_unique<GzipSource>(std::move(*fd));
    else
        source = std::make_unique<FileSource>(std::move(*fd));
    std::string block(kTarHeaderBytes, '\0');
    for (std::size_t filled = 0; filled < block.size();) {
        auto got = source->read(block.data() + filled, block.size() - filled);
        if (!got || *got == 0) return false;
        filled += *got;
    }
    const std::uint64_t stated = octal_field(std::string_view(block).substr(kChecksumAt, kChecksumBytes));
    if (stated == 0) return false;
    block.replace(kChecksumAt, kChecksumBytes, kChecksumBytes, ' ');
    const auto sum = std::accumulate(block.begin(), block.end(), std::uint64_t{0},
                                     [](std::uint64_t total, char c) { return total + static_cast<unsigned char>(c); });
    return sum != stated;
}

core::TervaneError no_entries_error(const std::filesystem::path& path, bool compressed) {
    const char* message = first_checksum_invalid(path, compressed) ? "The TAR archive header checksum is invalid."
                                                                   : "The TAR archive has no readable entries.";
    return core::with_location(core::new_tervane_error(core::ErrorCode::ArchiveCorrupt, message), path.native());
}

// The pathname as stored; a PAX path that the C locale cannot show comes as its UTF-8.
const char* entry_name(::archive_entry* entry) {
    if (const char* name = archive_entry_pathname(entry)) return name;
    return archive_entry_pathname_utf8(entry);
}

std::optional<std::string> link_target(::archive_entry* entry) {
    const char* target = archive_entry_hardlink(entry);
    if (!target) target = archive_entry_symlink(entry);
    if (!target) target = archive_entry_hardlink_utf8(entry);
    if (!target) target = archive_entry_symlink_utf8(entry);
    if (!target || !*target) return std::nullopt;
    return std::string(target);
}

}  // namespace

void TarReaderDeleter::operator()(::archive* reader) const { archive_read_free(reader); }

core::Result<TarReader> open_tar_reader(const std::filesystem::path& path, bool compressed,
                                        std::shared_ptr<const GzipAccessMap> access, std::uint64_t from) {
    TRY(auto fd, core::open_regular_file(path, O_RDONLY));
    std::unique_ptr<ByteSource> source;
    // A file without the gzip magic is read as it is, as a plain TAR.
    if (!compressed || !has_gzip_magic(fd.get())) {
        if (from > 0 && ::lseek(fd.get(), static_cast<off_t>(from), SEEK_SET) < 0)
            return core::fail(core::error_from_errno(errno, path.native()));
        source = std::make_unique<FileSource>(std::move(fd));
    } else if (access && points_fit(fd.get(), *access)) {
        source = parallel_gzip_source(std::move(fd), std::move(access), from);
    } else if (from == 0) {
        source = std::make_unique<GzipSource>(std::move(fd));
    } else {
        // Only the points of this very file lead into its stream part-way.
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::ArchiveCorrupt, "The archive changed since it was read."),
            path.native()));
    }
    return open_reader_over(path, std::move(source));
}

namespace {

// Every header of the reader as a row; the gzip layer (when `noting`) notes its access points.
core::Result<IndexRows> read_rows(::archive* reader_handle, std::size_t entry_limit, GzipSource* noting) {
    IndexRows out;
    std::size_t headers = 0;
    bool in_damage = false;
    // The last entry read whole, which names where damage was met.
    std::string last_read;
    ::archive_entry* entry = nullptr;
    while (true) {
        const int status = archive_read_next_header(reader_handle, &entry);
        if (status == ARCHIVE_EOF) {
            // The padding after the last record: the points count once the stream ended whole.
            if (noting) {
                std::vector<char> rest(kTarBlockSize);
                for (auto got = noting->read(rest.data(), rest.size()); got && *got > 0;
                     got = noting->read(rest.data(), rest.size())) {}
                out.gzip_access = noting->access_map();
            }
            break;
        }
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) {
            // One warning for each damaged stretch, however many blocks it spans.
            if (!in_damage && out.warnings.size() <= kUnsafePathWarningCap)
                out.warnings.push_back(archive_damage_warning(last_read));
            in_damage = true;
            // A damaged header is passed over and the next one sought; anything worse ends the reading.
            if (status == ARCHIVE_RETRY) continue;
            break;
        }
        if (++headers > entry_limit) return core::fail(too_many_entries_error(std::nullopt));
        const char* name = entry_name(entry);
        if (!name) {
            out.warnings.emplace_back("Skipped a TAR entry with a non-decodable name.");
            continue;
        }
        RawArchiveEntry raw;
        // The name's bytes as stored: names that are not UTF-8 travel through the path escape.
        raw.raw_name = name;
        raw.header_offset = static_cast<std::uint64_t>(archive_read_header_position(reader_handle));
        last_read = normalize_entry_path(name).path;
        in_damage = false;
        const auto type = archive_entry_filetype(entry);
        raw.is_dir = type == AE_IFDIR;
        raw.is_hardlink = archive_entry_hardlink(entry) || archive_entry_hardlink_utf8(entry);
        raw.is_symlink = !raw.is_hardlink && type == AE_IFLNK;
        raw.is_special = !raw.is_hardlink &&
                         (type == AE_IFCHR || type == AE_IFBLK || type == AE_IFIFO || type == AE_IFSOCK);
        // A sparse member states its real size (holes included), not the bytes it stores.
        raw.size = archive_entry_size_is_set(entry) && archive_entry_size(entry) > 0
                       ? static_cast<std::uint64_t>(archive_entry_size(entry))
                       : 0;
        if (raw.is_dir || raw.is_special) raw.size = 0;
        if (archive_entry_mtime_is_set(entry)) raw.modified_ms = mtime_ms(archive_entry_mtime(entry));
        raw.mode = static_cast<std::uint32_t>(archive_entry_perm(entry)) & 0777;
        raw.encrypted = archive_entry_is_encrypted(entry) != 0;
        if (raw.is_hardlink || raw.is_symlink) raw.link_target = link_target(entry);
        push_index_entry(out, std::move(raw));
    }
    return out;
}

}  // namespace

core::Result<IndexRows> index_tar_archive(const std::filesystem::path& path, bool compressed, std::size_t entry_limit,
                                          std::uint64_t gzip_spacing) {
    TRY(auto fd, core::open_regular_file(path, O_RDONLY));
    // The gzip layer notes where its stream can be entered again, for the reads that follow.
    GzipSource* noting = nullptr;
    std::unique_ptr<ByteSource> source;
    if (compressed && has_gzip_magic(fd.get())) {
        auto gzip = std::make_unique<GzipSource>(std::move(fd), gzip_spacing);
        noting = gzip.get();
        source = std::move(gzip);
    } else {
        source = std::make_unique<FileSource>(std::move(fd));
    }
    auto opened = open_reader_over(path, std::move(source));
    if (!opened) return core::fail(no_entries_error(path, compressed));
    TRY(IndexRows out, read_rows(opened->get(), entry_limit, noting));
    // An archive that ends cleanly before any entry is empty; one damaged from its start is not.
    if (out.rows.empty() && !out.warnings.empty() && out.warnings.front().starts_with(kLostEntryWarnings[0]))
        return core::fail(no_entries_error(path, compressed));
    return out;
}

core::Result<TarReader> open_rar_reader(const std::filesystem::path& path) {
    TRY(auto fd, core::open_regular_file(path, O_RDONLY));
    return open_reader_over(path, std::make_unique<FileSource>(std::move(fd)), true);
}

core::Result<IndexRows> index_rar_by_libarchive(const std::filesystem::path& path, std::size_t entry_limit) {
    TRY(auto reader, open_rar_reader(path));
    TRY(IndexRows out, read_rows(reader.get(), entry_limit, nullptr));
    out.read_by_libarchive = true;
    return out;
}

}  // namespace tervane::archive
