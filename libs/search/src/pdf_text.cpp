// PDF text without a PDF library or any decompression: the string literals of uncompressed
// content streams that sit next to text-showing operators, or, when no stream has any, every
// string literal in the file.

#include <string>
#include <string_view>

#include "tervane/core/unicode_text.hpp"
#include "tervane/metadata/markup_text.hpp"
#include "tervane/metadata/reader_helpers.hpp"
#include "tervane/search/content_extraction.hpp"

namespace tervane::search {
namespace {

constexpr std::string_view kPdfHeader = "%PDF-";
constexpr std::string_view kEncryptKey = "/Encrypt";
constexpr std::string_view kStreamKeyword = "stream";
constexpr std::string_view kEndStreamKeyword = "endstream";
constexpr std::string_view kImageMarker = "/Image";
// How far before a stream its dictionary may name it an image.
constexpr std::size_t kImageLookBehind = 600;
// After a literal: where its showing operator or quote operator may follow.
constexpr std::size_t kOperatorWindow = 48;
constexpr std::size_t kQuoteWindow = 24;
// Measured on the decoded text, not on the bytes as written in the file.
constexpr std::size_t kMinFallbackLiteralBytes = 3;

bool is_octal(char c) { return c >= '0' && c <= '7'; }

// The offset of the ")" that closes the "(" at `open`, nested pairs and escaped bytes passed
// over; the end of the data when none does.
std::size_t literal_end(std::string_view data, std::size_t open) {
    // The opening parenthesis counts as one: in "(a(b)c)" the depth goes 1, 2, 1, 0, and the last
    // ")" is returned.
    std::size_t depth = 1;
    for (std::size_t i = open + 1; i < data.size(); ++i) {
        if (data[i] == '\\') {
            ++i;
        } else if (data[i] == '(') {
            ++depth;
        } else if (data[i] == ')' && --depth == 0) {
            return i;
        }
    }
    return data.size();
}

bool holds_show_operator(std::string_view window) {
    for (std::size_t i = 0; i + 1 < window.size(); ++i)
        if (window[i] == 'T' && (window[i + 1] == 'j' || window[i + 1] == 'J')) return true;
    return false;
}

bool is_stream_blank(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

// Takes a literal when an operator follows closely or when another literal came just before it.
// For "(Hello) Tj" the window starts at the closing parenthesis, holds "Tj", and "Hello " is
// added.
std::string stream_text(std::string_view data) {
    std::string out;
    bool prev_string = false;
    for (std::size_t i = 0; i < data.size();) {
        const char c = data[i];
        if (c == '(') {
            // For an unclosed literal this is the end of the data: the rest is decoded, the window
            // is empty and the loop ends.
            const std::size_t close = literal_end(data, i);
            const std::string decoded = decode_pdf_literal(data.substr(i + 1, close - i - 1));
            const std::string_view window = data.substr(close, kOperatorWindow);
            const bool quoted = window.substr(0, kQuoteWindow).find_first_of("'\"") != std::string_view::npos;
            if (holds_show_operator(window) || quoted || prev_string) {
                out += decoded;
                if (!out.empty() && out.back() != ' ' && out.back() != '\n') out.push_back(' ');
            }
            prev_string = true;
            i = close + 1;
            continue;
        }
        // Blanks and "]" keep the link to the literal before; other characters, such as a number
        // between two strings of an array, break it, and the next literal then needs an operator
        // in its own window.
        if (!is_stream_blank(c) && c != ']') prev_string = false;
        if (i + 1 < data.size()) {
            const char next = data[i + 1];
            // These operators move to another line, so a newline keeps the words on either side
            // apart.
            if ((c == '"' || c == '\'' || c == '*' || c == 'T') && next == '*') out.push_back('\n');
            if (c == 'T' && (next == '*' || next == 'D' || next == 'd')) out.push_back('\n');
        }
        ++i;
    }
    return out;
}

// A cheap look that spares most of the work on streams without text. The letters can also occur by
// chance in other data, so a yes merely lets stream_text try.
bool holds_text_operator(std::string_view data) {
    return data.size() >= 2 && (data.find("BT") != std::string_view::npos ||
                                data.find("Tj") != std::string_view::npos || data.find("TJ") != std::string_view::npos);
}

// `chars` counts the code points of `text`, newlines included; `stopped` tells that a limit ended
// the walk, so the text may be incomplete.
struct StreamPass {
    std::string text;
    std::size_t chars = 0;
    bool stopped = false;
};

StreamPass read_streams(std::string_view bytes, const ExtractionBudget& budget) {
    StreamPass pass;
    std::size_t streams = 0;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t t = bytes.find(kStreamKeyword, pos);
        if (t == std::string_view::npos) break;
        if (budget.spent()) {
            pass.stopped = true;
            break;
        }
        // "endstream" contains the keyword at its fourth character, so a hit right after "end"
        // opens nothing. The test on `t` keeps `t - 3` from wrapping.
        if (t > 2 && bytes.substr(t - 3, 3) == "end") {
            pos = t + kStreamKeyword.size();
            continue;
        }
        std::size_t start = t + kStreamKeyword.size();
        // The line end after the keyword is not data: a CR, an LF or the two together are passed
        // over.
        if (start < bytes.size() && bytes[start] == '\r') ++start;
        if (start < bytes.size() && bytes[start] == '\n') ++start;
        const std::size_t end = bytes.find(kEndStreamKeyword, start);
        if (end == std::string_view::npos) break;
        std::string_view data = bytes.substr(start, end - start);
        while (!data.empty() &&
               (data.back() == '\t' || data.back() == '\n' || data.back() == '\r' || data.back() == ' '))
            data.remove_suffix(1);
        // Moved before the image test, so that its `continue` goes on behind this stream instead
        // of finding it again.
        pos = end + kEndStreamKeyword.size();
        ++streams;
        // Near the start of the file there are fewer bytes to look back on, and the subtraction
        // must not wrap.
        const std::size_t behind = t < kImageLookBehind ? t : kImageLookBehind;
        if (bytes.substr(t - behind, behind).find(kImageMarker) != std::string_view::npos) continue;
        if (holds_text_operator(data)) {
            std::string text = metadata::collapse_white_space(stream_text(data));
            if (!text.empty()) {
                const std::size_t chars = core::code_point_count(text);
                if (pass.chars + chars > kExtractMaxChars) {
                    // With a limit of 100, 90 characters held and 20 new ones, 10 still fit. A
                    // text that fills the limit exactly gets a newline on top, which makes 101, so
                    // the plain subtraction would wrap the next time.
                    const std::size_t room = pass.chars < kExtractMaxChars ? kExtractMaxChars - pass.chars : 0;
                    (void)truncate_to_chars(text, room);
                    pass.text += text;
                    pass.stopped = true;
                    break;
                }
                pass.text += text;
                pass.text.push_back('\n');
                pass.chars += chars + 1;
            }
        }
        // Tested after the stream was read, so the one that passes the limit still adds its text.
        if (streams > kExtractMaxPdfStreams) {
            pass.stopped = true;
            break;
        }
    }
    return pass;
}

// Pays no heed to streams or operators, so a literal must earn its place: it needs the minimum
// length and at least one ASCII letter or digit.
std::string fallback_literals(std::string_view bytes) {
    std::string collected;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '(') continue;
        const std::size_t close = literal_end(bytes, i);
        const std::string literal = decode_pdf_literal(bytes.substr(i + 1, close - i - 1));
        const bool worded = literal.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") !=
                            std::string::npos;
        if (literal.size() >= kMinFallbackLiteralBytes && worded) {
            collected += literal;
            collected.push_back(' ');
        }
        // Goes on behind the literal, so parentheses nested in it are not collected a second time.
        i = close;
    }
    return collected;
}

}  // namespace

ExtractionOutcome pdf_bytes_to_text(std::string_view bytes, const ExtractionBudget& budget) {
    if (!bytes.starts_with(kPdfHeader)) return ExtractionOutcome::failed(kExtractNotPdf);
    if (bytes.find(kEncryptKey) != std::string_view::npos) return ExtractionOutcome::failed(kExtractEncrypted);
    auto pass = read_streams(bytes, budget);
    // The fallback runs only when the streams gave no text; `pass.stopped` is carried into its
    // outcome too.
    if (!metadata::is_blank(pass.text)) {
        const bool cut = truncate_to_chars(pass.text);
        return {std::move(pass.text), std::nullopt, pass.stopped || cut};
    }
    std::string text = metadata::collapse_white_space(fallback_literals(bytes));
    const bool cut = truncate_to_chars(text);
    if (metadata::is_blank(text)) return ExtractionOutcome::failed(kExtractNoText);
    return {std::move(text), std::nullopt, pass.stopped || cut};
}

// Turns the inside of a literal into UTF-8. A plain byte is taken as the code point of the same
// value, so byte 0xE9 becomes U+00E9. A lone backslash at the very end is kept as a character.
std::string decode_pdf_literal(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte != '\\' || i + 1 == bytes.size()) {
            core::append_utf8(out, byte);
            continue;
        }
        const char next = bytes[++i];
        if (next == 'n') {
            out.push_back('\n');
        } else if (next == 'r') {
            out.push_back('\r');
        } else if (next == 't') {
            out.push_back('\t');
        } else if (is_octal(next)) {
            // Up to three octal digits make one value: "\101" gives 1 * 64 + 0 * 8 + 1 = 65, an
            // "A". The loop stops one past the last digit, and the step back makes up for the
            // outer loop's increment.
            char32_t value = 0;
            std::size_t digits = 0;
            for (; digits < 3 && i < bytes.size() && is_octal(bytes[i]); ++digits, ++i)
                value = value * 8 + static_cast<char32_t>(bytes[i] - '0');
            --i;
            core::append_utf8(out, value);
        } else {
            // An escaped parenthesis or backslash stands for itself.
            core::append_utf8(out, static_cast<unsigned char>(next));
        }
    }
    return replace_control_chars(out);
}

}  // namespace tervane::search
