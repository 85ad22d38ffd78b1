#pragma once
// A ZIP archive open for reading entries by exact name, with every read bounded: what an entry
// claims to hold is never trusted, so a bomb costs no more than the limit asked for.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/file_descriptor.hpp"

namespace tervane::metadata {

inline constexpr std::size_t kZipEntryReadBytes = 524288;

struct ZipEntryBytes {
    std::string bytes;
    bool cut = false;  // the entry held more than the limit
};

class ZipPackage {
public:
    // None when the bytes are no readable ZIP archive.
    static std::unique_ptr<ZipPackage> open(core::UniqueFd file);
    // Over bytes that outlive the package.
    static std::unique_ptr<ZipPackage> open_bytes(std::string_view bytes);

    virtual ~ZipPackage() = default;
    // The names in the archive's order: valid UTF-8 as stored, anything else read as code page
    // 437 (the format's legacy encoding).
    virtual std::vector<std::string> entry_names() const = 0;
    // At most `limit` bytes of the entry's content; none when missing, encrypted or damaged.
    virtual std::optional<ZipEntryBytes> entry_bytes(const std::string& name, std::size_t limit) const = 0;

    // The entry's first kZipEntryReadBytes as UTF-8 with U+FFFD; none as entry_bytes.
    std::optional<std::string> entry_text(const std::string& name) const;
};

}  // namespace tervane::metadata
