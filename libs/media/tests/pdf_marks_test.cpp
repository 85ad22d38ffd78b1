// Watermarks and page numbers read back by pdftotext, where the page box and rotation put them,
// on pages whose resources and contents take every shape; the request checks and the outputs'
// names and undo records.

#include "tervane/media/pdf_marks.hpp"

#include <cerrno>
#include <regex>

#include <gtest/gtest.h>

#include "pdf_fixtures.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/ops/fault_file_system.hpp"
#include "tervane/power/undo_actions.hpp"

namespace tervane::media {
namespace {

using core::ErrorCode;
using namespace testing;

// Each test has its own folder, which holds the inputs, the marked outputs beside them and, under
// cache, the undo records. Most checks go through marked_text, so an output has to satisfy qpdf
// before its text is compared.
class PdfMarksTest : public ::testing::Test {
protected:
    test_support::TempDir dir{"tervane-pdf-marks"};
    std::shared_ptr<ops::FileSystem> file_system = ops::linux_file_system();
    core::ManualClock clock{1'700'000'000'000};

    // Reads file_system at each call, so a test that puts a faulty one in its place changes the
    // stores made after that.
    power::UndoStore store() { return {*file_system, dir / "cache" / "power-undo", clock}; }
    std::string put(const std::string& name, const std::string& bytes) {
        test_support::write_file(dir / name, bytes);
        return (dir / name).string();
    }
    // Leaves mode, output path and diagonal at their defaults; a test that needs others sets them
    // on the returned request.
    MarkPdfRequest request(const std::string& input, std::string text, bool numbers = false) {
        MarkPdfRequest r;
        r.input_path = input;
        r.text = std::move(text);
        r.page_numbers = numbers;
        return r;
    }
    // The output, checked by qpdf, as pdftotext reads it.
    std::string marked_text(const core::Result<PdfToolResult>& result, std::vector<std::string> options = {}) {
        EXPECT_TRUE(result) << (result ? "" : result.error().message);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // above and the function leaves before it would touch a missing result.
        if (!result) return {};
        const fs::path output = result->paths.front();
        // Only 0 passes. Warnings give 3, and a missing qpdf gives no value, so both make the test
        // fail.
        EXPECT_EQ(qpdf_check(output), 0) << output;
        // Put before the caller's options. Without UTF-8 output, characters such as "€" could not
        // be compared with the literals in the tests.
        options.insert(options.begin(), {"-enc", "UTF-8"});
        return pdf_text(output, options).value_or("");
    }
    // The left edge pdftotext gives the first word equal to `word`.
    std::string x_of(const core::Result<PdfToolResult>& result, const std::string& word) {
        const std::string boxes = marked_text(result, {"-bbox"});
        std::smatch match;
        // The group takes xMin, and [^>]* passes over the other edges of the box. The word goes
        // into the pattern as it is, so it must not contain characters with a meaning in regular
        // expressions.
        const std::regex pattern("<word xMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
        // "none" can equal no coordinate, so a word that is not found shows up plainly in the
        // failed comparison.
        return std::regex_search(boxes, match, pattern) ? match[1].str() : "none";
    }
};

TEST_F(PdfMarksTest, PageNumbersAndLatinTextReadBack) {
    const std::string input = put("report.pdf", text_pdf(10));
    // Blank text is accepted here because page numbers are on; with both missing the request is
    // refused, as RequestChecksWriteNothing shows.
    auto numbered = mark_pdf_document(store(), request(input, "   ", true));
    const std::string text = marked_text(numbered);
    EXPECT_NE(text.find("Page 3 of 10"), std::string::npos) << text;
    // The page's own text, without a space, must survive beside the added "Page 3 of 10".
    EXPECT_NE(text.find("Page3"), std::string::npos);
    EXPECT_EQ(numbered->pages, 10u);
    EXPECT_EQ(numbered->paths.front(), (dir / "report-marked.pdf").string());

    // The dash and the euro sign lie outside Latin-1 but have a place in WinAnsi, the encoding of
    // the mark's text.
    auto latin = mark_pdf_document(store(), request(input, "Café – 10 €"));
    EXPECT_NE(marked_text(latin).find("Café – 10 €"), std::string::npos);
    EXPECT_EQ(latin->paths.front(), (dir / "report-marked (2).pdf").string());

    // Parentheses and the backslash have a meaning inside a PDF string, so unescaped they would
    // end or change the text.
    auto escaped = mark_pdf_document(store(), request(input, "a(b)c\\d"));
    EXPECT_NE(marked_text(escaped).find("a(b)c\\d"), std::string::npos);
}

TEST_F(PdfMarksTest, PlacementFollowsTheVisibleBoxAndRotation) {
    const std::string letter = put("letter.pdf", text_pdf(1));
    // The page is 612 wide with its centre at 306, and the word begins 36 to the left of it: 306 -
    // 36 = 270. The cases below keep the same 36.
    EXPECT_EQ(x_of(mark_pdf_document(store(), request(letter, "COPY")), "COPY"), "270.000000");
    // A 300 × 400 box inherited from the page tree.
    const std::string small = put("small.pdf", text_pdf(1, {}, "/MediaBox [0 0 300 400]"));
    // Half of 300 is 150, and 150 - 36 = 114.
    EXPECT_EQ(x_of(mark_pdf_document(store(), request(small, "COPY")), "COPY"), "114.000000");
    // A 300 × 400 crop box inside a larger media box: the text is centred in what is shown, 114
    // from the crop box's edge (pdftotext measures from the media box's corner).
    const std::string cropped = put("cropped.pdf",
                                    text_pdf(1, {}, "/MediaBox [0 0 612 792] /CropBox [100 100 400 500]"));
    // 114 from the left edge of the crop box, which itself begins at 100, gives 214.
    EXPECT_EQ(x_of(mark_pdf_document(store(), request(cropped, "COPY")), "COPY"), "214.000000");
    // A page turned a quarter: the mark stands upright across the wider frame.
    const std::string turned = put("turned.pdf", text_pdf(1, {}, "/MediaBox [0 0 612 792] /Rotate 90"));
    // After the quarter turn the shown width is the former height: 792 / 2 - 36 = 360. Centring by
    // the unturned width would give 270.
    EXPECT_EQ(x_of(mark_pdf_document(store(), request(turned, "COPY")), "COPY"), "360.000000");
    auto diagonal = request(letter, "DRAFT");
    diagonal.diagonal = true;
    // pdftotext reads slanted text in pieces.
    std::string slanted = marked_text(mark_pdf_document(store(), diagonal));
    // The pieces come with line breaks and blanks between the letters, so these are taken out
    // before the search.
    std::erase_if(slanted, [](char c) { return c == '\n' || c == ' '; });
    EXPECT_NE(slanted.find("DRAFT"), std::string::npos) << slanted;
}

TEST_F(PdfMarksTest, MarksEveryShapeOfResourcesAndContents) {
    // Shared indirect resources, an indirect font dictionary, a contents array and an outline.
    const std::string shapes = classic_pdf({
        "<< /Type /Catalog /Pages 2 0 R /Outlines 9 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 612 792] >>",
        "<< /Type /Page /Parent 2 0 R /Resources 5 0 R /Contents [7 0 R 8 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /Resources 5 0 R /Contents 8 0 R >>",
        "<< /Font 6 0 R >>",
        "<< /F1 10 0 R /TERVANEF 10 0 R >>",
        stream_object("BT /F1 24 Tf 72 400 Td (First) Tj"),
        stream_object(" ET"),
        "<< /Type /Outlines /Count 0 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
    // The first page opens its text object in one stream and closes it in the next, so a mark put
    // between the two would land inside that text. Both pages share one resources object, whose
    // fonts already include the name /TERVANEF.
    auto marked = mark_pdf_document(store(), request(put("shapes.pdf", shapes), "COPY", true));
    const std::string text = marked_text(marked);
    EXPECT_NE(text.find("First"), std::string::npos) << text;
    // The second page uses only the stream with the lone ET, and still has to receive its marks.
    EXPECT_NE(text.find("Page 2 of 2"), std::string::npos) << text;
    EXPECT_NE(text.find("COPY"), std::string::npos) << text;
    QPDF out;
    out.processFile(marked->paths.front().c_str());
    // The output is opened again to see that the catalog kept an entry that has nothing to do with
    // marks.
    EXPECT_TRUE(out.getRoot().getKey("/Outlines").isDictionary());
}

TEST_F(PdfMarksTest, RequestChecksWriteNothing) {
    const std::string input = put("a.pdf", text_pdf(1));
    struct Case {
        MarkPdfRequest request;
        std::string_view message;
    };
    // The mode is compared exactly: a capital letter or a blank in front is refused, whereas
    // blanks around an output path are dropped, as OutputsAndTheirUndo shows.
    auto mode = [&](std::string m) {
        auto r = request(input, "x");
        r.mode = std::move(m);
        return r;
    };
    const Case cases[] = {
        {request(input, "   "), "Enter watermark text or enable page numbers."},
        {mode("Replace"), "mode must be copy or replace."},
        {mode(" copy"), "mode must be copy or replace."},
        {request(input, "日本"), "The watermark text can only use Latin characters."},
        {request((dir / "missing.pdf").string(), "x"), "The item or folder could not be found."},
    };
    for (const auto& c : cases) EXPECT_EQ(mark_pdf_document(store(), c.request).error().message, c.message);
    EXPECT_FALSE(fs::exists(dir / "a-marked.pdf"));
    // The undo index must be missing as well, since a refused request has nothing to take back.
    EXPECT_FALSE(fs::exists(dir / "cache" / "power-undo" / "index.json"));
}

TEST_F(PdfMarksTest, OutputsAndTheirUndo) {
    const std::string input = put("a.pdf", text_pdf(1));
    // The bytes from before any mark, to be compared after the replacement and again after its
    // undo.
    const std::string before = test_support::read_file(input);
    auto copy = mark_pdf_document(store(), request(input, "x"));
    ASSERT_EQ(copy->undo_ids.size(), 1u);
    // Undoing a copy removes the new file.
    EXPECT_TRUE(power::undo_power_action(store(), copy->undo_ids[0]));
    EXPECT_FALSE(fs::exists(dir / "a-marked.pdf"));

    auto chosen = request(input, "x");
    chosen.output_path = "  " + (dir / "chosen.pdf").string() + " ";
    EXPECT_EQ(mark_pdf_document(store(), chosen)->paths.front(), (dir / "chosen.pdf").string());

    auto replace = request(input, "x");
    replace.mode = "replace";
    auto replaced = mark_pdf_document(store(), replace);
    EXPECT_EQ(replaced->paths.front(), input);
    // Shows that the input was really rewritten; without this the comparison after the undo would
    // prove nothing.
    EXPECT_NE(test_support::read_file(input), before);
    ASSERT_EQ(replaced->undo_ids.size(), 1u);
    EXPECT_TRUE(power::undo_power_action(store(), replaced->undo_ids[0]));
    EXPECT_EQ(test_support::read_file(input), before);
}

TEST_F(PdfMarksTest, AFailedWriteLeavesNothing) {
    const std::string input = put("a.pdf", text_pdf(2));
    // The new object wraps the real file system, which is read before the assignment takes place.
    // Only data operations on the temporary output fail, so the input is still read and the error
    // arises in the middle of writing.
    file_system = std::make_shared<ops::FaultFileSystem>(
        file_system, std::vector{ops::FaultRule{ops::FsOp::data, "*/.tervane-a-marked.pdf-*", ENOSPC, {}, {}}});
    auto marked = mark_pdf_document(store(), request(input, "x"));
    ASSERT_FALSE(marked);
    EXPECT_EQ(marked.error().code, ErrorCode::DiskFull);
    // Beside the input only the cache folder, where the undo store lives.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.path().filename() != "cache") {
            // Neither the temporary file nor a part of a-marked.pdf may stay behind.
            EXPECT_EQ(entry.path().filename(), "a.pdf");
        }
}

TEST(PdfMarkText, EscapesAndEncodes) {
    // The carriage return and the line feed each become one space, so "\r\n" leaves two.
    EXPECT_EQ(escape_pdf_text("a(b)c\\d\r\ne"), "a\\(b\\)c\\\\d  e");
    EXPECT_EQ(win_ansi_text("Café – 10 €"), "Caf\xE9 \x96 10 \x80");
    // "ÿ" keeps its Latin-1 value, while "Œ" and "™" are moved into the range from 0x80 to 0x9F
    // that WinAnsi fills with characters of its own.
    EXPECT_EQ(win_ansi_text("Œ™ÿ"), "\x8C\x99\xFF");
    // A single character without a place in the encoding makes the whole text fail; it is not
    // dropped or replaced.
    EXPECT_EQ(win_ansi_text("Ω"), std::nullopt);
    EXPECT_EQ(win_ansi_text("\xC2\x81"), std::nullopt);  // U+0081 has no place in WinAnsi
}

}  // namespace
}  // namespace tervane::media
