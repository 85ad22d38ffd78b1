/*
 * Checks how PDF bytes turn into metadata, from the scan for one named string up to whole
 * documents. The first two tests pass bare fragments with no object structure, so they pin down
 * the reading of text alone: escapes, hex strings, page markers and the count used when there are
 * none. The later tests pass files with objects and a trailer, where the information dictionary
 * and the page tree decide instead. A value that is missing or blank is expected as an empty
 * optional, not as an empty string.
 */
#include "tervane/metadata/pdf_metadata.hpp"

#include <gtest/gtest.h>

#include "tervane/core/qpdf_headers.hpp"
#include "tervane/metadata/testing/media_fixtures.hpp"

using namespace tervane::metadata;
using namespace tervane::metadata::testing;
using namespace std::string_literals;

namespace {

TEST(PdfReader, InformationStrings) {
    // An octal escape takes at most three digits, so \0610 is \061 ("1") followed by a plain "0";
    // \777 does not fit a byte and adds nothing. Blanks inside a hex string are skipped, and a
    // lone last digit adds no character. A literal that never closes still gives its text,
    // trimmed, while an unclosed hex string gives nothing.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {R"(/Title (Annual \(final\) report))", "Annual (final) report"},
        {R"(/Title (a (b) c))", "a (b) c"},
        {R"(/Title(tab\tline\nret\r\q\\))", "tab\tline\nret\rq\\"},
        {R"(/Title (caf\351))", "caf\u00e9"},
        {R"(/Title (\101\102C\0610))", "ABC10"},
        {R"(/Title (\777x))", "x"},
        {R"(/Title (open ended)", "open ended"},
        {"/Title (ends in \\", "ends in"},
        {R"(/Title <FEFF004A006F>)", "Jo"},
        {R"(/Title <4A 6F 7>)", "Jo"},
        {R"(/Title <FEFFD800>)", "\uFFFD"},
        {R"(/Title <4A6F)", std::nullopt},
        {R"(/Title ()", std::nullopt},
        {R"(/Title (   ))", std::nullopt},
        {R"(/Title /Name)", std::nullopt},
        {R"(/Title)", std::nullopt},
        // UTF-16 BE behind an escaped mark, as many writers store it in a literal.
        {R"(/Title (\376\377\000J\000o))", "Jo"},
        {"/Title (\\376\\377\\000c\\000a\\000f\\000\\351)", "caf\u00e9"},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(pdf_info_string(text, "Title"), value) << text;
    // The first occurrence wins, an outline entry's included.
    EXPECT_EQ(pdf_info_string("/Title (Outline) /Title (Document)", "Title"), "Outline");
}

TEST(PdfReader, PagesAndTheCountFallback) {
    // Three markers count: the spaced one, the one without blanks and the one split by a newline.
    // /Pages and /PageLabel merely begin with /Page and must not count.
    const auto pages = read_pdf_metadata(
        "%PDF-1.7 /Type /Pages /Kids [] /Type /Page /Type/Page/Parent /Type\n/Page>> /Type /PageLabel"s);
    EXPECT_EQ(pages.page_count, 3u);
    // With no page marker to count, the first /Count is taken, so 12 and not 3.
    EXPECT_EQ(read_pdf_metadata("%PDF-1.7 /Type /Pages /Count 12 /Count 3"s).page_count, 12u);
    // 4294967296 is one more than 32 bits hold; it must give no count rather than wrap round to 0.
    EXPECT_FALSE(read_pdf_metadata("%PDF-1.7 /Count 4294967296"s).page_count);
    EXPECT_FALSE(read_pdf_metadata("%PDF-1.7 /Count x"s).page_count);
    EXPECT_FALSE(read_pdf_metadata("%PDF-1.7 nothing"s).page_count);
    // Without the dash after %PDF the signature fails, and the whole record stays empty, its MIME
    // type included.
    EXPECT_EQ(read_pdf_metadata("%PDF1.7 /Type /Page"s), ExtractedMetadata{});
    EXPECT_EQ(read_pdf_metadata("%PDF"s), ExtractedMetadata{});
}

TEST(PdfReader, DetailsInOrderAndEmptyOnesLeftOut) {
    // Objects are numbered from 1 in list order, so "/Info 4 0 R" means the fourth string.
    const auto m = read_pdf_metadata(
        pdf_file({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                  "<< /Title (T) /Author <FEFF0041> /Subject () /Producer (P) /Creator (C) >>"},
                 "/Root 1 0 R /Info 4 0 R"));
    EXPECT_EQ(m.mime, "application/pdf");
    EXPECT_EQ(m.kind_label, "PDF Document");
    EXPECT_EQ(m.title, "T");
    EXPECT_EQ(m.author, "A");
    EXPECT_EQ(m.page_count, 1u);
    // The exact list shows three things: the empty subject is dropped, title and author are not
    // repeated here, and the producer comes before the creator.
    EXPECT_EQ(m.details, (std::vector<MetadataField>{{"Producer", "P"}, {"Creator", "C"}}));
}

TEST(PdfReader, TheDocumentsOwnInformationAndPageTree) {
    // An outline entry's title comes first in the file; a stray "/Type /Page" outside the tree
    // counts no page; the title is UTF-16 behind its byte-order mark.
    const auto m = read_pdf_metadata(pdf_file(
        {"<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R >>", "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
         "<< /Title <FEFF00E9007400E9> /Author (\\376\\377\\000A\\000n\\000n) >>",
         "<< /Title (Chapter one) /Type /Page >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"},
        "/Root 1 0 R /Info 4 0 R"));
    EXPECT_EQ(m.title, "\u00e9t\u00e9");
    EXPECT_EQ(m.author, "Ann");
    // Objects 3 and 6 are the tree's two kids. Object 5 also says /Type /Page, so counting markers
    // in the text would give 3.
    EXPECT_EQ(m.page_count, 2u);
}

// A one-page document with a title, written by the PDF library, encrypted with the passwords.
std::string encrypted_pdf(const char* user_password) {
    QPDF pdf;
    pdf.emptyPDF();
    auto page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 100 100] >>");
    pdf.addPage(pdf.makeIndirectObject(page), false);
    auto info = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Quarterly figures) >>"));
    pdf.getTrailer().replaceKey("/Info", info);
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.setStaticID(true);
    // The user password is what a reader needs to open the file, so an empty one opens unasked.
    // The six flags and full printing grant the permissions, and the last flag encrypts the
    // metadata as well.
    writer.setR6EncryptionParameters(user_password, "owner", true, true, true, true, true, true, qpdf_r3p_full, true);
    writer.write();
    // The buffer is complete only after write().
    auto buffer = writer.getBufferSharedPointer();
    // The size is passed explicitly because encrypted bytes can include zeros, which would cut a
    // plain C string short.
    return {reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize()};
}

TEST(PdfReader, AnEncryptedDocumentShowsItsTitleOnlyWhenItOpensWithoutAPassword) {
    const auto open = read_pdf_metadata(encrypted_pdf(""));
    EXPECT_EQ(open.title, "Quarterly figures");
    EXPECT_EQ(open.page_count, 1u);
    const auto locked = read_pdf_metadata(encrypted_pdf("secret"));
    // The signature is readable without decrypting, so the type is still known for a locked file.
    EXPECT_EQ(locked.mime, "application/pdf");
    EXPECT_FALSE(locked.title);
    EXPECT_TRUE(locked.details.empty());
}

}  // namespace
