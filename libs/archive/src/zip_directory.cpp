/*
 * Parses a ZIP archive's directory by hand from a file descriptor, in two calls made in order:
 * read_zip_end finds where the central directory lies and how many records it declares, and
 * read_zip_entries walks those records from that result and hands each one to a callback. Both
 * read through a WindowReader, whose views may last only until its next read. Offsets taken from
 * the file are bounded by subtraction, which cannot wrap, before a read uses them. Failures travel
 * as a ZipError until map_zip_error turns one into the caller's error with the archive's path.
 */
#include "tervane/archive/zip_directory.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace tervane::archive {
namespace {

constexpr std::string_view kEndSignature = "PK\x05\x06";
constexpr std::string_view kZip64EndSignature = "PK\x06\x06";
constexpr std::string_view kZip64LocatorSignature = "PK\x06\x07";
constexpr std::string_view kCentralSignature = "PK\x01\x02";
constexpr std::string_view kLocalSignature = "PK\x03\x04";
// Sizes in bytes of the records' fixed parts; names, extra fields and comments come after them and
// are counted separately.
constexpr std::size_t kEndSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::size_t kZip64EndSize = 56;
constexpr std::size_t kCentralSize = 46;
constexpr std::size_t kLocalSize = 30;
constexpr std::size_t kMaxCommentSize = 0xFFFF;
constexpr std::uint16_t kZip64ExtraId = 0x0001;
// One record's variable part is at most three 16-bit lengths; the window holds a whole record.
constexpr std::size_t kWindowSize = 256 * 1024;

// ZIP numbers are little-endian: the bytes 2E 00 give 46. The cast to unsigned char keeps a byte
// above 0x7F from spreading its sign into the high bits. The range is not checked here, so the
// caller must hold two bytes from `at` on (four for u32, eight for u64).
std::uint16_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t u32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(u16(b, at)) | static_cast<std::uint32_t>(u16(b, at + 2)) << 16;
}

std::uint64_t u64(std::string_view b, std::size_t at) {
    return static_cast<std::uint64_t>(u32(b, at)) | static_cast<std::uint64_t>(u32(b, at + 4)) << 32;
}

ZipError invalid(std::string text) { return {ZipError::Kind::invalid, std::move(text), {}}; }
ZipError unsupported(std::string text) { return {ZipError::Kind::unsupported, std::move(text), {}}; }
// Takes errno as it stands, so it has to be called straight after the system call that failed.
ZipError io_failure() { return {ZipError::Kind::io, {}, core::io_error_from_errno(errno)}; }

// Reads at any offset through one window, so that records lying close together (the central
// directory, and the local headers of small entries) cost no system call each.
class WindowReader {
public:
    WindowReader(int fd, std::uint64_t file_size) : fd_(fd), file_size_(file_size) {}

    // Exactly `size` bytes at `offset`, or an error when the file ends first.
    ZipResult<std::string_view> read(std::uint64_t offset, std::size_t size) {
        // The offset is tested first so that the subtraction cannot wrap; past this test offset +
        // size is at most the file size.
        if (offset > file_size_ || size > file_size_ - offset)
            return core::unexpected(invalid("unexpected end of file"));
        // A request wholly inside the window is served from memory; any other refills the window
        // from `offset` on. The view returned points into the window, so a caller finishes with
        // it, or copies it, before the next read on the same reader.
        if (offset < start_ || offset + size > start_ + window_.size()) TRY_VOID(fill(offset, size));
        return std::string_view(window_).substr(static_cast<std::size_t>(offset - start_), size);
    }

private:
    ZipResult<void> fill(std::uint64_t offset, std::size_t size) {
        // A full window is asked for, or more for a larger request, but never past the end of the
        // file: with 300 bytes left and 46 wanted, 300 are read.
        const std::size_t want = static_cast<std::size_t>(
            std::min<std::uint64_t>(std::max(size, kWindowSize), file_size_ - offset));
        window_.resize(want);
        std::size_t filled = 0;
        while (filled < want) {
            // pread may return less than asked, hence the loop, and it leaves the descriptor's own
            // position alone.
            const ssize_t got = ::pread(fd_, window_.data() + filled, want - filled,
                                        static_cast<off_t>(offset + filled));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return core::unexpected(io_failure());
            // The file has become shorter than its size said; what was read still serves if it
            // covers the request.
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
        }
        window_.resize(filled);
        start_ = offset;
        if (filled < size) return core::unexpected(invalid("unexpected end of file"));
        return {};
    }

    int fd_;
    std::uint64_t file_size_;
    std::uint64_t start_ = 0;
    std::string window_;
};

// Marks the fields of a central record that have all bits set, the sign that the real value is in
// the ZIP64 extra field.
struct Zip64Fields {
    bool size, packed, offset, disk;
};

// Takes the 64-bit values the ZIP64 extra field holds for the fields marked full.
ZipResult<void> apply_zip64_extra(std::string_view extra, Zip64Fields need, ZipCentralEntry& entry) {
    if (!need.size && !need.packed && !need.offset) return {};
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        const std::uint16_t id = u16(extra, at);
        const std::uint16_t length = u16(extra, at + 2);
        // A block that claims more bytes than are left ends the search, which then reports the
        // field as missing.
        if (at + 4 + length > extra.size()) break;
        if (id == kZip64ExtraId) {
            const std::string_view body = extra.substr(at + 4, length);
            std::size_t read = 0;
            // The field holds values only for what is marked, in the order size, packed size,
            // offset, so each take starts where the last one stopped. With the packed size and the
            // offset marked, they are bytes 0-7 and 8-15 of the body; asking in another order
            // would swap them.
            const auto take = [&](std::uint64_t& field) -> bool {
                if (read + 8 > body.size()) return false;
                field = u64(body, read);
                read += 8;
                return true;
            };
            if ((need.size && !take(entry.size)) || (need.packed && !take(entry.packed_size)) ||
                (need.offset && !take(entry.local_offset)))
                return core::unexpected(invalid("ZIP64 extra field is too short"));
            return {};
        }
        at += 4 + length;
    }
    return core::unexpected(invalid("ZIP64 extra field is missing"));
}

// True when the archive has a ZIP64 end record, whose values then fill `end`.
ZipResult<bool> read_zip64_end(WindowReader& reader, std::uint64_t end_offset, ZipEnd& end) {
    // The locator sits directly before the end record. Without one the archive is an ordinary ZIP
    // and `end` stays as it was.
    if (end_offset < kZip64LocatorSize) return false;
    TRY(auto locator, reader.read(end_offset - kZip64LocatorSize, kZip64LocatorSize));
    if (!locator.starts_with(kZip64LocatorSignature)) return false;
    if (u32(locator, 4) != 0 || u32(locator, 16) > 1) return core::unexpected(unsupported("multi-disk archives"));
    const std::uint64_t record_at = u64(locator, 8);
    // The record has to end at or before the locator: with the end record at 1000 the locator is
    // at 980, so the record starts at 924 at the latest.
    if (record_at > end_offset - kZip64LocatorSize || end_offset - kZip64LocatorSize - record_at < kZip64EndSize)
        return core::unexpected(invalid("ZIP64 end record lies outside the file"));
    TRY(auto record, reader.read(record_at, kZip64EndSize));
    if (!record.starts_with(kZip64EndSignature)) return core::unexpected(invalid("ZIP64 end record not found"));
    if (u32(record, 16) != 0 || u32(record, 20) != 0) return core::unexpected(unsupported("multi-disk archives"));
    end.declared_entries = u64(record, 32);
    end.directory_size = u64(record, 40);
    end.directory_offset = u64(record, 48);
    // The directory must now end before this record instead of the older one; read_zip_entries
    // uses end_offset as that bound.
    end.end_offset = record_at;
    return true;
}

}  // namespace

ZipResult<ZipEnd> read_zip_end(int fd) {
    struct stat info{};
    if (::fstat(fd, &info) != 0) return core::unexpected(io_failure());
    ZipEnd end;
    end.file_size = static_cast<std::uint64_t>(info.st_size);
    if (end.file_size < kEndSize) return core::unexpected(invalid("Could not find EOCD"));
    WindowReader reader(fd, end.file_size);
    // The comment length is a 16-bit number, so the search covers the last 22 + 65535 = 65557
    // bytes at most.
    const std::uint64_t tail_size = std::min<std::uint64_t>(end.file_size, kEndSize + kMaxCommentSize);
    TRY(auto tail, reader.read(end.file_size - tail_size, static_cast<std::size_t>(tail_size)));
    // A copy, because read_zip64_end reads through the same reader and may refill its window while
    // `record` is still needed.
    const std::string tail_copy(tail);
    // The last end record whose comment fits the file is the archive's own.
    std::size_t found = std::string::npos;
    // The test comes before the step down, so the first place tried is size - 22, the last where a
    // whole record fits, and the final one is 0.
    for (std::size_t at = tail_copy.size() - kEndSize + 1; at-- > 0;) {
        if (std::string_view(tail_copy).substr(at, 4) != kEndSignature) continue;
        // Bytes left over after the comment are accepted; a comment that would run past the end
        // rules the match out.
        if (at + kEndSize + u16(tail_copy, at + 20) <= tail_copy.size()) {
            found = at;
            break;
        }
    }
    if (found == std::string::npos) return core::unexpected(invalid("Could not find EOCD"));
    const std::string_view record = std::string_view(tail_copy).substr(found, kEndSize);
    end.end_offset = end.file_size - tail_size + found;
    // A sound ZIP64 record holds the real values; the older record's fields may then be
    // placeholders, or damaged, and are not read.
    TRY(const bool zip64, read_zip64_end(reader, end.end_offset, end));
    if (zip64) return end;
    if (u16(record, 4) != 0 || u16(record, 6) != 0) return core::unexpected(unsupported("multi-disk archives"));
    end.declared_entries = u16(record, 10);
    end.directory_size = u32(record, 12);
    end.directory_offset = u32(record, 16);
    return end;
}

ZipResult<void> read_zip_entries(int fd, const ZipEnd& end,
                                 const std::function<void(std::uint64_t, ZipCentralEntry)>& on_entry) {
    if (end.directory_offset > end.end_offset || end.directory_size > end.end_offset - end.directory_offset)
        return core::unexpected(invalid("central directory lies outside the file"));
    // Every record takes at least its fixed part, so a count the directory cannot hold is damage
    // found before anything is allocated for it.
    if (end.declared_entries > end.directory_size / kCentralSize)
        return core::unexpected(invalid("declared entry count does not fit the central directory"));
    // The directory and the local headers can lie far apart, so each has a window; with one shared
    // window every entry could force two refills.
    WindowReader reader(fd, end.file_size);
    WindowReader local_reader(fd, end.file_size);
    const std::uint64_t directory_end = end.directory_offset + end.directory_size;
    std::uint64_t at = end.directory_offset;
    for (std::uint64_t index = 0; index < end.declared_entries; ++index) {
        // `at` never passes directory_end, since each step forward was checked against it, so this
        // subtraction cannot wrap.
        if (directory_end - at < kCentralSize) return core::unexpected(invalid("central directory is truncated"));
        TRY(auto fixed, reader.read(at, kCentralSize));
        if (!fixed.starts_with(kCentralSignature)) return core::unexpected(invalid("Invalid Central Directory header"));
        ZipCentralEntry entry;
        // Everything needed from `fixed` is taken before the next read on `reader`, which may
        // refill the window under it.
        entry.version_made_by = u16(fixed, 4);
        entry.flags = u16(fixed, 8);
        entry.method = u16(fixed, 10);
        entry.dos_time = u16(fixed, 12);
        entry.dos_date = u16(fixed, 14);
        entry.packed_size = u32(fixed, 20);
        entry.size = u32(fixed, 24);
        const std::size_t name_size = u16(fixed, 28);
        const std::size_t extra_size = u16(fixed, 30);
        const std::size_t comment_size = u16(fixed, 32);
        const std::uint16_t disk = u16(fixed, 34);
        entry.external_attributes = u32(fixed, 38);
        entry.local_offset = u32(fixed, 42);
        const std::size_t variable = name_size + extra_size + comment_size;
        if (directory_end - at - kCentralSize < variable)
            return core::unexpected(invalid("central directory record is truncated"));
        TRY(auto rest, reader.read(at + kCentralSize, variable));
        entry.raw_name = std::string(rest.substr(0, name_size));
        // The marks are worked out from the 32-bit values before the call overwrites those same
        // fields.
        TRY_VOID(apply_zip64_extra(rest.substr(name_size, extra_size),
                                   {entry.size == 0xFFFFFFFF, entry.packed_size == 0xFFFFFFFF,
                                    entry.local_offset == 0xFFFFFFFF, disk == 0xFFFF},
                                   entry));
        at += kCentralSize + variable;

        // The entry's local header and data must lie before the central directory.
        if (entry.local_offset <= end.directory_offset && end.directory_offset - entry.local_offset >= kLocalSize) {
            // A local header that cannot be read or has another signature does not end the walk:
            // the entry is still handed on, and the callback judges it by local_header_ok.
            if (auto local = local_reader.read(entry.local_offset, kLocalSize);
                local && local->starts_with(kLocalSignature)) {
                // The local header's own name and extra lengths count here, as they can differ
                // from the central record's. With the header at 100, a 5-byte name and no extra
                // field, the data starts at 135; with the directory at 200, up to 65 packed bytes
                // fit.
                const std::uint64_t data_at = entry.local_offset + kLocalSize + u16(*local, 26) + u16(*local, 28);
                entry.local_header_ok = data_at <= end.directory_offset &&
                                        entry.packed_size <= end.directory_offset - data_at;
            }
        }
        // Entries are handed over as they are parsed, so the callback may have seen some before a
        // later record fails the whole read.
        on_entry(index, std::move(entry));
    }
    return {};
}

core::TervaneError map_zip_error(const ZipError& error, const std::filesystem::path& archive_path) {
    const std::string& location = archive_path.native();
    switch (error.kind) {
        case ZipError::Kind::io: return core::error_from_io(error.io, location);
        case ZipError::Kind::unsupported:
            return core::with_location(
                core::new_tervane_error(core::ErrorCode::ProviderUnsupported, "Unsupported ZIP feature: " + error.text),
                location);
        case ZipError::Kind::invalid_password: {
            auto mapped = core::new_tervane_error(core::ErrorCode::ArchiveEncrypted, "This ZIP archive is encrypted.");
            mapped.detail = "password-required";
            return core::with_location(std::move(mapped), location);
        }
        // Damage gets the general message below, with the parser's own text kept in the detail.
        case ZipError::Kind::invalid: break;
    }
    auto mapped = core::new_tervane_error(core::ErrorCode::ArchiveCorrupt, "The ZIP archive appears to be damaged.");
    mapped.detail = error.text;
    return core::with_location(std::move(mapped), location);
}

}  // namespace tervane::archive
