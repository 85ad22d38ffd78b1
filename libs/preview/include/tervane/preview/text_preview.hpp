#pragma once
// Previews of files that hold text: plain text and source, CSV as a grid, JSON and XML
// re-indented. Each reads one bounded prefix and never fails the request.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tervane/core/error.hpp"
#include "tervane/preview/preview_document.hpp"

namespace tervane::preview {

// The CSV, JSON and XML handlers read no more than this whatever the limit says.
inline constexpr std::uint64_t kStructuredReadCap = 5'242'880;
// Every handler reads at least this much.
inline constexpr std::uint64_t kMinimumReadLimit = 1024;
inline constexpr std::size_t kCsvMaxRows = 200;
inline constexpr std::size_t kCsvMaxFields = 50;
// Bytes the not-text check looks at.
inline constexpr std::size_t kTextCheckWindow = 2048;

struct FilePrefix {
    std::string bytes;
    bool truncated = false;
    std::uint64_t file_size = 0;
};

struct DecodedText {
    std::string text;
    std::string encoding;
};

// At most `limit` bytes from the start of a regular file (anything else is refused, never opened).
core::Result<FilePrefix> read_file_prefix(const std::string& path, std::uint64_t limit);
DecodedText decode_text_bytes(std::string_view bytes, const std::optional<std::string>& hint, bool truncated);
std::string decode_utf16_bytes(std::string_view bytes, bool little_endian, bool truncated);
// The hint's upper-case form names UTF-16.
bool hint_names_utf16(const std::optional<std::string>& hint);
// Every control character but tab, line feed and carriage return, and DEL, becomes U+FFFD.
std::string replace_control_chars(std::string_view text);
// Lines split at line feeds, a final one opening no further line; at least 1.
std::uint64_t count_text_lines(std::string_view text);
// The highlighting language of a text preview: from the routed kind, else the extension.
std::string text_language(std::string_view kind, std::string_view extension);
// Parsed as JSON (deeper than 128 levels is invalid) and written back indented by two spaces,
// keys in byte order, the last of a repeated key kept; nullopt when it does not parse.
std::optional<std::string> pretty_json(std::string_view text);
// Re-indented tag by tag, without parsing.
std::string reindent_xml(std::string_view text);
// The grid of a CSV text, capped at kCsvMaxRows rows of kCsvMaxFields fields.
CsvContent parse_csv_text(std::string_view text);

PreviewDocument preview_text_file(const std::string& path, PreviewDocument base, std::string_view kind,
                                  std::uint64_t limit);
PreviewDocument preview_csv_file(const std::string& path, PreviewDocument base, std::uint64_t limit);
PreviewDocument preview_json_file(const std::string& path, PreviewDocument base, std::uint64_t limit);
PreviewDocument preview_xml_file(const std::string& path, PreviewDocument base, std::uint64_t limit);

}  // namespace tervane::preview
