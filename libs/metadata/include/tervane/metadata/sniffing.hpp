#pragma once
// A file's type: first from its extension, then confirmed or corrected by its first bytes; and
// the encoding of a text file.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tervane::metadata {

inline constexpr std::size_t kSniffHeadBytes = 512;
inline constexpr std::size_t kSniffTextWindowBytes = 256;
inline constexpr std::size_t kTextEncodingBytes = 16384;

struct FileType {
    std::string_view mime;
    std::string_view kind_label;

    bool operator==(const FileType&) const = default;
};

struct SniffedType {
    std::string_view mime;
    std::string_view kind_label;
    std::string_view canonical_extension;

    bool operator==(const SniffedType&) const = default;
};

// The text after the last "." of the final path component, ASCII letters lower-cased; none for
// a name without a dot or whose only dot leads it (".profile").
std::optional<std::string> file_extension(std::string_view path);

std::optional<FileType> mime_and_kind_for_extension(std::string_view extension);

// The first matching content rule over the head; `extension` is the lower-cased one, if any.
std::optional<SniffedType> sniff_content_type(std::string_view head, std::optional<std::string_view> extension);

// "UTF-8 BOM", "UTF-32 LE/BE", "UTF-16 LE/BE", "UTF-8" or "Windows-1252".
std::string_view detect_text_encoding(std::string_view bytes);

}  // namespace tervane::metadata
