/*
 * Builds the previews for plain text, CSV, JSON and XML files, all along the same path: read a
 * bounded prefix, decode it, replace control characters, then shape the content for the format.
 * The read limit is raised to a minimum and, for the three structured formats, also capped. A
 * failed read gives an error status, while a cut file stays ready and carries a message about how
 * much is shown. JSON and XML are reformatted only when the whole file was read.
 */
#include <algorithm>

#include <fmt/format.h>

#include "tervane/preview/text_preview.hpp"

namespace tervane::preview {
namespace {

constexpr std::string_view kNotTextMessage = "This file does not look like text and cannot be shown as plain text.";
constexpr std::string_view kInvalidJsonMessage = "This file is not valid JSON; showing it as text.";
// More than one byte in five of these and the file is no text.
constexpr std::size_t kNotTextPercent = 20;

// The cap is applied last, so it holds even over the minimum.
std::uint64_t structured_limit(std::uint64_t limit) {
    return std::min(std::max(limit, kMinimumReadLimit), kStructuredReadCap);
}

PreviewDocument read_failed(PreviewDocument base, std::string_view message, const core::TervaneError& error) {
    return with_preview_status(std::move(base), PreviewStatus::error, message, preview_error_detail(error));
}

std::string cut_message(const FilePrefix& prefix) {
    return fmt::format("Showing the first {} of {} bytes.", prefix.bytes.size(), prefix.file_size);
}

// Looks at no more than the first kTextCheckWindow bytes. Bytes 0x09 to 0x0D count as text. The
// comparison is strict: in a window of 10 bytes, 2 control bytes give 200 > 200 and pass, while 3
// give 300 and fail. An empty window passes.
bool looks_like_binary(std::string_view bytes) {
    const std::string_view window = bytes.substr(0, kTextCheckWindow);
    std::size_t controls = 0;
    for (const char c : window) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x09 || (byte >= 0x0E && byte <= 0x1F) || byte == 0x7F) ++controls;
    }
    return controls * 100 > window.size() * kNotTextPercent;
}

// The decoded, control-replaced text of a prefix, with the label noted in the metadata.
std::string decoded_text(const FilePrefix& prefix, PreviewDocument& document, std::string* label = nullptr) {
    // The encoding already in the metadata serves as the hint and is then overwritten with the one
    // used, so anything that depends on the hint must look at it before this call.
    DecodedText decoded = decode_text_bytes(prefix.bytes, document.metadata.encoding, prefix.truncated);
    document.metadata.encoding = decoded.encoding;
    if (label) *label = decoded.encoding;
    return replace_control_chars(decoded.text);
}

// The flag is set either way, but the message is touched only for a cut file, so an earlier
// message survives otherwise.
void mark_cut(PreviewDocument& document, const FilePrefix& prefix) {
    document.truncated = prefix.truncated;
    if (prefix.truncated) document.message = cut_message(prefix);
}

}  // namespace

PreviewDocument preview_text_file(const std::string& path, PreviewDocument base, std::string_view kind,
                                  std::uint64_t limit) {
    auto prefix = read_file_prefix(path, std::max(limit, kMinimumReadLimit));
    if (!prefix) return read_failed(std::move(base), "The text file could not be read.", prefix.error());
    const std::string_view bytes = prefix->bytes;
    const bool marked_utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    // UTF-16 is exempt, whether known by hint or by byte order mark, because plain English text in
    // it has a zero byte in every other place and would count as half control bytes.
    if (!bytes.empty() && !hint_names_utf16(base.metadata.encoding) && !marked_utf16 && looks_like_binary(bytes)) {
        base.status = PreviewStatus::unsupported;
        base.message = std::string(kNotTextMessage);
        return base;
    }
    TextContent content;
    content.text = decoded_text(*prefix, base, &content.encoding);
    content.language = text_language(kind, lowercase_extension(path));
    // Counts the lines of the text shown, which for a cut file are fewer than the file may hold,
    // whereas total_bytes refers to the whole file.
    content.line_count = count_text_lines(content.text);
    content.total_bytes = prefix->file_size;
    base.status = PreviewStatus::ready;
    base.content = std::move(content);
    mark_cut(base, *prefix);
    return base;
}

PreviewDocument preview_csv_file(const std::string& path, PreviewDocument base, std::uint64_t limit) {
    auto prefix = read_file_prefix(path, structured_limit(limit));
    if (!prefix) return read_failed(std::move(base), "The CSV file could not be read.", prefix.error());
    CsvContent content = parse_csv_text(decoded_text(*prefix, base));
    // The parser can report a cut of its own, so its flag is combined with that of the read and
    // not replaced. The byte message further down appears only when the read was cut.
    content.truncated = content.truncated || prefix->truncated;
    base.status = PreviewStatus::ready;
    base.truncated = content.truncated;
    if (prefix->truncated) base.message = cut_message(*prefix);
    base.content = std::move(content);
    return base;
}

PreviewDocument preview_json_file(const std::string& path, PreviewDocument base, std::uint64_t limit) {
    auto prefix = read_file_prefix(path, structured_limit(limit));
    if (!prefix) return read_failed(std::move(base), "The JSON file could not be read.", prefix.error());
    std::string text = decoded_text(*prefix, base);
    base.status = PreviewStatus::ready;
    mark_cut(base, *prefix);
    // A cut document would normally fail to parse and be reported as invalid JSON, so it is shown
    // as it stands and marked as cut.
    if (prefix->truncated) {
        base.content = StructuredContent{"json", std::move(text), true};
        return base;
    }
    if (auto pretty = pretty_json(text)) {
        base.content = StructuredContent{"json", std::move(*pretty), false};
        return base;
    }
    // Text that does not parse is still shown, as plain text with a ready status and a message
    // saying why.
    TextContent shown;
    shown.encoding = "UTF-8";
    shown.language = "json";
    shown.line_count = count_text_lines(text);
    // The file was read whole on this path, so the number of bytes read is its size.
    shown.total_bytes = prefix->bytes.size();
    shown.text = std::move(text);
    base.content = std::move(shown);
    base.message = std::string(kInvalidJsonMessage);
    return base;
}

PreviewDocument preview_xml_file(const std::string& path, PreviewDocument base, std::uint64_t limit) {
    auto prefix = read_file_prefix(path, structured_limit(limit));
    if (!prefix) return read_failed(std::move(base), "The XML file could not be read.", prefix.error());
    std::string text = decoded_text(*prefix, base);
    base.status = PreviewStatus::ready;
    mark_cut(base, *prefix);
    // Reindenting is kept for complete documents, since a cut one may stop in the middle of a tag.
    base.content = prefix->truncated ? StructuredContent{"xml", std::move(text), true}
                                     : StructuredContent{"xml", reindent_xml(text), false};
    return base;
}

}  // namespace tervane::preview
