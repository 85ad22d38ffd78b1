#pragma once
// The ZIP central directory read by hand: the end record (and its ZIP64 form), the declared
// entry count checked before any record is read, and per entry its raw name, DOS date and time,
// host system and attributes, sizes, flags and a check of its local header.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "tervane/core/error.hpp"
#include "tervane/core/expected.hpp"
#include "tervane/core/io_error.hpp"

namespace tervane::archive {

struct ZipError {
    enum class Kind { io, unsupported, invalid_password, invalid };
    Kind kind = Kind::invalid;
    std::string text;  // the reason (unsupported) or the damage found (invalid)
    core::IoError io;  // for io
};

struct ZipCentralEntry {
    std::string raw_name;  // the stored bytes
    std::uint16_t version_made_by = 0;
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint16_t dos_time = 0;
    std::uint16_t dos_date = 0;
    std::uint64_t packed_size = 0;
    std::uint64_t size = 0;
    std::uint64_t local_offset = 0;
    std::uint32_t external_attributes = 0;
    bool local_header_ok = false;  // the local header is where the entry says, with its data in the file

    std::uint8_t host_system() const { return static_cast<std::uint8_t>(version_made_by >> 8); }
    bool encrypted() const { return (flags & 1) != 0; }
};

// Where the central directory lies, as the end record (or its ZIP64 form) declares it.
struct ZipEnd {
    std::uint64_t declared_entries = 0;
    std::uint64_t directory_offset = 0;
    std::uint64_t directory_size = 0;
    std::uint64_t end_offset = 0;  // where the end records start
    std::uint64_t file_size = 0;
};

template <class T>
using ZipResult = core::Expected<T, ZipError>;

// The end record of the open file; nothing of the directory itself is read.
ZipResult<ZipEnd> read_zip_end(int fd);
// Each central record in order; fails on the first damaged record.
ZipResult<void> read_zip_entries(int fd, const ZipEnd& end,
                                 const std::function<void(std::uint64_t index, ZipCentralEntry entry)>& on_entry);

core::TervaneError map_zip_error(const ZipError& error, const std::filesystem::path& archive_path);

}  // namespace tervane::archive
