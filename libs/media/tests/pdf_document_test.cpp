// The reader's refusals and the structures it reads: incremental updates, object and
// cross-reference streams, loops in the page tree and the table chain, the page cap, encryption.

#include "tervane/media/pdf_document.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "pdf_fixtures.hpp"
#include "tervane/ops/fault_file_system.hpp"

namespace tervane::media {
namespace {

using core::ErrorCode;
using namespace testing;

// Given when the bytes do not begin with the PDF header; kDamaged is for a file that has the
// header but cannot be read beyond it.
constexpr std::string_view kNotPdf = "This file is not a PDF document.";
constexpr std::string_view kDamaged = "This PDF document is damaged and cannot be read.";
constexpr std::string_view kEncrypted = "Encrypted PDFs are not supported by PDF actions.";
constexpr std::string_view kNoPages = "No pages were found in this PDF document.";

class PdfDocumentTest : public ::testing::Test {
protected:
    test_support::TempDir dir{"tervane-pdf"};
    std::shared_ptr<ops::FileSystem> file_system = ops::linux_file_system();

    fs::path put(const std::string& name, const std::string& bytes) {
        test_support::write_file(dir / name, bytes);
        return dir / name;
    }
    // Writes the bytes and reads them back through the file system, as a real request would. A
    // repeated name overwrites the file of the case before.
    core::Result<PdfDocument> load(const std::string& name, const std::string& bytes) {
        return load_pdf_document(*file_system, put(name, bytes));
    }
};

struct Refusal {
    std::string name;
    std::string bytes;
    ErrorCode code;
    std::string_view message;
};

TEST_F(PdfDocumentTest, RefusesWhatTheToolsCannotRead) {
    // A sound document. The cases made from it are spoiled at one point only, so nothing else can
    // be the cause of the refusal.
    const std::string good = text_pdf(1);
    // The header must stand at the very first byte, so even a byte order mark before it is
    // refused. A document encrypted with an empty user password could be opened without asking for
    // one, and is refused all the same. 5001 pages is one above the cap; 5000 are read in a test
    // below.
    const Refusal cases[] = {
        {"empty", "", ErrorCode::InvalidInput, kNotPdf},
        {"short", "%PDF", ErrorCode::InvalidInput, kNotPdf},
        {"no dash", "%PDF1.4" + good.substr(8), ErrorCode::InvalidInput, kNotPdf},
        {"bom", "\xEF\xBB\xBF" + good, ErrorCode::InvalidInput, kNotPdf},
        {"garbage", "%PDF-1.4\n" + std::string(3000, 'x'), ErrorCode::InvalidInput, kDamaged},
        {"no pages", classic_pdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}),
         ErrorCode::ProviderUnsupported, kNoPages},
        {"encrypted, empty user password", qpdf_form(good, QpdfForm::encrypted_empty_user),
         ErrorCode::ProviderUnsupported, kEncrypted},
        {"encrypted, user password", qpdf_form(good, QpdfForm::encrypted_with_user), ErrorCode::ProviderUnsupported,
         kEncrypted},
        {"5001 pages", many_pages_pdf(5001), ErrorCode::InvalidInput,
         "PDF documents with more than 5000 pages are not supported."},
    };
    for (const auto& c : cases) {
        auto loaded = load("x.pdf", c.bytes);
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_EQ(loaded.error().code, c.code) << c.name;
        EXPECT_EQ(loaded.error().message, c.message) << c.name;
        // The same bytes given directly, without a file, must end in the same message.
        EXPECT_EQ(parse_pdf_bytes(c.bytes).error().message, c.message) << c.name;
    }
    // libqpdf's own account of the damage goes with it.
    EXPECT_TRUE(load("x.pdf", "%PDF-1.4\n" + std::string(3000, 'x')).error().detail);
}

TEST_F(PdfDocumentTest, SizeCapStandsBeforeParsing) {
    const fs::path big = put("big.pdf", "%PDF-1.4\n");
    // truncate lengthens the file to one byte above the cap without writing data, so on most file
    // systems it takes almost no space. Past the header there are only zero bytes, so a parser let
    // loose on it would complain of damage rather than size.
    ASSERT_EQ(::truncate(big.c_str(), static_cast<off_t>(kMaxPdfBytes + 1)), 0);
    auto loaded = load_pdf_document(*file_system, big);
    EXPECT_EQ(loaded.error().message, "PDF files larger than 512 MiB are not supported by PDF actions.");
}

TEST_F(PdfDocumentTest, ReadsTheStructuresOfRealFiles) {
    const std::string three = text_pdf(3);
    // "/Encrypt" in a content stream of a plain file is only text.
    const std::string mentions = text_pdf(2, {"(/Encrypt)", "Page2"});
    // Page 2's content replaced and a fourth object added by an update.
    const std::string updated = incremental_update(
        three, 11, {{7, stream_object("BT /F1 24 Tf 72 400 Td (Updated) Tj ET")}, {10, "<< /Producer (x) >>"}});
    struct Case {
        std::string name;
        std::string bytes;
        std::size_t pages;
    };
    // The update replaces objects but adds no page, so the count stays at 3. The object stream
    // form holds the same three pages behind a compressed structure, and 5000 is the highest count
    // the cap lets through.
    const Case cases[] = {
        {"classic", three, 3},
        {"mentions /Encrypt", mentions, 2},
        {"incremental update", updated, 3},
        {"object and xref streams", qpdf_form(three, QpdfForm::object_streams), 3},
        {"5000 pages", many_pages_pdf(5000), 5000},
    };
    for (const auto& c : cases) {
        auto loaded = load("x.pdf", c.bytes);
        ASSERT_TRUE(loaded) << c.name << ": " << loaded.error().message << " " << loaded.error().detail.value_or("");
        EXPECT_EQ(loaded->page_count(), c.pages) << c.name;
    }
}

TEST_F(PdfDocumentTest, LoopsEndInAnAnswer) {
    // A /Kids entry naming the root again, and a table whose /Prev names itself.
    const std::string kids_cycle = classic_pdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                                "<< /Type /Pages /Kids [3 0 R 2 0 R] /Count 2 >>",
                                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>"});
    std::string prev_loop = text_pdf(2);
    // "startxref\n" is ten characters long, so start is the first digit of the table's offset, and
    // the digits run to the end of that line.
    const auto start = prev_loop.rfind("startxref\n") + 10;
    const std::string offset = prev_loop.substr(start, prev_loop.find('\n', start) - start);
    // The trailer comes after the table, so the added text does not move the table. The offset
    // stays right and /Prev leads back to the table it belongs to.
    prev_loop.replace(prev_loop.rfind("/Root 1 0 R"), 11, "/Root 1 0 R /Prev " + offset);
    for (const auto& bytes : {kids_cycle, prev_loop}) {
        // For the loops it matters first that the call returns. A repaired document with at least
        // one page and a refusal as damaged are both good answers.
        auto loaded = load("x.pdf", bytes);
        if (loaded)
            EXPECT_GE(loaded->page_count(), 1u);
        else
            EXPECT_EQ(loaded.error().message, kDamaged);
    }
    // The table that names itself is held to more: its objects are all intact, so both pages must
    // be found.
    EXPECT_EQ(load("x.pdf", prev_loop)->page_count(), 2u);
}

TEST_F(PdfDocumentTest, AFileThatWarnsWithoutEndIsDamaged) {
    // Each page without its /Type costs libqpdf one warning as it repairs the page tree.
    const auto untyped = [](std::size_t count) {
        // The second object is the page tree root. It stays empty until the loop has gathered the
        // numbers of its pages, but must hold its place so that the numbers come out right.
        std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", ""};
        std::string kids;
        for (std::size_t i = 0; i < count; ++i) {
            // Objects are numbered from 1 in the order of the list, so the next one gets size + 1.
            // With the catalog and the root in place, the first page is "3 0 R".
            kids += std::to_string(objects.size() + 1) + " 0 R ";
            objects.push_back("<< /Parent 2 0 R /MediaBox [0 0 10 10] >>");
        }
        objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(count) + " >>";
        return classic_pdf(objects);
    };
    // Exactly the permitted number of warnings is still read; one more page, and so one more
    // warning, turns the file into a damaged one. Both counts are far below the page cap, which
    // therefore plays no part.
    EXPECT_EQ(load("few.pdf", untyped(kMaxPdfWarnings))->page_count(), kMaxPdfWarnings);
    auto many = load("many.pdf", untyped(kMaxPdfWarnings + 1));
    ASSERT_FALSE(many);
    EXPECT_EQ(many.error().message, kDamaged);
    EXPECT_EQ(many.error().detail, "more than 1000 warnings");
}

TEST_F(PdfDocumentTest, FileErrorsAreTheSeams) {
    auto missing = load_pdf_document(*file_system, dir / "missing.pdf");
    EXPECT_EQ(missing.error().code, ErrorCode::NotFound);
    // The error carries the path, so the caller can say which file is meant.
    EXPECT_EQ(missing.error().location, (dir / "missing.pdf").string());
    fs::create_directories(dir / "folder.pdf");
    EXPECT_FALSE(load_pdf_document(*file_system, dir / "folder.pdf"));

    const fs::path file = put("a.pdf", text_pdf(1));
    fs::create_symlink(file, dir / "link.pdf");
    // A link to a document is followed and read like the document itself.
    EXPECT_EQ(load_pdf_document(*file_system, dir / "link.pdf")->page_count(), 1u);

    // Only the open of a.pdf fails here. The other calls go on to the real file system, so the
    // code can come only from the refused open.
    ops::FaultFileSystem faulty(file_system, {ops::FaultRule{ops::FsOp::open, "*/a.pdf", EACCES, 1, {}}});
    EXPECT_EQ(load_pdf_document(faulty, file).error().code, ErrorCode::AccessDenied);
}

}  // namespace
}  // namespace tervane::media
