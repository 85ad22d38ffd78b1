#pragma once
// The one answer of a preview request: its outcome, what the item is, and at most one content
// value the page draws. The same JSON is the command's result and the disk cache's file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "tervane/core/enum_table.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/json_shape.hpp"
#include "tervane/metadata/extracted_metadata.hpp"

namespace tervane::preview {

enum class PreviewStatus { ready, unsupported, too_large, corrupt, encrypted, not_found, cancelled, error, count };

struct ImageContent {
    static constexpr std::string_view kType = "image";
    std::string data_url;
    std::string mime;
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    bool animated = false;
    bool operator==(const ImageContent&) const = default;
};

struct SvgContent {
    static constexpr std::string_view kType = "svg";
    std::string svg;
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    bool operator==(const SvgContent&) const = default;
};

struct PdfContent {
    static constexpr std::string_view kType = "pdf";
    std::string data_base64;
    std::uint64_t byte_length = 0;
    bool encrypted = false;
    std::optional<std::uint32_t> page_count;
    bool operator==(const PdfContent&) const = default;
};

struct AudioContent {
    static constexpr std::string_view kType = "audio";
    std::string data_url;
    std::string mime;
    std::optional<std::uint64_t> duration_ms;
    bool operator==(const AudioContent&) const = default;
};

struct VideoContent {
    static constexpr std::string_view kType = "video";
    std::string data_url;
    std::string mime;
    std::optional<std::uint32_t> width;
    std::optional<std::uint32_t> height;
    std::optional<std::uint64_t> duration_ms;
    std::optional<std::string> codec;
    bool operator==(const VideoContent&) const = default;
};

struct TextContent {
    static constexpr std::string_view kType = "text";
    std::string text;
    std::string encoding;
    std::string language;
    std::uint64_t line_count = 0;
    std::uint64_t total_bytes = 0;
    bool operator==(const TextContent&) const = default;
};

struct CsvContent {
    static constexpr std::string_view kType = "csv";
    std::vector<std::vector<std::string>> rows;
    std::uint64_t total_rows = 0;
    bool truncated = false;
    bool operator==(const CsvContent&) const = default;
};

struct StructuredContent {
    static constexpr std::string_view kType = "structured";
    std::string format;
    std::string text;
    bool truncated = false;
    bool operator==(const StructuredContent&) const = default;
};

struct FontContent {
    static constexpr std::string_view kType = "font";
    std::string family;
    std::string subfamily;
    std::string data_url;
    std::string format;
    bool operator==(const FontContent&) const = default;
};

struct ArchiveEntry {
    std::string name;
    std::uint64_t size = 0;
    std::optional<std::uint64_t> compressed_size;
    bool is_dir = false;
    std::optional<std::int64_t> modified_ms;
    bool operator==(const ArchiveEntry&) const = default;
};

struct ArchiveContent {
    static constexpr std::string_view kType = "archive";
    std::string format;
    std::vector<ArchiveEntry> entries;
    std::uint64_t total_entries = 0;
    bool truncated = false;
    bool operator==(const ArchiveContent&) const = default;
};

struct OfficeSection {
    std::string name;
    std::string text;
    bool operator==(const OfficeSection&) const = default;
};

struct OfficeContent {
    static constexpr std::string_view kType = "office";
    std::string format;
    std::vector<OfficeSection> sections;
    bool truncated = false;
    bool operator==(const OfficeContent&) const = default;
};

struct FolderChild {
    std::string name;
    std::string path;
    std::string kind;  // "folder" or "file"
    bool is_image = false;
    bool operator==(const FolderChild&) const = default;
};

struct FolderContent {
    static constexpr std::string_view kType = "folder";
    std::uint64_t item_count = 0;
    std::uint64_t file_count = 0;
    std::uint64_t folder_count = 0;
    std::vector<FolderChild> children;
    bool operator==(const FolderContent&) const = default;
};

struct ShortcutContent {
    static constexpr std::string_view kType = "shortcut";
    std::optional<std::string> target;
    std::string note;
    bool operator==(const ShortcutContent&) const = default;
};

// In the order of their `type` words.
using PreviewContent =
    std::variant<ImageContent, SvgContent, PdfContent, AudioContent, VideoContent, TextContent, CsvContent,
                 StructuredContent, FontContent, ArchiveContent, OfficeContent, FolderContent, ShortcutContent>;

struct PreviewDocument {
    PreviewStatus status = PreviewStatus::ready;
    std::string kind;
    std::string path;
    std::string name;
    std::optional<std::string> mime;
    std::optional<std::uint64_t> size;
    std::optional<std::int64_t> modified_ms;
    metadata::ExtractedMetadata metadata;
    std::optional<PreviewContent> content;
    std::optional<std::string> message;
    std::optional<std::string> detail;
    bool truncated = false;
    bool cache_hit = false;
    // Answered but kept out of both caches (never written out): a build that a time limit cut short.
    bool uncacheable = false;
    bool operator==(const PreviewDocument&) const = default;
};

// What one request's documents are built with; part of the cache key, never written out.
struct PreviewOptions {
    std::optional<std::string> office_suite_path;
    std::uint64_t text_read_limit = 2'097'152;
    bool builtin_office_extraction = true;
    bool operator==(const PreviewOptions&) const = default;
};

inline constexpr std::string_view kCancelledMessage = "Preview was cancelled.";
inline constexpr std::string_view kNoPreviewMessage = "No built-in preview is available for this file type.";

// The four fields given, nothing else: no MIME type, size, time, content, message or detail.
PreviewDocument new_preview_document(PreviewStatus status, std::string kind, std::string path, std::string name);
PreviewDocument with_preview_message(PreviewDocument document, std::string message);
// The status, message and detail replaced, everything else kept.
PreviewDocument with_preview_status(PreviewDocument document, PreviewStatus status, std::string_view message,
                                    std::optional<std::string> detail = std::nullopt);
// What a detail shows of an error: its technical text, else its message.
std::string preview_error_detail(const core::TervaneError& error);
// The last component's extension, ASCII lower-cased and lossy; empty for ".profile", "..", none.
std::string lowercase_extension(std::string_view path);

// Compact JSON straight into one buffer, keys in declared order.
std::string serialize_preview_document(const PreviewDocument& document);
// The strict reader of that JSON in one pass: unknown keys skipped at every level, a key given
// twice fails, `null` only where a value is optional, integers range-checked. The error is a
// short text nobody shows (a failed read is a cache miss).
core::Expected<PreviewDocument, std::string> parse_preview_document(std::string_view text);
core::Expected<PreviewContent, std::string> parse_preview_content(std::string_view object_text);

}  // namespace tervane::preview

namespace tervane::core::json {

template <>
struct EnumNames<preview::PreviewStatus> {
    static constexpr auto names = enum_table<preview::PreviewStatus, std::string_view>(
        {"ready", "unsupported", "tooLarge", "corrupt", "encrypted", "notFound", "cancelled", "error"});
};

// The command answers with the very text the disk cache stores (serialize_preview_document).
template <>
std::string to_compact<preview::PreviewDocument>(const preview::PreviewDocument& document);

// The content is written by the document's own writer, its form chosen by its `type` word; to the
// page's types it is any value, read by that word.
template <>
struct Codec<preview::PreviewContent> {
    static void describe(TypeVisitor& visitor) { visitor.any(); }
};

#define TERVANE_PREVIEW_FIELDS(T, ...)                        \
    template <>                                               \
    struct Fields<preview::T> {                               \
        using R = preview::T;                                 \
        static constexpr std::string_view name = #T;          \
        static constexpr auto list = std::tuple{__VA_ARGS__}; \
    }

TERVANE_PREVIEW_FIELDS(ImageContent, field("dataUrl", &R::data_url, required), field("mime", &R::mime, required),
                       field("width", &R::width), field("height", &R::height),
                       field("animated", &R::animated, required));
TERVANE_PREVIEW_FIELDS(SvgContent, field("svg", &R::svg, required), field("width", &R::width),
                       field("height", &R::height));
TERVANE_PREVIEW_FIELDS(PdfContent, field("dataBase64", &R::data_base64, required),
                       field("byteLength", &R::byte_length, required), field("encrypted", &R::encrypted, required),
                       field("pageCount", &R::page_count));
TERVANE_PREVIEW_FIELDS(AudioContent, field("dataUrl", &R::data_url, required), field("mime", &R::mime, required),
                       field("durationMs", &R::duration_ms));
TERVANE_PREVIEW_FIELDS(VideoContent, field("dataUrl", &R::data_url, required), field("mime", &R::mime, required),
                       field("width", &R::width), field("height", &R::height), field("durationMs", &R::duration_ms),
                       field("codec", &R::codec));
TERVANE_PREVIEW_FIELDS(TextContent, field("text", &R::text, required), field("encoding", &R::encoding, required),
                       field("language", &R::language, required), field("lineCount", &R::line_count, required),
                       field("totalBytes", &R::total_bytes, required));
TERVANE_PREVIEW_FIELDS(CsvContent, field("rows", &R::rows, required), field("totalRows", &R::total_rows, required),
                       field("truncated", &R::truncated, required));
TERVANE_PREVIEW_FIELDS(StructuredContent, field("format", &R::format, required), field("text", &R::text, required),
                       field("truncated", &R::truncated, required));
TERVANE_PREVIEW_FIELDS(FontContent, field("family", &R::family, required), field("subfamily", &R::subfamily, required),
                       field("dataUrl", &R::data_url, required), field("format", &R::format, required));
TERVANE_PREVIEW_FIELDS(ArchiveEntry, field("name", &R::name, required), field("size", &R::size, required),
                       field("compressedSize", &R::compressed_size, omit_empty), field("isDir", &R::is_dir, required),
                       field("modifiedMs", &R::modified_ms, omit_empty));
TERVANE_PREVIEW_FIELDS(ArchiveContent, field("format", &R::format, required), field("entries", &R::entries, required),
                       field("totalEntries", &R::total_entries, required), field("truncated", &R::truncated, required));
TERVANE_PREVIEW_FIELDS(OfficeSection, field("name", &R::name, required), field("text", &R::text, required));
TERVANE_PREVIEW_FIELDS(OfficeContent, field("format", &R::format, required), field("sections", &R::sections, required),
                       field("truncated", &R::truncated, required));
TERVANE_PREVIEW_FIELDS(FolderChild, field("name", &R::name, required), field("path", &R::path, required),
                       field("kind", &R::kind, required), field("isImage", &R::is_image, required));
TERVANE_PREVIEW_FIELDS(FolderContent, field("itemCount", &R::item_count, required),
                       field("fileCount", &R::file_count, required), field("folderCount", &R::folder_count, required),
                       field("children", &R::children, required));
TERVANE_PREVIEW_FIELDS(ShortcutContent, field("target", &R::target, omit_empty), field("note", &R::note, required));
// `metadata` and `content` have writers of their own; `omit_empty` marks the document-level
// optionals that are left out rather than written as null.
TERVANE_PREVIEW_FIELDS(PreviewDocument, field("status", &R::status, required), field("kind", &R::kind, required),
                       field("path", &R::path, required), field("name", &R::name, required),
                       field("mime", &R::mime, omit_empty), field("size", &R::size, omit_empty),
                       field("modifiedMs", &R::modified_ms, omit_empty), field("metadata", &R::metadata),
                       field("content", &R::content, omit_empty), field("message", &R::message, omit_empty),
                       field("detail", &R::detail, omit_empty), field("truncated", &R::truncated),
                       field("cacheHit", &R::cache_hit));

#undef TERVANE_PREVIEW_FIELDS

}  // namespace tervane::core::json
