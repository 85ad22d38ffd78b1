/*
 * Builds Office and OpenDocument packages as ZIP files in memory and checks the properties read
 * from them. Most cases go through extraction under a chosen file name, because the name can
 * decide the type, while a few call the package reader directly to see its result alone. The tests
 * cover the text helpers, a complete Word document, the rules for recognising a package, and the
 * handling of large or damaged entries.
 */
#include "tervane/metadata/office_properties.hpp"

#include <gtest/gtest.h>

#include "tervane/metadata/extract.hpp"
#include "tervane/metadata/testing/image_fixtures.hpp"
#include "tervane/metadata/testing/media_fixtures.hpp"

using namespace tervane::metadata;
using namespace tervane::metadata::testing;
using namespace std::string_literals;

namespace {

const std::string kWordTypes =
    R"(<Types><Override ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)";
const std::string kExcelTypes =
    R"(<Types><Override ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>)";
// The title has outer blanks and an entity, the creator is empty and the date element carries an
// attribute, so each takes a different path through the element reader.
const std::string kCore =
    R"(<cp:coreProperties><dc:title> Q&amp;A </dc:title><dc:creator></dc:creator>)"
    R"(<cp:lastModifiedBy>Editor</cp:lastModifiedBy><dcterms:created xsi:type="x">2024-05-01T10:00:00Z</dcterms:created>)"
    R"(<dc:subject>Sub</dc:subject><cp:keywords>k1 k2</cp:keywords></cp:coreProperties>)";

ExtractedMetadata extract(const std::string& name, const std::string& bytes) {
    MemoryFiles files;
    files.files["/o/" + name] = bytes;
    return extract_file_metadata(files, "/o/" + name);
}

// Returns just what the package reader itself lists, without anything extraction adds. Bytes that
// do not open as a ZIP give an empty list.
std::vector<MetadataField> reader_details(const std::string& bytes, std::optional<std::string_view> extension) {
    const auto package = ZipPackage::open_bytes(bytes);
    if (!package) return {};
    return read_office_properties(*package, extension).details;
}

TEST(OfficeText, ElementsAndCounts) {
    // Outer blanks are trimmed and entities decoded once: &amp;lt; becomes &lt; and must not go on
    // to become a bare "<".
    EXPECT_EQ(xml_element_text("<a><t x='1'> &amp;lt; &quot;&apos;&gt; </t></a>", "t"), "&lt; \"'>");
    // Numeric references stay as written here, unlike in markup_to_text.
    EXPECT_EQ(xml_element_text("<t>&#65;</t>", "t"), "&#65;");
    // A blank, unclosed or cut-off element counts as missing, not as an empty value.
    EXPECT_FALSE(xml_element_text("<t>   </t>", "t"));
    EXPECT_FALSE(xml_element_text("<t>open", "t"));
    EXPECT_FALSE(xml_element_text("<t", "t"));
    // Matches do not overlap: "aa" is found at 0 and 2, not at 1.
    EXPECT_EQ(count_occurrences("aaaa", "aa"), 2u);
    // The blank at the end of the search text keeps "<sheets>" from counting as a sheet.
    EXPECT_EQ(count_occurrences("<sheet /><sheets>", "<sheet "), 1u);
}

TEST(OfficeReader, WordDocument) {
    const auto docx = zip_file({{"[Content_Types].xml", kWordTypes},
                                {"docProps/core.xml", kCore},
                                {"docProps/app.xml",
                                 "<Properties><Pages>+0</Pages><Words>12</Words>"
                                 "<Application>Writer</Application></Properties>"}});
    const auto m = extract("report.docx", docx);
    EXPECT_EQ(m.mime, "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    EXPECT_EQ(m.kind_label, "Word Document");
    EXPECT_EQ(m.title, "Q&A");
    // The creator element is empty, so the last editor stands in as author.
    EXPECT_EQ(m.author, "Editor");
    // "+0" is read as the number 0, and a count of zero is still a value, distinct from no count.
    EXPECT_EQ(m.page_count, 0u);
    EXPECT_EQ(reader_details(docx, "docx"), (std::vector<MetadataField>{{"Document date", "2024-05-01T10:00:00Z"},
                                                                        {"Subject", "Sub"},
                                                                        {"Keywords", "k1 k2"},
                                                                        {"Words", "12"},
                                                                        {"Application", "Writer"}}));
    // The Pages row is in the extracted details but not in the reader's own list above, so it is
    // looked for separately.
    bool pages = false;
    for (const auto& d : m.details) pages = pages || (d.label == "Pages" && d.value == "0");
    EXPECT_TRUE(pages);

    // Without app.xml: no page count. The same bytes under another name are a ZIP read as Word.
    const auto bare = zip_file({{"[Content_Types].xml", kWordTypes}, {"docProps/core.xml", kCore}});
    EXPECT_FALSE(extract("a.docx", bare).page_count);
    const auto as_zip = extract("data.bin", bare);
    EXPECT_EQ(as_zip.mime, "application/zip");
    EXPECT_EQ(as_zip.kind_label, "ZIP Archive");
    EXPECT_EQ(as_zip.title, "Q&A");
}

TEST(OfficeReader, RecognitionRules) {
    // A macro package: its content types name none of the three markers.
    const auto macro = zip_file(
        {{"[Content_Types].xml", "<Types>macroEnabled.main+xml</Types>"}, {"docProps/core.xml", kCore}});
    // The content types are present but name no known kind, so the docx extension does not rescue
    // the package, in contrast to the workbook below that has no content types at all.
    const auto m = extract("macro.docx", macro);
    EXPECT_FALSE(m.title);
    // The package is opened once to test it and again to use it, so an empty optional is never
    // dereferenced.
    EXPECT_EQ(ZipPackage::open_bytes(macro) ? read_office_properties(*ZipPackage::open_bytes(macro), "docx")
                                            : ExtractedMetadata{},
              ExtractedMetadata{});

    // No markers at all: the extension decides.
    const auto plain = zip_file({{"xl/workbook.xml", "<sheets><sheet name='a'/><sheet name='b'/></sheets>", false},
                                 {"docProps/core.xml", "<dc:title>Sums</dc:title>"}});
    const auto sheet = extract("report.xlsx", plain);
    EXPECT_EQ(sheet.kind_label, "Excel Spreadsheet");
    // The enclosing sheets element is not counted, just the two inside it.
    EXPECT_EQ(sheet.sheet_count, 2u);
    EXPECT_EQ(sheet.title, "Sums");

    // The slide list is left unclosed on purpose: slides are counted as occurrences in the text,
    // so the three entries are still found.
    const auto slides = zip_file(
        {{"[Content_Types].xml", "presentationml.presentation.main"},
         {"ppt/presentation.xml", "<p:sldIdLst><p:sldId id='1'/><p:sldId id='2'/><p:sldId id='3'/>"}});
    EXPECT_EQ(extract("deck.pptx", slides).slide_count, 3u);

    // The type string has blanks and a line break around it and must still be recognised. The
    // blank creator makes the initial creator the author.
    const auto odt = zip_file({{"mimetype", " application/vnd.oasis.opendocument.text\n", false},
                               {"meta.xml",
                                "<meta:initial-creator>Ann</meta:initial-creator><dc:creator> </dc:creator>"
                                "<meta:creation-date>2020</meta:creation-date><meta:generator>Gen</meta:generator>"},
                               {"content.xml", "<table:table table:name='1'/><table:table table:name='2'/>"}});
    const auto text = extract("letter.odt", odt);
    EXPECT_EQ(text.kind_label, "ODF Text Document");
    EXPECT_EQ(text.author, "Ann");
    // Tables are counted in a text document as well, not just in a spreadsheet.
    EXPECT_EQ(text.sheet_count, 2u);
    const auto ods = zip_file({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet", false},
                               {"content.xml", "<table:table t='1'/>"}});
    // The same bytes are labelled a plain ZIP under an unrelated extension, while under .ods their
    // single table is counted.
    EXPECT_EQ(extract("x.bin", ods).kind_label, "ZIP Archive");
    EXPECT_EQ(extract("x.ods", ods).sheet_count, 1u);

    // Macro-enabled packages keep their own types; a workbook's elements may carry a prefix.
    const auto xlsm = zip_file(
        {{"[Content_Types].xml",
          R"(<Types><Override ContentType="application/vnd.ms-excel.sheet.macroEnabled.main+xml"/></Types>)"},
         {"xl/workbook.xml", "<x:workbook><x:sheets><x:sheet name='a'/><x:sheet name='b'/></x:sheets></x:workbook>"}});
    // The prefixed x:sheet elements count, while x:sheets around them does not.
    const auto workbook = extract("budget.xlsm", xlsm);
    EXPECT_EQ(workbook.kind_label, "Excel Macro-Enabled Spreadsheet");
    EXPECT_EQ(workbook.mime, "application/vnd.ms-excel.sheet.macroEnabled.12");
    EXPECT_EQ(workbook.sheet_count, 2u);
    const auto pptm = zip_file(
        {{"[Content_Types].xml", "application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml"},
         {"ppt/presentation.xml", "<p:sldIdLst><p:sldId id='1'/></p:sldIdLst>"}});
    const auto deck = extract("talk.pptm", pptm);
    EXPECT_EQ(deck.kind_label, "PowerPoint Macro-Enabled Presentation");
    EXPECT_EQ(deck.slide_count, 1u);

    // Starts with the ZIP signature but holds no archive; extraction must still return, with no
    // title.
    EXPECT_EQ(extract("not-a-zip.docx", "PK\x03\x04 broken"s).title, std::nullopt);
    EXPECT_FALSE(ZipPackage::open_bytes("plain text"));
}

TEST(OfficeReader, EntriesAreReadToTheirBoundOnly) {
    // An entry over 512 KiB: what lies beyond the bound is not seen.
    std::string workbook = "<sheet a/>";
    // The blanks fill the whole bound after the first element of 10 bytes, so the second starts 10
    // bytes beyond it.
    workbook += std::string(kZipEntryReadBytes, ' ');
    workbook += "<sheet b/>";
    const auto big = zip_file({{"xl/workbook.xml", workbook}});
    EXPECT_EQ(extract("big.xlsx", big).sheet_count, 1u);

    // An entry claiming 4 GiB that holds 1 MiB: the read stops at the bound, nothing is allocated
    // for the claim. Its cut read is no damage.
    std::string sheets;
    while (sheets.size() < 1024 * 1024) sheets += "<sheet x/>";
    const auto claiming = zip_file({{"xl/workbook.xml", sheets, true, 0xfffffffe}});
    const auto counted = extract("claim.xlsx", claiming).sheet_count;
    ASSERT_TRUE(counted);
    // Each element is 10 bytes. A bound of 524288 holds 52428 whole ones, and the 8 bytes left
    // over, "<sheet x", already contain the text searched for, hence one more: 52429.
    EXPECT_EQ(counted.value_or(0), kZipEntryReadBytes / 10 + 1);

    // An entry whose data does not match its checksum is damaged: missing.
    auto damaged = zip_file({{"docProps/core.xml", "<dc:title>T</dc:title>", false}});
    // Skips the 30-byte local header, the 17 characters of the entry name and the 10 of the
    // opening tag, which lands on the T of the title. This needs the entry stored uncompressed.
    // The XML stays well formed, so the checksum alone shows the change.
    damaged[30 + 17 + 10] = 'X';
    EXPECT_FALSE(extract("damaged.docx", damaged).title);
}

}  // namespace
