#pragma once
// Office packages (OOXML and ODF): the type, title, author, counts and a few details from the raw
// XML of a few entries, found with plain text searches; no XML parser.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/file_descriptor.hpp"
#include "tervane/metadata/extracted_metadata.hpp"

namespace tervane::metadata {

inline constexpr std::size_t kZipEntryReadBytes = 524288;

// A ZIP archive open for reading entries by exact name. Each read takes at most
// kZipEntryReadBytes of decompressed content, so a bomb costs no more than that.
class ZipPackage {
public:
    // None when the bytes are no readable ZIP archive.
    static std::unique_ptr<ZipPackage> open(core::UniqueFd file);
    // Over bytes that outlive the package.
    static std::unique_ptr<ZipPackage> open_bytes(std::string_view bytes);

    virtual ~ZipPackage() = default;
    // The entry's first bytes as UTF-8 with U+FFFD; none when missing, encrypted or damaged.
    virtual std::optional<std::string> entry_text(const std::string& name) const = 0;
};

// The first element `name`'s text, trimmed, the five predefined entities decoded in one pass;
// none when missing or empty.
std::optional<std::string> xml_element_text(std::string_view xml, std::string_view name);

// Non-overlapping occurrences, left to right.
std::uint32_t count_occurrences(std::string_view text, std::string_view needle);

// `extension` is the lower-cased one, the fallback when the package names no type.
ExtractedMetadata read_office_properties(const ZipPackage& package, std::optional<std::string_view> extension);

}  // namespace tervane::metadata
