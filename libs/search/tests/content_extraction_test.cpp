/*
 * Checks how text is drawn from plain, HTML, office and PDF files, and which status word answers
 * when none can be. Most tests are tables that pair input bytes with a whole ExtractionOutcome, so
 * text, status and the truncated mark are compared together. The fixture writes the bytes under a
 * chosen name in a temporary directory, since the extension picks the extractor. PDF and HTML
 * decoding are also called directly on bytes in memory. Time limits are tested with a stepping
 * clock, so no test has to wait for them.
 */
#include "tervane/search/content_extraction.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tervane/core/unicode_text.hpp"
#include "tervane/metadata/testing/media_fixtures.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::search {
namespace {

namespace fs = std::filesystem;
using metadata::testing::zip_file;
using metadata::testing::ZipEntryFixture;
using namespace std::string_literals;

// Moves on by `step` at every reading, so the budget runs out after a few parts or streams.
class SteppingClock final : public core::Clock {
public:
    explicit SteppingClock(std::chrono::milliseconds step) : step_(step) {}
    std::int64_t now_epoch_ms() const override { return 0; }
    // Moves before it answers, so the first reading is already one step past zero. The time is
    // mutable because the clock's interface reads it through a const method.
    std::chrono::steady_clock::time_point monotonic_now() const override { return now_ += step_; }
    std::int32_t utc_offset_seconds(std::int64_t) const override { return 0; }

private:
    std::chrono::milliseconds step_;
    mutable std::chrono::steady_clock::time_point now_{};
};

class ContentExtractionTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        const auto path = temp_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // Gives a file any size without writing its content: the bytes after `head` read as zeros,
    // which matters wherever the content is looked at after the size check.
    std::string sparse(const std::string& name, std::uintmax_t size, const std::string& head = "") {
        const auto path = write(name, head);
        fs::resize_file(path, size);
        return path;
    }
    ExtractionOutcome extract(const std::string& name, const std::string& bytes) {
        return extract_file_text(write(name, bytes));
    }

    test_support::TempDir temp_{"tervane-extract"};
};

// The expected outcome of a success: text and no status. `truncated` is part of the comparison, so
// a table entry without it also demands that nothing was cut.
ExtractionOutcome text(std::string value, bool truncated = false) {
    return {std::move(value), std::nullopt, truncated};
}
ExtractionOutcome word(std::string_view status) { return ExtractionOutcome::failed(status); }

// The smallest package these tests need for a docx: the body stands in word/document.xml, the part
// whose text is expected back.
std::string docx_with(const std::string& body) {
    return zip_file({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", body}});
}

// Case is ignored, and a leading dot starts a name, not an extension: .bashrc has none, while
// .config.json still counts as json. The older .doc is not taken for a docx.
TEST(ContentExtractorKind, ByExtension) {
    const std::pair<std::string_view, ContentExtractor> cases[] = {
        {"/a/notes.TXT", ContentExtractor::plain},
        {"/a/x.properties", ContentExtractor::plain},
        {"/a/page.Html", ContentExtractor::markup},
        {"/a/x.xhtml", ContentExtractor::markup},
        {"/a/report.pdf", ContentExtractor::pdf},
        {"/a/r.docx", ContentExtractor::docx},
        {"/a/r.xlsx", ContentExtractor::xlsx},
        {"/a/r.pptx", ContentExtractor::pptx},
        {"/a/r.ods", ContentExtractor::odf},
        {"/a/.bashrc", ContentExtractor::unsupported},
        {"/a/tool.exe", ContentExtractor::unsupported},
        {"/a/README", ContentExtractor::unsupported},
        {"/a/x.doc", ContentExtractor::unsupported},
        {"/a/.config.json", ContentExtractor::plain},
    };
    for (const auto& [path, kind] : cases) {
        EXPECT_EQ(content_extractor_kind(path), kind) << path;
        // Ties the two functions together: a path is indexable exactly when it has an extractor.
        EXPECT_EQ(is_content_indexable(path), kind != ContentExtractor::unsupported) << path;
    }
}

// A NUL makes text binary unless a byte order mark comes first, which also excuses other control
// bytes. Without a mark the share of control bytes decides: 1 of 10 passes and 2 of 10 do not.
// Tab, line feed, carriage return, vertical tab and form feed do not count, so five of them in ten
// bytes still pass.
TEST(ContentExtraction, LooksBinary) {
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {"plain text\n", false},
        {"a\0b"s, true},
        {"\xFF\xFE"
         "a\0"s,
         false},
        {"\xEF\xBB\xBF\x01\x02", false},
        {"\x01"
         "bcdefghij",
         false},  // one in ten
        {"\x01\x0E"
         "cdefghij",
         true},  // two in ten
        {"\t\n\r\x0B\x0C"
         "abcde",
         false},
    };
    // The head may not be valid UTF-8, so the failure message shows a repaired copy.
    for (const auto& [head, binary] : cases) EXPECT_EQ(looks_binary(head), binary) << core::utf8_lossy(head);
}

// In UTF-8 the form feed, DEL and U+0085 each become a space, while tab, line feed and carriage
// return stay. Invalid bytes turn into U+FFFD. Literals are split after a hex escape because a
// following letter such as "a" would be read as another hex digit, and the s suffix keeps embedded
// NULs in the string.
TEST_F(ContentExtractionTest, TextFiles) {
    // UTF-16 without its byte order mark: nothing announces the encoding, so the NULs make it
    // binary.
    const std::string bmp_less_utf16 = "h\0i\0"s;
    const std::pair<std::string, ExtractionOutcome> cases[] = {
        {"\xEF\xBB\xBF"
         "a\fb\tc\nd\re\x7F"
         "f\xC2\x85g",
         text("a b\tc\nd\re f g")},
        {"bad \xFF byte", text("bad \xEF\xBF\xBD byte")},
        {"\xFF\xFE"
         "h\0\xE9\0\x01\0!"s,
         text("h\xC3\xA9\x01")},  // odd last byte dropped, controls kept
        {"\xFE\xFF"
         "\0h\xD8\x00\0i"s,
         text("h\xEF\xBF\xBDi")},  // lone surrogate
        {bmp_less_utf16, word(kExtractBinary)},
        {"", text("")},
    };
    for (const auto& [bytes, outcome] : cases) EXPECT_EQ(extract("t.txt", bytes), outcome) << core::utf8_lossy(bytes);
}

TEST_F(ContentExtractionTest, TextLimits) {
    // One-byte characters, so the file is far below the byte limits and only the character limit
    // cuts it.
    const auto long_text = extract("long.log", std::string(250'000, 'x'));
    EXPECT_EQ(long_text, text(std::string(kExtractMaxChars, 'x'), true));

    // Three bytes a character: the 2 MiB read holds more than enough characters.
    std::string euros;
    // 3,000,000 bytes in all. 2 MiB is 2,097,152 bytes, or 699,050 whole characters and 2 bytes of
    // the next, so the read ends inside a character.
    for (int i = 0; i < 1'000'000; ++i) euros += "\xE2\x82\xAC";
    const auto big = extract("big.md", euros);
    ASSERT_TRUE(big.text);
    EXPECT_EQ(core::code_point_count(*big.text), kExtractMaxChars);
    EXPECT_TRUE(big.truncated);

    // 30 MiB is past the limit, so the size alone gives the answer and the zeros are not judged.
    EXPECT_EQ(extract_file_text(sparse("huge.txt", 30u << 20)), word(kExtractTooLarge));
    // A file of exactly the limit is still read: the answer is binary, from the zeros after "a",
    // and not too large.
    EXPECT_EQ(extract_file_text(sparse("limit.csv", kExtractMaxFileBytes, "a")).status, kExtractBinary);
}

TEST_F(ContentExtractionTest, WhatIsNoReadableFile) {
    // The name ends in .txt so that the extension is accepted and the file type gives the answer.
    fs::create_directory(temp_ / "notes.txt");
    EXPECT_EQ(extract_file_text((temp_ / "notes.txt").string()), word(kExtractNotAFile));
    EXPECT_EQ(extract_file_text((temp_ / "missing.txt").string()), word(kExtractUnreadable));
    EXPECT_EQ(extract("tool.exe", "text"), word(kExtractUnsupported));
    EXPECT_EQ(extract(".bashrc", "text"), word(kExtractUnsupported));
    // A FIFO is never opened for reading, so nothing waits for a writer.
    const auto fifo = (temp_ / "pipe.txt").string();
    // An assertion, because without the FIFO the next line would get the same answer from a
    // missing file and prove nothing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(extract_file_text(fifo), word(kExtractUnreadable));
}

// Tags act as spaces and runs of white space shrink to one, so adjacent paragraphs do not join.
// Entity names are case-sensitive and numbers are decimal only, though a plus sign is accepted:
// &#+65; is A. 1114112 is 0x110000, one past the last code point, so it stays as written. Script
// and style contents vanish, with the closing tag matched in either case; an unclosed script
// swallows the rest.
TEST(ContentExtraction, HtmlToText) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a&amp;b", "a&b"},
        {"&AMP;", "&AMP;"},
        {"&#233;", "\xC3\xA9"},
        {"&#x41;", "&#x41;"},
        {"&#+65;&#39;&apos;&quot;&lt;&gt;", "A''\"<>"},
        {"a&nbsp;b", "a b"},
        {"& no semicolon soon;", "& no semicolon soon;"},
        {"&#1114112;", "&#1114112;"},
        {"<p>one</p><p>two</p>", "one two"},
        {"a > b", "a > b"},
        {"x<script type=a>caf\xC3\xA9 < 1</SCRIPT>y", "xy"},
        {"<style>\xE2\x82\xAC{}</style> <b>bold</b>", "bold"},
        {"<a href='&amp;'>link</a>", "link"},
        {"open <script> never closed", "open"},
        {"  spaced \n\t out  ", "spaced out"},
    };
    for (const auto& [html, expected] : cases)
        EXPECT_EQ(html_to_text(text(std::string(html))), text(std::string(expected))) << html;
    // An outcome without text passes through unchanged, and a cut made while reading the file
    // stays marked after the tags are gone.
    EXPECT_EQ(html_to_text(word(kExtractUnreadable)), word(kExtractUnreadable));
    EXPECT_TRUE(html_to_text(text("<b>x</b>", true)).truncated);
}

TEST_F(ContentExtractionTest, HtmlFiles) {
    EXPECT_EQ(extract("page.html", "<html><body>Hi &amp; bye</body></html>"), text("Hi & bye"));
    // The binary check comes into play for markup too, so a single NUL refuses the page.
    EXPECT_EQ(extract("page.htm", "<p>\0</p>"s), word(kExtractBinary));
}

// Each part that yields text adds one line. Parts come in package order, not by slide number, so
// slide2 stored first is read first. Workbook, relationship and layout parts add nothing. A
// compound file answers as encrypted both in place of the zip and inside it, while other bytes
// that are no zip are corrupt.
TEST_F(ContentExtractionTest, OfficePackages) {
    const auto xlsx = zip_file({{"xl/workbook.xml", "<w/>"},
                                {"xl/sharedStrings.xml", "<sst><si><t>alpha</t></si><si><t>beta</t></si></sst>"},
                                {"xl/worksheets/sheet1.xml", "<c><v>42</v></c>"},
                                {"xl/worksheets/_rels/sheet1.xml.rels", "<r>rel</r>"}});
    const auto pptx = zip_file({{"ppt/slides/slide2.xml", "<a:t>second</a:t>"},
                                {"ppt/slides/slide1.xml", "<a:t>first</a:t>"},
                                {"ppt/slideLayouts/slideLayout1.xml", "<a:t>layout</a:t>"}});
    const auto odt = zip_file({{"mimetype", "application/vnd.oasis.opendocument.text", false},
                               {"content.xml", "<office:text><text:p>Odf &amp; words</text:p></office:text>"}});
    const std::pair<std::string, std::string> encrypted_part[] = {{"word/document.xml", "\xD0\xCF\x11\xE0rest"}};
    const std::tuple<std::string, std::string, ExtractionOutcome> cases[] = {
        {"a.docx", docx_with("<w:p><w:t>Hello</w:t></w:p><w:p><w:t>world</w:t></w:p>"), text("Hello world\n")},
        {"a.xlsx", xlsx, text("alpha beta\n42\n")},
        {"a.pptx", pptx, text("second\nfirst\n")},
        {"a.odt", odt, text("Odf & words\n")},
        {"empty.docx", docx_with("<w:p> </w:p>"), word(kExtractNoText)},
        {"other.docx", zip_file({{"word/other.xml", "<t>x</t>"}}), word(kExtractNoText)},
        {"plain.docx", "just a text file", word(kExtractCorrupt)},
        {"locked.docx", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 compound file"s, word(kExtractEncrypted)},
        {"inner.docx", zip_file({{encrypted_part[0].first, encrypted_part[0].second}}), word(kExtractEncrypted)},
    };
    for (const auto& [name, bytes, outcome] : cases) EXPECT_EQ(extract(name, bytes), outcome) << name;
}

TEST_F(ContentExtractionTest, OfficeLimits) {
    std::vector<ZipEntryFixture> sheets;
    // One line comes from each sheet, so line feeds count the parts read: 64 of these 70, with the
    // rest reported as a cut.
    for (int i = 1; i <= 70; ++i) sheets.push_back({"xl/worksheets/sheet" + std::to_string(i) + ".xml", "<v>s</v>"});
    const auto many = extract("many.xlsx", zip_file(sheets));
    ASSERT_TRUE(many.text);
    EXPECT_EQ(std::count(many.text->begin(), many.text->end(), '\n'), 64);
    EXPECT_TRUE(many.truncated);

    // A part past 8 MiB is read up to it: its words come through, marked as cut.
    const auto long_part = "<t>start</t>" + std::string(kExtractOfficePartBytes, ' ') + "<t>end</t>";
    EXPECT_EQ(extract("long.docx", docx_with(long_part)), text("start\n", true));

    std::string words;
    // 60,000 words of five letters once doubled, 300,000 characters before any spaces, which is
    // over the character limit.
    for (int i = 0; i < 30'000; ++i) words += "<t>word" + std::to_string(i % 10) + "</t>";
    const auto full = extract("full.docx", docx_with(words + words));
    ASSERT_TRUE(full.text);
    EXPECT_EQ(core::code_point_count(*full.text), kExtractMaxChars);
    EXPECT_TRUE(full.truncated);

    // With the time spent after a few parts, the rest of the package is left unread.
    const SteppingClock clock(std::chrono::milliseconds(200));
    const auto slow = extract_file_text(write("slow.xlsx", zip_file(sheets)), *metadata::host_metadata_files(), clock);
    ASSERT_TRUE(slow.text);
    EXPECT_LT(std::count(slow.text->begin(), slow.text->end(), '\n'), 5);
    EXPECT_TRUE(slow.truncated);
}

// Wraps data as the single stream of a minimal PDF. The dictionary is free text, so a case can
// leave out the length or give a wrong one.
std::string pdf_with_stream(const std::string& dictionary, const std::string& data) {
    return "%PDF-1.4\n1 0 obj\n<< " + dictionary + " >>\nstream\r\n" + data + "\nendstream\nendobj\n%%EOF\n";
}

// A stream ends at its endstream word, not by its length: /Length 20 stands before 16 bytes here.
// Inside BT and ET, a line move or the -20 in a TJ array gives a space. When no stream gives text,
// literals from the whole file are taken, which is why "pixels" returns beside the caption,
// without the closing line feed. That fallback drops (ab) and (!!!), and an unclosed literal runs
// to the end of the file.
TEST(PdfText, Streams) {
    const core::SystemClock clock;
    const ExtractionBudget budget(clock);
    const std::pair<std::string, ExtractionOutcome> cases[] = {
        {pdf_with_stream("/Length 20", "BT (Hello) Tj ET"), text("Hello\n")},
        {pdf_with_stream("", "BT [(Wo) -20 (rld)] TJ 0 -12 Td (next) ' ET"), text("Wo rld next\n")},
        {pdf_with_stream("", "BT (a) Tj T* (b) Tj ET"), text("a b\n")},
        {pdf_with_stream("", "(skip) q" + std::string(60, ' ') + "Q BT (keep) Tj ET"), text("keep\n")},
        {pdf_with_stream("/Subtype /Image", "BT (pixels) Tj ET") + "(Caption text)", text("pixels Caption text")},
        {"%PDF-1.7\n(Annual report) (ab) (!!!)\n", text("Annual report")},
        {"%PDF-1.7\n(ab) (...) \n", word(kExtractNoText)},
        {"%PDF-1.7\n/Encrypt 5 0 R\n" + pdf_with_stream("", "BT (x) Tj ET"), word(kExtractEncrypted)},
        {"%PDF", word(kExtractNotPdf)},
        {"<html>not a pdf</html>", word(kExtractNotPdf)},
        {pdf_with_stream("", "BT (unterminated"), text("unterminated endstream endobj %%EOF")},
    };
    for (const auto& [bytes, outcome] : cases) EXPECT_EQ(pdf_bytes_to_text(bytes, budget), outcome) << bytes;
}

TEST(PdfText, Limits) {
    const core::SystemClock clock;
    std::string many = "%PDF-1.4\n";
    // Each stream gives one line, so the count below shows how many were read: 257 of the 300.
    for (int i = 0; i < 300; ++i) many += "stream\nBT (s" + std::to_string(i) + ") Tj ET\nendstream\n";
    const auto capped = pdf_bytes_to_text(many, ExtractionBudget(clock));
    ASSERT_TRUE(capped.text);
    EXPECT_EQ(std::count(capped.text->begin(), capped.text->end(), '\n'), 257);
    EXPECT_TRUE(capped.truncated);

    // The budget is built on the stepping clock, so time runs out long before the stream limit
    // does.
    const SteppingClock slow(std::chrono::milliseconds(200));
    const auto timed = pdf_bytes_to_text(many, ExtractionBudget(slow));
    ASSERT_TRUE(timed.text);
    EXPECT_LT(std::count(timed.text->begin(), timed.text->end(), '\n'), 5);
    EXPECT_TRUE(timed.truncated);

    std::string full = "%PDF-1.4\n";
    // 270,000 characters in three streams, so the character limit is what cuts here, not the
    // number of streams.
    for (int i = 0; i < 3; ++i) full += "stream\nBT (" + std::string(90'000, 'w') + ") Tj ET\nendstream\n";
    const auto cut = pdf_bytes_to_text(full, ExtractionBudget(clock));
    ASSERT_TRUE(cut.text);
    EXPECT_EQ(core::code_point_count(*cut.text), kExtractMaxChars);
    EXPECT_TRUE(cut.truncated);
}

// Octal escapes take fewer than three digits when another character follows: \101 is 65, "A", and
// \60 before x is 48, "0". An escape outside the known ones, \b included, loses its backslash, but
// a backslash at the very end stays. Byte E9 is read as U+00E9, and control characters, whether
// escaped or raw, become spaces.
TEST(PdfText, Literals) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {R"(a\nb\tc)", "a\nb\tc"}, {R"(\(x\) \\)", "(x) \\"},  {R"(\101\60x)", "A0x"}, {R"(\q\b)", "qb"},
        {"end\\", "end\\"},        {"caf\xE9", "caf\xC3\xA9"}, {R"(\0zero)", " zero"}, {"\x01\x85", "  "},
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(decode_pdf_literal(bytes), expected) << bytes;
}

TEST_F(ContentExtractionTest, PdfFiles) {
    EXPECT_EQ(extract("r.pdf", pdf_with_stream("", "BT (Hello) Tj ET")), text("Hello\n"));
    EXPECT_EQ(extract("fake.pdf", "plain text"), word(kExtractNotPdf));
    // One byte past the limit, with a proper header, so only the size can be the reason for the
    // refusal.
    EXPECT_EQ(extract_file_text(sparse("big.pdf", kExtractMaxPdfBytes + 1, "%PDF-1.4")), word(kExtractTooLarge));
}

}  // namespace
}  // namespace tervane::search
