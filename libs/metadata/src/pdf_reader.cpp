#include <string>

#include "reader_text.hpp"
#include "tervane/core/qpdf_headers.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/core/utf16_text.hpp"
#include "tervane/metadata/pdf_metadata.hpp"
#include "tervane/metadata/reader_helpers.hpp"

namespace tervane::metadata {

namespace {

std::size_t skip_white_space(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const auto point = core::decode_code_point(text, at);
        if (!core::is_unicode_white_space(point.value)) break;
        at += point.length;
    }
    return at;
}

bool is_octal(char32_t c) { return c >= U'0' && c <= U'7'; }

std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// The characters of a literal string from just after its "(", escapes and nesting resolved; read
// lazily, so that a string early in a large text costs only its own length.
class CodePointReader {
public:
    CodePointReader(std::string_view text, std::size_t at) : text_(text), at_(at) {}
    bool done() const { return at_ >= text_.size(); }
    char32_t peek() const { return core::decode_code_point(text_, at_).value; }
    char32_t take() {
        const auto point = core::decode_code_point(text_, at_);
        at_ += point.length;
        return point.value;
    }

private:
    std::string_view text_;
    std::size_t at_;
};

std::u32string literal_characters(std::string_view text, std::size_t at) {
    CodePointReader reader(text, at);
    std::u32string out;
    int depth = 1;
    while (!reader.done()) {
        const char32_t c = reader.take();
        if (c == U'\\') {
            if (reader.done()) break;  // a backslash at the very end is dropped
            if (is_octal(reader.peek())) {
                unsigned value = 0;
                for (int digits = 0; digits < 3 && !reader.done() && is_octal(reader.peek()); ++digits)
                    value = value * 8 + static_cast<unsigned>(reader.take() - U'0');
                if (value <= 0xff) out.push_back(static_cast<char32_t>(value));
                continue;
            }
            const char32_t next = reader.take();
            if (next == U'n')
                out.push_back(U'\n');
            else if (next == U'r')
                out.push_back(U'\r');
            else if (next == U't')
                out.push_back(U'\t');
            else
                out.push_back(next);
            continue;
        }
        if (c == U'(') ++depth;
        if (c == U')' && --depth == 0) break;
        out.push_back(c);
    }
    return out;
}

// Writers often mark UTF-16 BE in a literal as \376\377: the rest is read from those Latin-1
// units, as the hexadecimal form is. A character above U+00FF is no such unit.
std::string literal_text(const std::u32string& characters) {
    if (characters.size() >= 2 && characters[0] == 0xfe && characters[1] == 0xff) {
        std::u16string units;
        for (std::size_t i = 2; i + 1 < characters.size(); i += 2) {
            const char32_t high = characters[i], low = characters[i + 1];
            units.push_back(high > 0xff || low > 0xff ? u'\uFFFD' : static_cast<char16_t>(high << 8 | low));
        }
        return core::utf8_from_utf16(units);
    }
    std::string out;
    for (const char32_t c : characters) core::append_utf8(out, c);
    return out;
}

std::optional<std::string> hex_text(std::string_view text, std::size_t at) {
    const auto close = text.find('>', at);
    if (close == std::string_view::npos) return std::nullopt;
    std::string bytes;
    int high = -1;
    for (const char c : text.substr(at, close - at)) {
        const auto digit = hex_digit(c);
        if (!digit) continue;
        if (high < 0) {
            high = *digit;
            continue;
        }
        bytes.push_back(static_cast<char>(high << 4 | *digit));
        high = -1;
    }
    if (bytes.size() >= 2 && bytes.starts_with("\xFE\xFF")) return utf16_text(bytes.substr(2), true, false);
    return core::utf8_lossy(bytes);
}

std::optional<std::uint32_t> page_count(std::string_view text) {
    std::uint32_t pages = 0;
    for (auto at = text.find("/Type"); at != std::string_view::npos; at = text.find("/Type", at)) {
        at = skip_white_space(text, at + 5);
        const auto rest = text.substr(at);
        if (rest.starts_with("/Page") && (rest.size() == 5 || !core::is_ascii_letter(rest[5]))) ++pages;
    }
    if (pages == 0) {
        const auto count = text.find("/Count");
        if (count == std::string_view::npos) return std::nullopt;
        std::uint64_t value = 0;
        bool digits = false;
        for (auto at = skip_white_space(text, count + 6); at < text.size() && core::is_ascii_digit(text[at]); ++at) {
            digits = true;
            value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(text[at] - '0'), UINT64_MAX / 16);
        }
        if (digits && value <= UINT32_MAX) pages = static_cast<std::uint32_t>(value);
    }
    if (pages == 0) return std::nullopt;
    return pages;
}

constexpr std::string_view kInfoDetails[] = {"Subject", "Producer", "Creator"};

std::optional<std::string> non_blank(std::string_view text) {
    auto trimmed = std::string(core::trim_blanks(text));
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::optional<std::string> info_entry(QPDFObjectHandle& info, std::string_view key) {
    if (!info.isDictionary()) return std::nullopt;
    auto value = info.getKey("/" + std::string(key));
    if (!value.isString()) return std::nullopt;
    // PDFDocEncoding, or UTF-16 (either byte order) or UTF-8 after their byte-order marks.
    return non_blank(value.getUTF8Value());
}

// The document as the PDF library reads it: the trailer's information (decrypted where the file
// opens without a password) and the page tree. False when the bytes are no document it can open.
bool read_document(std::string_view bytes, ExtractedMetadata& result) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("metadata", bytes.data(), bytes.size());
        // Filled apart, so that a failure half-way leaves the plain-text reading a clean start.
        ExtractedMetadata found = result;
        auto info = pdf.getTrailer().getKey("/Info");
        found.title = info_entry(info, "Title");
        found.author = info_entry(info, "Author");
        for (const std::string_view key : kInfoDetails)
            if (auto value = info_entry(info, key)) push_metadata_detail(found.details, std::string(key), *value);
        if (const auto pages = pdf.getAllPages().size(); pages > 0 && pages <= UINT32_MAX)
            found.page_count = static_cast<std::uint32_t>(pages);
        result = std::move(found);
        return true;
    } catch (const QPDFExc& error) {
        // A document that needs a password tells nothing of itself: its strings are ciphertext.
        return error.getErrorCode() == qpdf_e_password;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

std::optional<std::string> pdf_info_string(std::string_view text, std::string_view key) {
    const auto found = text.find("/" + std::string(key));
    if (found == std::string_view::npos) return std::nullopt;
    const auto at = skip_white_space(text, found + 1 + key.size());
    if (at >= text.size()) return std::nullopt;
    std::optional<std::string> value;
    if (text[at] == '(') {
        value = literal_text(literal_characters(text, at + 1));
    } else if (text[at] == '<') {
        value = hex_text(text, at + 1);
    }
    if (!value) return std::nullopt;
    auto trimmed = std::string(core::trim_blanks(*value));
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

ExtractedMetadata read_pdf_metadata(std::string_view bytes) {
    ExtractedMetadata result;
    if (!bytes.starts_with("%PDF-")) return result;
    result.mime = "application/pdf";
    result.kind_label = "PDF Document";
    if (read_document(bytes, result)) return result;
    const std::string text = core::utf8_lossy(bytes);
    result.page_count = page_count(text);
    // An encrypted document's strings read as text would be its ciphertext.
    if (text.find("/Encrypt") != std::string::npos) return result;
    result.title = pdf_info_string(text, "Title");
    result.author = pdf_info_string(text, "Author");
    for (const std::string_view key : kInfoDetails)
        if (auto value = pdf_info_string(text, key)) push_metadata_detail(result.details, std::string(key), *value);
    return result;
}

}  // namespace tervane::metadata
