// Office text: the markup helpers on their edge cases, then each format's sections from packages
// the tests write, with the quirks of plain text search kept (w:t finds w:tab, the end of w:pPr
// ends a paragraph, sheet i takes the i-th workbook name) and every cap on both sides.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tervane/metadata/testing/media_fixtures.hpp"
#include "tervane/preview/office_text.hpp"

namespace tervane::preview {
namespace {

using metadata::testing::zip_file;
using metadata::testing::ZipEntryFixture;

// Keeps the archive bytes next to the reader opened on them. Members are destroyed in reverse
// order, so the reader goes before the bytes.
struct Package {
    std::string bytes;
    std::unique_ptr<metadata::ZipPackage> zip;
};

Package package(const std::vector<ZipEntryFixture>& entries) {
    Package out{zip_file(entries), nullptr};
    // Opened on the member and not on a temporary, so the bytes last as long as the package does.
    out.zip = metadata::ZipPackage::open_bytes(out.bytes);
    EXPECT_TRUE(out.zip);
    return out;
}

// Runs one extractor on a package made for the call. A failure is recorded with its message and
// gives empty sections, so a test that indexes into them should assert the count first.
OfficeSections sections_of(OfficeExtractor extractor, const std::vector<ZipEntryFixture>& entries) {
    const auto made = package(entries);
    auto result = extractor(*made.zip);
    EXPECT_TRUE(result) << (result ? "" : result.error());
    return result ? std::move(*result) : OfficeSections{};
}

std::vector<std::string> names(const OfficeSections& result) {
    std::vector<std::string> out;
    out.reserve(result.sections.size());
    for (const auto& section : result.sections) out.push_back(section.name);
    return out;
}

// Joins whole copies of the text, so for a character of several bytes `times` counts characters
// and not bytes.
std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(OfficeMarkup, EntitiesAndTags) {
    struct Case {
        std::string_view input, expected;
    };
    // Decoding goes over the text once: "&amp;#60;" becomes "&#60;" and not "<". What is no valid
    // character stays as written, such as the surrogate D800 and 1114112, which is one past the
    // last code point, and so do unknown names and references without digits or a semicolon.
    constexpr Case kEntities[] = {
        {"&amp;#60;", "&#60;"},
        {"&#x41;&#X42;&#67;", "ABC"},
        {"&#xD800;", "&#xD800;"},
        {"&#1114112;", "&#1114112;"},
        {"&lt;a&gt; &quot;&apos;", "<a> \"'"},
        {"a & b &#12", "a & b &#12"},
        {"&nbsp;", "&nbsp;"},
        {"&#;", "&#;"},
        {"&#x;", "&#x;"},
    };
    for (const auto& c : kEntities) EXPECT_EQ(decode_xml_entities(c.input), c.expected) << c.input;
    // A tag ends at the first ">" even inside quotes. So "<b c='>" is removed, the quote after it
    // stays, and the ">" signs left outside tags are dropped, which gives "a'def&".
    EXPECT_EQ(strip_markup("a<b c='>'>d</b>e>f&amp;"), "a'def&");
    // The value is decoded, and the tag may be passed without its closing ">". Single quotes and a
    // value without its closing quote, both below, count as no value.
    EXPECT_EQ(find_attribute_value(R"(<sheet name="A &amp; B" sheetId="1")", "name"), "A & B");
    EXPECT_EQ(find_attribute_value(R"(<sheet name='x')", "name"), std::nullopt);
    EXPECT_EQ(find_attribute_value(R"(<sheet name="open)", "name"), std::nullopt);

    // Each "é" takes two bytes in UTF-8, so a cap in bytes would keep half as many. The cap counts
    // characters and cuts between them.
    const auto capped = markup_text_capped("<p>" + repeated("\u00e9", kOfficeTextBudget + 1) + "</p>");
    EXPECT_TRUE(capped.truncated);
    EXPECT_EQ(capped.text, repeated("\u00e9", kOfficeTextBudget));
    // Text of exactly the budget is whole; only one character more makes it truncated.
    EXPECT_FALSE(markup_text_capped(repeated("a", kOfficeTextBudget)).truncated);
}

TEST(OfficeMarkup, TaggedTextFollowsPlainSearch) {
    struct Case {
        const char* label;
        std::string_view xml;
        std::string_view expected;
    };
    // Shows what the search for tag beginnings gives: "</w:pPr>" matches the end of w:p and puts a
    // line break before "A", and <w:tab/> matches w:t but, closing itself, adds no text. An
    // element without its end is dropped, here the "b", and with no paragraph end there is no line
    // break.
    constexpr Case kCases[] = {
        {"runs join", "<w:p><w:r><w:t>Hello</w:t></w:r><w:r><w:t xml:space=\"preserve\"> world</w:t></w:r></w:p>",
         "Hello world\n"},
        {"w:pPr ends a paragraph", "<w:p><w:pPr><w:jc/></w:pPr><w:r><w:t>A</w:t></w:r></w:p>", "\nA\n"},
        {"w:tab is empty", "<w:p><w:t>a</w:t><w:tab/><w:t>b</w:t></w:p>", "ab\n"},
        {"unclosed element", "<w:p><w:t>a</w:t><w:t>b", "a"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(extract_tagged_text(c.xml, "w:t", "w:p", kOfficeTextBudget).text, c.expected) << c.label;
    // Without a paragraph tag no line breaks are added, and the budget may cut in the middle of an
    // element.
    const auto cut = extract_tagged_text("<t>abcdef</t>", "t", std::nullopt, 4);
    EXPECT_EQ(cut.text, "abcd");
    EXPECT_TRUE(cut.truncated);
    // Same tag as paragraph: each element ends one line.
    EXPECT_EQ(extract_tagged_text("<text:p>a</text:p><text:p>b</text:p>", "text:p", "text:p", 100).text, "a\nb\n");
}

TEST(OfficeText, Docx) {
    const auto result = sections_of(extract_docx_sections,
                                    {{"word/document.xml",
                                      "<w:body><w:p><w:r><w:t>Hello</w:t></w:r><w:r><w:t> "
                                      "world</w:t></w:r></w:p><w:p><w:t>&amp;#60;</w:t></w:p>"}});
    ASSERT_EQ(result.sections.size(), 1u);
    EXPECT_EQ(result.sections[0].name, "Document");
    // The line break after the last paragraph is trimmed from the section, while the one between
    // paragraphs stays.
    EXPECT_EQ(result.sections[0].text, "Hello world\n&#60;");
    EXPECT_FALSE(result.truncated);

    const auto missing = package({{"word/other.xml", "x"}});
    EXPECT_EQ(extract_docx_sections(*missing.zip).error(), "The Word document has no readable document.xml.");

    // An entry that inflates far beyond what is read: cut at the part limit, never read whole.
    const std::string paragraph = "<w:p><w:t>word</w:t></w:p>";
    // The paragraph is 26 bytes long, so the count fills 8 MiB to within one paragraph. The
    // repeats pack very small, which keeps the archive itself little.
    const auto bomb = sections_of(extract_docx_sections,
                                  {{"word/document.xml", repeated(paragraph, 8 * 1024 * 1024 / 26)}});
    EXPECT_TRUE(bomb.truncated);
    EXPECT_LE(bomb.sections[0].text.size(), kOfficeTextBudget);
    // One whose first megabytes hold no text at all is not shown as an empty document.
    const auto flood = package({{"word/document.xml", "<w:body>" + std::string(8 * 1024 * 1024, ' ')}});
    // The part is all spaces after its first tag, so what is read up to the limit yields nothing.
    // That is an error, where the case above had text to show and was only truncated.
    EXPECT_EQ(extract_docx_sections(*flood.zip).error(), kOfficeUnsafeToRead);
}

TEST(OfficeText, Pptx) {
    // Listed out of order on purpose: slides are sorted by number, while a sort by name would put
    // slide10 before slide2. A name without a number and the part in _rels are not slides.
    std::vector<ZipEntryFixture> entries = {
        {"ppt/slides/slide10.xml", "<a:p><a:t>ten</a:t></a:p>"},
        {"ppt/slides/slide2.xml", "<a:p><a:t>two</a:t></a:p>"},
        {"ppt/slides/slide1.xml", "<a:p><a:t>one</a:t></a:p><a:p><a:t>more</a:t></a:p>"},
        {"ppt/slides/slideX.xml", "<a:t>no</a:t>"},
        {"ppt/slides/_rels/slide1.xml.rels", "<a:t>no</a:t>"},
    };
    const auto result = sections_of(extract_pptx_sections, entries);
    EXPECT_EQ(names(result), (std::vector<std::string>{"Slide 1", "Slide 2", "Slide 10"}));
    EXPECT_EQ(result.sections[0].text, "one\nmore");

    std::vector<ZipEntryFixture> many;
    for (int i = 1; i <= 70; ++i) many.push_back({"ppt/slides/slide" + std::to_string(i) + ".xml", "<a:t>s</a:t>"});
    const auto capped = sections_of(extract_pptx_sections, many);
    EXPECT_EQ(capped.sections.size(), kOfficeMaxSlides);
    // Slides past the cap are left out here without setting truncated; the ODP reader below does
    // set it.
    EXPECT_FALSE(capped.truncated);

    // A presentation without slides is an empty one; a package without a presentation is none.
    EXPECT_TRUE(sections_of(extract_pptx_sections, {{"ppt/presentation.xml", "<p:presentation/>"}}).sections.empty());
    const auto other = package({{"docProps/app.xml", "<x/>"}});
    EXPECT_EQ(extract_pptx_sections(*other.zip).error(), "The presentation has no readable slides.");
}

TEST(OfficeText, Xlsx) {
    const std::string workbook =
        R"(<workbook><sheets><sheet name="First" sheetId="1"/><sheet name="Second" sheetId="2"/>)"
        R"(<sheet name="Third" sheetId="3"/></sheets></workbook>)";
    // The second string is split into two runs, which have to be joined into one entry, "one", so
    // that the indexes still match.
    const std::string shared = "<sst><si><t>zero</t></si><si><r><t>o</t></r><r><t>ne</t></r></si></sst>";
    // Type "s" is an index into the shared strings: 1 gives "one", and 7, past the end of the two
    // entries, is shown as it is. Type "b" turns 0 and 1 into FALSE and TRUE, and plain values are
    // trimmed, so " 3.5 " becomes "3.5".
    const std::string sheet1 =
        R"(<sheetData><row r="1"><c r="A1" t="s"><v>1</v></c><c r="B1" t="s"><v>7</v></c>)"
        R"(<c r="C1" t="b"><v>0</v></c><c r="D1" t="b"><v>1</v></c><c r="E1"><v> 3.5 </v></c></row>)"
        R"(<row r="2"></row><row r="3"><c t="inlineStr"><is><t>inline</t></is></c></row></sheetData>)";
    const auto result = sections_of(extract_xlsx_sections,
                                    {{"xl/workbook.xml", workbook},
                                     {"xl/sharedStrings.xml", shared},
                                     {"xl/worksheets/sheet1.xml", sheet1},
                                     {"xl/worksheets/sheet3.xml", "<row><c><v>x</v></c></row>"}});
    // No part for sheet 2: the third part takes the third name.
    EXPECT_EQ(names(result), (std::vector<std::string>{"First", "Third"}));
    // Cells are joined by tabs and rows by line breaks. Row 2 has no cells and gives no line, so
    // row 3 follows row 1 directly.
    EXPECT_EQ(result.sections[0].text, "one\t7\tFALSE\tTRUE\t3.5\ninline");
    EXPECT_EQ(result.sections[1].text, "x");

    // A workbook under another part name, found through the package's relationships, with its
    // sheets and shared strings through its own.
    const auto related = sections_of(
        extract_xlsx_sections,
        {{"_rels/.rels",
          R"(<Relationships><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
          R"(relationships/officeDocument" Target="/book/main.xml"/></Relationships>)"},
         {"book/main.xml", R"(<workbook><sheets><sheet name="Only" sheetId="1" r:id="rId7"/></sheets></workbook>)"},
         {"book/_rels/main.xml.rels",
          R"(<Relationships><Relationship Id="rId7" Type="x/worksheet" Target="data/one.xml"/>)"
          R"(<Relationship Id="rId8" Type="x/sharedStrings" Target="strings.xml"/></Relationships>)"},
         {"book/strings.xml", "<sst><si><t>found</t></si></sst>"},
         {"book/data/one.xml", R"(<row><c t="s"><v>0</v></c></row>)"}});
    EXPECT_EQ(names(related), std::vector<std::string>{"Only"});
    // Cell value 0 only becomes "found" if the strings were looked up in book/strings.xml, so the
    // relative targets are taken from the workbook's own folder.
    EXPECT_EQ(related.sections[0].text, "found");

    std::string wide = "<row>";
    // The cells are numbered from 0, so a cap of 40 columns makes "39" the last one kept out of
    // 45.
    for (int i = 0; i < 45; ++i) wide += "<c><v>" + std::to_string(i) + "</v></c>";
    std::string tall;
    for (int i = 0; i < 210; ++i) tall += "<row><c><v>r</v></c></row>";
    const auto capped = sections_of(extract_xlsx_sections, {{"xl/workbook.xml", "<workbook/>"},
                                                            {"xl/worksheets/sheet1.xml", wide + "</row>" + tall}});
    // The workbook lists no sheets, so the part gets a name made from its position.
    EXPECT_EQ(names(capped), std::vector<std::string>{"Sheet 1"});
    EXPECT_TRUE(capped.truncated);
    const auto& text = capped.sections[0].text;
    EXPECT_EQ(text.substr(0, text.find('\n')).ends_with("\t39"), true);
    // There are 211 rows, the wide one and 210 more. The first 200 are kept, which makes 199 line
    // breaks between them.
    EXPECT_EQ(std::ranges::count(text, '\n'), 199);

    // The sheet part is there, but the missing workbook is reported first.
    const auto no_workbook = package({{"xl/worksheets/sheet1.xml", "x"}});
    EXPECT_EQ(extract_xlsx_sections(*no_workbook.zip).error(), "The Excel workbook has no readable workbook.xml.");
    // Names in the workbook are not enough: without a single sheet part there is nothing to show.
    const auto no_sheets = package({{"xl/workbook.xml", workbook}});
    EXPECT_EQ(extract_xlsx_sections(*no_sheets.zip).error(), "The Excel workbook has no readable sheets.");
}

TEST(OfficeText, Odt) {
    const auto result = sections_of(
        extract_odt_sections, {{"content.xml",
                                "<office:text><text:p text:style-name=\"P1\">First <text:span>line</text:span></text:p>"
                                "<text:p/><text:p>   </text:p><text:h>skipped</text:h><text:p>Second</text:p>"}});
    ASSERT_EQ(result.sections.size(), 1u);
    // The markup inside a paragraph is removed and its text joined. Empty and blank paragraphs
    // leave no line, and the heading is skipped because there are paragraphs with text.
    EXPECT_EQ(result.sections[0].text, "First line\nSecond");

    const auto empty = sections_of(extract_odt_sections,
                                   {{"content.xml", "<office:text><text:p></text:p><text:h>Only a heading</text:h>"}});
    // When no paragraph has text, the text of the whole part is used instead, and so the heading
    // is shown after all.
    EXPECT_EQ(empty.sections[0].text, "Only a heading");

    const auto missing = package({{"meta.xml", "x"}});
    EXPECT_EQ(extract_odt_sections(*missing.zip).error(), "The ODF document has no readable content.xml.");
}

TEST(OfficeText, Ods) {
    // The first table covers an empty cell and a cell repeated twice. The second has no name and a
    // cell repeated 1000 times, far more than the columns that are kept.
    const std::string content =
        R"(<table:table table:name="Costs"><table:table-row><table:table-cell><text:p>a</text:p></table:table-cell>)"
        R"(<table:table-cell/><table:table-cell table:number-columns-repeated="2"><text:p>b</text:p>)"
        R"(</table:table-cell></table:table-row></table:table>)"
        R"(<table:table><table:table-row><table:table-cell table:number-columns-repeated="1000"><text:p>x</text:p>)"
        R"(</table:table-cell></table:table-row></table:table>)";
    const auto result = sections_of(extract_ods_sections, {{"content.xml", content}});
    EXPECT_EQ(names(result), (std::vector<std::string>{"Costs", "Sheet 2"}));
    // The empty cell keeps its place, which is why two tabs stand between "a" and the first "b".
    EXPECT_EQ(result.sections[0].text, "a\t\tb\tb");
    // The repeat count is cut at 40 columns, 39 with a tab after them and one without, and the cut
    // sets truncated.
    EXPECT_EQ(result.sections[1].text, repeated("x\t", 39) + "x");
    EXPECT_TRUE(result.truncated);

    // Without any table the text of the whole part becomes one section under the name for the
    // first sheet.
    const auto plain = sections_of(extract_ods_sections, {{"content.xml", "<office:body>just text</office:body>"}});
    EXPECT_EQ(names(plain), std::vector<std::string>{"Sheet 1"});
    EXPECT_EQ(plain.sections[0].text, "just text");
}

TEST(OfficeText, Odp) {
    std::string content;
    for (int i = 1; i <= 70; ++i) content += "<draw:page><text:p>page " + std::to_string(i) + "</text:p></draw:page>";
    const auto result = sections_of(extract_odp_sections, {{"content.xml", content}});
    ASSERT_EQ(result.sections.size(), kOfficeMaxSlides);
    EXPECT_EQ(result.sections[0].name, "Slide 1");
    EXPECT_EQ(result.sections[0].text, "page 1");
    // Index 59 is the last section kept: the pages are numbered from 1 in document order, and the
    // ten after the cap are left out.
    EXPECT_EQ(result.sections[59].name, "Slide 60");
    EXPECT_TRUE(result.truncated);

    const auto missing = package({{"styles.xml", "x"}});
    EXPECT_EQ(extract_odp_sections(*missing.zip).error(), "The ODF presentation has no readable content.xml.");
}

}  // namespace
}  // namespace tervane::preview
