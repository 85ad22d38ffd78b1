// ZIP rows from the central directory: names, modes and DOS times as the archive stores them.
#include <fcntl.h>

#include "format_readers.hpp"
#include "tervane/archive/entry_text.hpp"
#include "tervane/archive/zip_directory.hpp"
#include "tervane/core/regular_file.hpp"

namespace tervane::archive {
namespace {

constexpr std::uint8_t kHostDos = 0;
constexpr std::uint8_t kHostUnix = 3;
constexpr std::uint32_t kDosDirectory = 0x10;
constexpr std::uint32_t kDosReadOnly = 0x01;
constexpr std::uint32_t kModeMask = 0170777;
constexpr std::uint32_t kSymlinkBits = 0120000;
constexpr std::uint32_t kFileTypeBits = 0170000;
constexpr std::uint32_t kFolderBits = 0040000;

// Where the mode comes from depends on the host that made the entry. A Unix host keeps it in the
// upper 16 bits: 0x81A40000 gives 0100644. The mask drops the setuid, setgid and sticky bits.
std::optional<std::uint32_t> unix_mode(const ZipCentralEntry& entry) {
    const std::uint32_t attributes = entry.external_attributes;
    if (attributes == 0) return std::nullopt;
    if (entry.host_system() == kHostUnix) return (attributes >> 16) & kModeMask;
    if (entry.host_system() == kHostDos) {
        // DOS has no mode, so one is made up: 040775 for a folder, 0100664 for a file. Read-only
        // clears the write bits, giving 040555 and 0100444.
        std::uint32_t mode = (attributes & kDosDirectory) != 0 ? 040775 : 0100664;
        if ((attributes & kDosReadOnly) != 0) mode &= 0140555;
        return mode;
    }
    // For other hosts the upper half counts as a mode only when something is set there.
    if (attributes > 0xFFFF) return (attributes >> 16) & kModeMask;
    return std::nullopt;
}

std::optional<std::int64_t> dos_time_ms(std::uint16_t date, std::uint16_t time) {
    // Both fields zero stand for no time at all, since day and month 0 are no date.
    if (date == 0 && time == 0) return std::nullopt;
    // The date packs year, month and day as 7, 4 and 5 bits, the time hours, minutes and
    // two-second steps as 5, 6 and 5: 0x5A21 and 0x63C5 give 2025-01-01 12:30:10.
    return civil_to_unix_ms((date >> 9) + 1980, (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63,
                            static_cast<std::int64_t>(time & 31) * 2);
}

RawArchiveEntry raw_entry(ZipCentralEntry entry) {
    RawArchiveEntry raw;
    raw.raw_name = decode_entry_name(entry.raw_name);
    raw.mode = unix_mode(entry);
    // Some writers mark a folder only by its attributes: a folder mode, or (with no file type in
    // the mode) the DOS folder attribute.
    const bool folder_by_attributes = raw.mode && (*raw.mode & kFileTypeBits) != 0
                                          ? (*raw.mode & kFileTypeBits) == kFolderBits
                                          : (entry.external_attributes & kDosDirectory) != 0;
    raw.is_dir = entry.raw_name.ends_with('/') || entry.raw_name.ends_with('\\') || raw.raw_name.ends_with('/') ||
                 folder_by_attributes;
    // Both bits must be set: a regular file, 0100644, has only one of them.
    raw.is_symlink = raw.mode && (*raw.mode & kSymlinkBits) == kSymlinkBits;
    raw.size = entry.size;
    raw.packed_size = entry.packed_size;
    raw.modified_ms = dos_time_ms(entry.dos_date, entry.dos_time);
    raw.encrypted = entry.encrypted();
    raw.header_offset = entry.local_offset;
    return raw;
}

}  // namespace

core::Result<IndexRows> index_zip_archive(const std::filesystem::path& path, std::size_t entry_limit) {
    TRY(auto file, core::open_regular_file(path, O_RDONLY));
    auto end = read_zip_end(file.get());
    if (!end) return core::fail(map_zip_error(end.error(), path));
    // The declared count is held to the limit before any record is read or row stored.
    if (end->declared_entries > entry_limit) return core::fail(too_many_entries_error(end->declared_entries));
    IndexRows out;
    // An entry with an unusable local header costs a warning, not the index; a damaged directory
    // record fails the whole call, and the rows gathered so far go with it.
    const auto read = read_zip_entries(file.get(), *end, [&](std::uint64_t index, ZipCentralEntry entry) {
        if (!entry.local_header_ok) {
            out.warnings.push_back("Could not read ZIP entry #" + std::to_string(index));
            return;
        }
        push_index_entry(out, raw_entry(std::move(entry)));
    });
    if (!read) return core::fail(map_zip_error(read.error(), path));
    return out;
}

}  // namespace tervane::archive
