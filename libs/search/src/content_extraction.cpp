/*
 * Turns a file into plain text for the index, choosing the reader by the file's extension alone.
 * extract_file_text refuses unsupported names, folders and oversized files first, then passes
 * plain and markup files through the binary test and the decoder, and PDF and Office files to
 * their own readers. Each refusal comes back as an ExtractionOutcome with a reason. Text that is
 * merely too long is cut and flagged instead of refused.
 */
#include "tervane/search/content_extraction.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <utility>

#include "tervane/core/unicode_text.hpp"
#include "tervane/core/utf16_text.hpp"
#include "tervane/search/index_file_record.hpp"

namespace tervane::search {
namespace {

struct ExtractorExtension {
    std::string_view extension;
    ContentExtractor kind;
};

// Compared with an extension already put in lower case, so entries must be lower case and without
// a dot. An entry added here or in kDocumentExtensions also makes is_content_indexable answer true
// for it.
constexpr auto kPlainExtensions = std::to_array<std::string_view>({
    "c",    "h",    "r",     "md",    "rs",    "ts",     "js",       "py",         "kt",   "go",   "cs",
    "rb",   "sh",   "txt",   "log",   "csv",   "tsv",    "yml",      "xml",        "ini",  "cfg",  "rst",
    "tsx",  "jsx",  "mjs",   "cjs",   "cpp",   "hpp",    "php",      "zsh",        "ps1",  "bat",  "cmd",
    "css",  "sql",  "lua",   "vue",   "tex",   "json",   "yaml",     "toml",       "conf", "java", "bash",
    "scss", "dart", "jsonc", "swift", "scala", "svelte", "markdown", "properties",
});

constexpr auto kDocumentExtensions = std::to_array<ExtractorExtension>({
    {"htm", ContentExtractor::markup},
    {"html", ContentExtractor::markup},
    {"xhtml", ContentExtractor::markup},
    {"pdf", ContentExtractor::pdf},
    {"docx", ContentExtractor::docx},
    {"xlsx", ContentExtractor::xlsx},
    {"pptx", ContentExtractor::pptx},
    {"odt", ContentExtractor::odf},
    {"ods", ContentExtractor::odf},
    {"odp", ContentExtractor::odf},
});

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
// Password-protected Office documents are compound files, not ZIP packages.
constexpr std::string_view kCompoundFileSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Pairs bytes into UTF-16 units, so 41 00 is U+0041 in little endian and U+4100 in big endian. The
// mark must be stripped before; a single byte left at the end, as a cut can leave, is dropped.
std::string utf16_bytes_to_utf8(std::string_view bytes, bool big_endian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(big_endian ? (first << 8) | second : (second << 8) | first));
    }
    return core::utf8_from_utf16(units);
}

ExtractionOutcome read_text_file(const std::string& path, const metadata::MetadataFiles& files) {
    // One byte more than the limit is asked for, so that a file of exactly the limit is not taken
    // for a cut one; the extra byte is then removed.
    auto bytes = files.read_file_head(path, kExtractTextReadBytes + 1);
    if (!bytes) return ExtractionOutcome::failed(kExtractUnreadable);
    const bool cut = bytes->size() > kExtractTextReadBytes;
    if (cut) bytes->resize(kExtractTextReadBytes);
    return decode_text_bytes(*bytes, cut);
}

ExtractionOutcome read_office_file(const std::string& path, ContentExtractor kind, const metadata::MetadataFiles& files,
                                   const ExtractionBudget& budget) {
    auto file = files.open_file(path);
    if (!file) return ExtractionOutcome::failed(kExtractUnreadable);
    // Tested before the package is opened, since such a file is no ZIP and would otherwise be
    // reported as corrupt. If the head cannot be read, the ZIP reader decides.
    if (const auto head = files.read_file_head(path, kCompoundFileSignature.size());
        head && *head == kCompoundFileSignature)
        return ExtractionOutcome::failed(kExtractEncrypted);
    const auto package = metadata::ZipPackage::open(std::move(*file));
    if (!package) return ExtractionOutcome::failed(kExtractCorrupt);
    return office_package_text(*package, kind, budget);
}

ExtractionOutcome read_pdf_file(const std::string& path, const metadata::MetadataFiles& files,
                                const ExtractionBudget& budget) {
    // An unknown size does not stop the read, as the bounded read below applies the same limit. A
    // PDF past it is refused rather than cut: its cross-reference data is located from the end of
    // the file.
    if (const auto size = files.file_size_of(path); size && *size > kExtractMaxPdfBytes)
        return ExtractionOutcome::failed(kExtractTooLarge);
    // One byte past the limit tells a file that grew since its size was read.
    const auto bytes = files.read_file_head(path, kExtractMaxPdfBytes + 1);
    if (!bytes) return ExtractionOutcome::failed(kExtractUnreadable);
    if (bytes->size() > kExtractMaxPdfBytes) return ExtractionOutcome::failed(kExtractTooLarge);
    return pdf_bytes_to_text(*bytes, budget);
}

}  // namespace

// The content is not consulted: a name without an extension, or with one in neither table, is
// unsupported.
ContentExtractor content_extractor_kind(std::string_view path) {
    const std::string extension = lower_extension(path_file_name(path));
    if (extension.empty()) return ContentExtractor::unsupported;
    for (const auto plain : kPlainExtensions)
        if (plain == extension) return ContentExtractor::plain;
    for (const auto& document : kDocumentExtensions)
        if (document.extension == extension) return document.kind;
    return ContentExtractor::unsupported;
}

bool is_content_indexable(std::string_view path) {
    return content_extractor_kind(path) != ContentExtractor::unsupported;
}

ExtractionOutcome extract_file_text(const std::string& path, const metadata::MetadataFiles& files,
                                    const core::Clock& clock) {
    // Only the PDF and Office readers get the budget; plain and markup files are bounded by the
    // bytes read.
    const ExtractionBudget budget(clock);
    const ContentExtractor kind = content_extractor_kind(path);
    if (kind == ContentExtractor::unsupported) return ExtractionOutcome::failed(kExtractUnsupported);
    struct stat info{};
    // stat follows links, so a link is judged by its target: one to a folder is not a file, and a
    // broken one is unreadable.
    if (::stat(path.c_str(), &info) != 0) return ExtractionOutcome::failed(kExtractUnreadable);
    if (S_ISDIR(info.st_mode)) return ExtractionOutcome::failed(kExtractNotAFile);
    // This limit holds for every kind and is checked before any content is read; a text file that
    // passes it can still be cut by read_text_file.
    if (static_cast<std::uint64_t>(info.st_size) > kExtractMaxFileBytes)
        return ExtractionOutcome::failed(kExtractTooLarge);
    switch (kind) {
        case ContentExtractor::plain:
        case ContentExtractor::markup: {
            // A failed head read is not treated as binary; read_text_file then tries the file
            // itself and reports it as unreadable if that fails too.
            if (const auto head = files.read_file_head(path, kBinaryTestBytes); head && looks_binary(*head))
                return ExtractionOutcome::failed(kExtractBinary);
            auto read = read_text_file(path, files);
            return kind == ContentExtractor::markup ? html_to_text(std::move(read)) : read;
        }
        case ContentExtractor::pdf: return read_pdf_file(path, files, budget);
        case ContentExtractor::docx:
        case ContentExtractor::xlsx:
        case ContentExtractor::pptx:
        case ContentExtractor::odf: return read_office_file(path, kind, files, budget);
        case ContentExtractor::unsupported: break;
    }
    return ExtractionOutcome::failed(kExtractUnsupported);
}

// Judges by the first bytes only: one zero byte is enough, otherwise the share of control bytes
// decides. An empty head counts as text.
bool looks_binary(std::string_view head) {
    if (head.empty()) return false;
    // Text with a byte order mark is let through first, because UTF-16 holds a zero byte in every
    // ASCII character and would fail the test below.
    if (head.starts_with(kUtf8Mark) || head.starts_with(kUtf16LeMark) || head.starts_with(kUtf16BeMark)) return false;
    std::size_t control = 0;
    for (const char c : head) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == 0) return true;
        // Bytes 9 to 13, tab through carriage return, are normal in text and do not count.
        if (byte < 9 || (byte >= 14 && byte <= 31)) ++control;
    }
    // More than a tenth must be control bytes: 10 in 100 is still text, 11 is binary.
    return control * 10 > head.size();
}

// The byte order mark picks the encoding and is left out of the text; without one the bytes are
// read as UTF-8. `cut` says that the caller already dropped bytes from the end.
ExtractionOutcome decode_text_bytes(std::string_view bytes, bool cut) {
    std::string text;
    if (bytes.starts_with(kUtf16LeMark)) {
        text = utf16_bytes_to_utf8(bytes.substr(2), false);
    } else if (bytes.starts_with(kUtf16BeMark)) {
        text = utf16_bytes_to_utf8(bytes.substr(2), true);
    } else {
        if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
        text = replace_control_chars(core::utf8_lossy(bytes));
    }
    // Must run before the text is moved into the result. Either cut, by bytes or by characters,
    // sets the truncated flag.
    const bool char_cut = truncate_to_chars(text);
    return {std::move(text), std::nullopt, cut || char_cut};
}

// Puts one blank for each control character, so words on both sides stay apart: "a", U+0007, "b"
// becomes "a b". The result is never longer than the input, which makes the reserve enough.
std::string replace_control_chars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto point = core::decode_code_point(text, i);
        const char32_t c = point.value;
        // Tab, line feed and carriage return stay; DEL and U+0080 to U+009F go as well. The test
        // is on code points, since bytes 0x80 to 0x9F also occur inside ordinary UTF-8 characters.
        const bool blanked = (c < 0x20 && c != U'\t' && c != U'\n' && c != U'\r') || (c >= 0x7f && c <= 0x9f);
        if (blanked)
            out.push_back(' ');
        else
            out.append(text.substr(i, point.length));
        i += point.length;
    }
    return out;
}

// Cuts at a character boundary and answers whether anything was removed. With "éab", 4 bytes, a
// limit of 3 removes nothing, while a limit of 2 stops at offset 3 and leaves "éa".
bool truncate_to_chars(std::string& text, std::size_t max_chars) {
    if (text.size() <= max_chars) return false;  // never more characters than bytes
    std::size_t offset = 0;
    for (std::size_t chars = 0; chars < max_chars && offset < text.size(); ++chars)
        offset += core::decode_code_point(text, offset).length;
    if (offset >= text.size()) return false;
    text.resize(offset);
    return true;
}

}  // namespace tervane::search
