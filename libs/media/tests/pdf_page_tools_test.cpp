// Merge, split and extract on files the tests write: every output passes qpdf --check, pdftotext
// reads the pages in the order asked, inherited attributes stay with the pages, and the undo
// records put the folder back.

#include "tervane/media/pdf_page_tools.hpp"

#include <gtest/gtest.h>

#include "pdf_fixtures.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/media/pdf_document.hpp"
#include "tervane/power/undo_actions.hpp"

namespace tervane::media {
namespace {

using core::ErrorCode;
using namespace testing;

// Writes small PDFs into a temporary folder, runs extract, merge or split on them, and reads the
// outputs back with other tools. put makes an input and gives its path, a tool under test writes
// outputs and undo records, and checked_pages turns an output into one string per page to compare.
// The helpers share the folder, the file system and the clock. Each call of store builds a new
// undo store over the same record folder, so a tool call and a later undo meet through that folder
// and not through a common store object.
class PdfPageToolsTest : public ::testing::Test {
protected:
    test_support::TempDir dir{"tervane-pdf-pages"};
    std::shared_ptr<ops::FileSystem> file_system = ops::linux_file_system();
    // Starts at a fixed value, so nothing read from it depends on when the tests run.
    core::ManualClock clock{1'700'000'000'000};

    power::UndoStore store() { return {*file_system, dir / "cache" / "power-undo", clock}; }
    std::string put(const std::string& name, const std::string& bytes) {
        test_support::write_file(dir / name, bytes);
        return (dir / name).string();
    }
    // The words of each page, as pdftotext reads them, after qpdf --check passed.
    std::vector<std::string> checked_pages(const fs::path& file) {
        // EXPECT and not ASSERT: the fatal macros need a function that returns void. The function
        // therefore goes on after a failure, and value_or below gives it an empty text to walk
        // through.
        EXPECT_EQ(qpdf_check(file), 0) << file;
        std::vector<std::string> pages;
        const auto text = pdf_text(file);
        EXPECT_TRUE(text) << file;
        std::string page;
        // A form feed ends a page and line breaks are dropped, so "Page3\n\f" gives "Page3". A
        // page without words still gives an empty entry, which keeps the number of entries equal
        // to the number of form feeds. Text after the last form feed is not returned.
        for (const char c : text.value_or("")) {
            if (c == '\f') {
                pages.push_back(page);
                page.clear();
            } else if (c != '\n') {
                page += c;
            }
        }
        return pages;
    }
};

using Pages = std::vector<std::string>;

TEST_F(PdfPageToolsTest, ExtractKeepsOrderRepeatsAndInheritedAttributes) {
    // The box, rotation and fonts all sit on the page tree's root.
    const std::string input = put("in.pdf", text_pdf(3, {}, "/MediaBox [0 0 300 400] /Rotate 90"));
    auto result = extract_pdf_pages(store(), {input, (dir / "out.pdf").string(), {3, 1, 3}, false});
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->pages, 3u);
    EXPECT_EQ(result->paths, std::vector<std::string>{(dir / "out.pdf").string()});
    EXPECT_EQ(result->bytes_written, fs::file_size(dir / "out.pdf"));
    ASSERT_EQ(result->undo_ids.size(), 1u);
    EXPECT_EQ(checked_pages(dir / "out.pdf"), (Pages{"Page3", "Page1", "Page3"}));

    QPDF out;
    out.processFile((dir / "out.pdf").c_str());
    const auto pages = out.getAllPages();
    ASSERT_EQ(pages.size(), 3u);
    // Input page 3 was asked for twice, as output pages 1 and 3, and the two must come back as
    // different objects.
    EXPECT_NE(pages[0].getObjGen(), pages[2].getObjGen());
    for (auto page : pages) {
        // getKey reads the page's own dictionary and does not climb to its parent. The box and
        // rotation stood only on the input's tree root, so these lines fail unless they were
        // written onto each output page.
        EXPECT_EQ(page.getKey("/MediaBox").unparseResolved(), "[ 0 0 300 400 ]");
        EXPECT_EQ(page.getKey("/Rotate").getIntValue(), 90);
    }
    EXPECT_TRUE(power::undo_power_action(store(), result->undo_ids[0]));
    EXPECT_FALSE(fs::exists(dir / "out.pdf"));
}

TEST_F(PdfPageToolsTest, ExtractChecks) {
    const std::string input = put("in.pdf", text_pdf(2));
    struct Case {
        ExtractPdfPagesRequest request;
        std::string_view message;
    };
    // The first case has two faults, a missing input and an empty page list, and expects the
    // message about the list: that check comes before the input's absence is reported. In the
    // second, page 1 is fine and the message names page 3, the one outside the two-page file. The
    // last shows that an output of blanks counts as none.
    const Case cases[] = {
        {{(dir / "missing.pdf").string(), "x.pdf", {}, false}, "Choose at least one page to extract."},
        {{input, "x.pdf", {1, 3}, false}, "Page 3 is outside 1..=2."},
        {{input, "x.pdf", {0}, false}, "Page 0 is outside 1..=2."},
        {{input, "  ", {1}, false}, "Choose an output PDF path."},
    };
    for (const auto& c : cases) EXPECT_EQ(extract_pdf_pages(store(), c.request).error().message, c.message);

    // An existing output gets a free name, or is replaced (and kept for undo) when asked.
    put("taken.pdf", "old");
    auto beside = extract_pdf_pages(store(), {input, (dir / "taken.pdf").string(), {2}, false});
    EXPECT_EQ(beside->paths.front(), (dir / "taken (2).pdf").string());
    // The free name taken by the call above plays no part here: with replace set, the output goes
    // to taken.pdf itself. Its old content is not even a PDF, so the undo must bring back plain
    // bytes.
    auto replaced = extract_pdf_pages(store(), {input, (dir / "taken.pdf").string(), {2}, true});
    EXPECT_EQ(checked_pages(dir / "taken.pdf"), (Pages{"Page2"}));
    EXPECT_TRUE(power::undo_power_action(store(), replaced->undo_ids.at(0)));
    EXPECT_EQ(test_support::read_file(dir / "taken.pdf"), "old");
}

TEST_F(PdfPageToolsTest, ExtractCarriesUpdatesStreamsAndDanglingReferences) {
    const std::string three = text_pdf(3);
    struct Case {
        std::string name;
        std::string bytes;
        Pages pages;
    };
    // Pages 1 and 2 are extracted from each file. In the first, the update redefines object 7, the
    // content of page 2, so a reader that kept the older object would give "Page2" in place of
    // "Updated". In the second, the objects sit inside compressed streams and have to be unpacked
    // before they can be copied.
    const Case cases[] = {
        {"update",
         incremental_update(three, 10, {{7, stream_object("BT /F1 24 Tf 72 400 Td (Updated) Tj ET")}}),
         {"Page1", "Updated"}},
        {"object streams", qpdf_form(three, QpdfForm::object_streams), {"Page1", "Page2"}},
        // Page 1 names an annotation that no object holds: it is written as null.
        {"dangling",
         classic_pdf({"<< /Type /Catalog /Pages 2 0 R >>",
                      "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 /Resources << /Font << /F1 3 0 R >> >> >>",
                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                      "<< /Type /Page /Parent 2 0 R /Contents 5 0 R /Annots [99 0 R] /MediaBox [0 0 612 792] >>",
                      stream_object("BT /F1 24 Tf 72 400 Td (Page1) Tj ET"),
                      "<< /Type /Page /Parent 2 0 R /Contents 7 0 R /MediaBox [0 0 612 792] >>",
                      stream_object("BT /F1 24 Tf 72 400 Td (Page2) Tj ET")}),
         {"Page1", "Page2"}},
    };
    for (const auto& c : cases) {
        const std::string input = put(c.name + ".pdf", c.bytes);
        // The suffix keeps the output off the input's name. With replace false a taken name is
        // swapped for a numbered one, and checked_pages would then read the input.
        const fs::path output = dir / (c.name + "-out.pdf");
        auto result = extract_pdf_pages(store(), {input, output.string(), {1, 2}, false});
        ASSERT_TRUE(result) << c.name << ": " << result.error().message;
        EXPECT_EQ(checked_pages(output), c.pages) << c.name;
    }
}

TEST_F(PdfPageToolsTest, MergeInOrderUnderAFreeName) {
    const std::string a = put("a.pdf", text_pdf(2, {"A1", "A2"}));
    const std::string b = put("b.pdf", qpdf_form(text_pdf(1, {"B1"}), QpdfForm::object_streams));
    put("merged.pdf", "taken");
    // File a is listed twice and is merged twice: 2 + 1 + 2 gives the 5 pages below. The wanted
    // name is taken, so the result's path, and not the requested one, tells where the merge went.
    auto result = merge_pdfs(store(), {{a, b, a}, (dir / "merged.pdf").string()});
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->paths, std::vector<std::string>{(dir / "merged (2).pdf").string()});
    EXPECT_EQ(result->pages, 5u);
    // A merge hands back no undo record, unlike extract and split.
    EXPECT_TRUE(result->undo_ids.empty());
    EXPECT_EQ(checked_pages(dir / "merged (2).pdf"), (Pages{"A1", "A2", "B1", "A1", "A2"}));
    EXPECT_EQ(test_support::read_file(dir / "merged.pdf"), "taken");
}

TEST_F(PdfPageToolsTest, MergeChecks) {
    const std::string a = put("a.pdf", text_pdf(1));
    // One such file is within the page limit; three of them make 6000 pages, so only the sum can
    // be refused.
    const std::string big = put("big.pdf", many_pages_pdf(2000));
    const std::string out = (dir / "m.pdf").string();
    struct Case {
        MergePdfRequest request;
        std::string_view message;
    };
    // The limit on files counts list entries and not distinct files, as the 201 copies of one path
    // show.
    const Case cases[] = {
        {{{a}, out}, "Choose at least two PDF files to merge."},
        {{std::vector<std::string>(201, a), out}, "At most 200 PDFs can be merged at once."},
        {{{a, a}, " "}, "Choose an output PDF path."},
        {{{a, (dir / "missing.pdf").string(), "/nowhere/x.pdf"}, out}, "The item or folder could not be found."},
        {{{big, big, big}, out}, "The merged PDF would exceed 5000 pages."},
    };
    for (const auto& c : cases) EXPECT_EQ(merge_pdfs(store(), c.request).error().message, c.message);
    EXPECT_FALSE(fs::exists(out));
    // Exactly 200 files are still accepted. The output name is unused up to here, which the line
    // above has checked, so the merge lands on it without a number.
    EXPECT_TRUE(merge_pdfs(store(), {std::vector<std::string>(200, a), out}));
    EXPECT_EQ(checked_pages(out).size(), 200u);

    // Every free variant taken: the merge refuses rather than write over the wanted file.
    put("full.pdf", "mine");
    // Fills each numbered name from 2 to 9999. One gap would be enough for the merge to succeed
    // under that name.
    for (unsigned n = 2; n <= 9999; ++n) put("full (" + std::to_string(n) + ").pdf", "");
    auto full = merge_pdfs(store(), {{a, a}, (dir / "full.pdf").string()});
    EXPECT_EQ(full.error().code, ErrorCode::AlreadyExists);
    EXPECT_EQ(full.error().message, "The output PDF already exists.");
    EXPECT_EQ(full.error().location, (dir / "full.pdf").string());
    EXPECT_EQ(test_support::read_file(dir / "full.pdf"), "mine");
}

TEST_F(PdfPageToolsTest, SplitNamesPartsAndSharesOneRecordForNewOnes) {
    const std::string input = put("a.pdf", text_pdf(3));
    // An empty folder means beside the input, no base name means the input's own stem, and no
    // ranges means one part for each page.
    auto result = split_pdf(store(), {input, "", std::nullopt, {}, false});
    ASSERT_TRUE(result) << result.error().message;
    const std::vector<std::string> names{(dir / "a-page-001.pdf").string(), (dir / "a-page-002.pdf").string(),
                                         (dir / "a-page-003.pdf").string()};
    EXPECT_EQ(result->paths, names);
    EXPECT_EQ(result->pages, 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(checked_pages(names[i]), Pages{"Page" + std::to_string(i + 1)});
    ASSERT_EQ(result->undo_ids.size(), 1u);
    EXPECT_TRUE(power::undo_power_action(store(), result->undo_ids[0]));
    for (const auto& name : names) EXPECT_FALSE(fs::exists(name));

    // The folders parts/deep do not exist yet and are created by the split. The blanks around the
    // base name are trimmed. The ranges overlap on page 2, which is written to both parts and
    // counted twice: 2 + 2 = 4.
    auto ranges = split_pdf(store(), {input, (dir / "parts" / "deep").string(), " x ", {{1, 2}, {2, 3}}, false});
    ASSERT_TRUE(ranges);
    EXPECT_EQ(ranges->pages, 4u);
    EXPECT_EQ(checked_pages(dir / "parts" / "deep" / "x-pages-2-3.pdf"), (Pages{"Page2", "Page3"}));

    // Replacing: each replaced part has its own record, putting its old content back.
    put("parts/deep/x-pages-1-2.pdf", "old");
    // Range 1-2 lands on the existing file and range 3-3 on a new one. That gives two records, and
    // the first belongs to the replaced part.
    auto replaced = split_pdf(store(), {input, (dir / "parts" / "deep").string(), "x", {{1, 2}, {3, 3}}, true});
    ASSERT_TRUE(replaced);
    ASSERT_EQ(replaced->undo_ids.size(), 2u);
    EXPECT_TRUE(power::undo_power_action(store(), replaced->undo_ids[0]));
    EXPECT_EQ(test_support::read_file(dir / "parts" / "deep" / "x-pages-1-2.pdf"), "old");
}

TEST_F(PdfPageToolsTest, SplitRangeChecksComeBeforeAnyWrite) {
    const std::string input = put("a.pdf", text_pdf(3));
    // Both ends count from 1 and are inclusive. In the second case 3-2 lies within the file but
    // runs backwards, and it is reported before the later 0-9: the first bad range in the list
    // decides the message.
    const std::pair<std::vector<PdfPageRange>, std::string_view> cases[] = {
        {{{0, 1}}, "Page range 0-1 is outside 1..=3."},
        {{{1, 1}, {3, 2}, {0, 9}}, "Page range 3-2 is outside 1..=3."},
        {{{2, 4}}, "Page range 2-4 is outside 1..=3."},
    };
    for (const auto& [ranges, message] : cases)
        EXPECT_EQ(split_pdf(store(), {input, "", std::nullopt, ranges, false}).error().message, message);
    EXPECT_FALSE(fs::exists(dir / "a-page-001.pdf"));
}

TEST_F(PdfPageToolsTest, PageCountAndRequestShapes) {
    EXPECT_EQ(count_pdf_pages(*file_system, put("a.pdf", text_pdf(4))), 4u);
    // An empty page tree is an error and not a count of zero, so callers never have to handle a
    // document without pages.
    EXPECT_EQ(count_pdf_pages(*file_system, put("n.pdf", classic_pdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                                                      "<< /Type /Pages /Kids [] /Count 0 >>"})))
                  .error()
                  .message,
              "No pages were found in this PDF document.");
    namespace json = core::json;
    // A missing replace key reads as false, so overwriting has to be asked for.
    auto extract = json::read_text<ExtractPdfPagesRequest>(R"({"inputPath":"a","outputPath":"b","pages":[3]})");
    ASSERT_TRUE(extract);
    EXPECT_FALSE(extract->replace);
    EXPECT_FALSE(json::read_text<SplitPdfRequest>(R"({"inputPath":"a","outputDir":""})"));
    // The empty list of undo ids leaves no key in the JSON.
    EXPECT_EQ(json::to_compact(PdfToolResult{{"a"}, 1, 2, {}}), R"({"paths":["a"],"pages":1,"bytesWritten":2})");
}

}  // namespace
}  // namespace tervane::media
