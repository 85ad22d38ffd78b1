// The SVG rebuilder on the cases that matter: scripts, handlers, styles and embedded documents go;
// only local references survive; entities stay undecoded; and the preview's limits and sizes.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tervane/preview/svg_preview.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

TEST(SvgSanitizer, Rebuilds) {
    const struct {
        const char* input;
        const char* output;
    } cases[] = {
        {"<svg onload=x><script>a</script><rect width='10' height='5'/></svg>",
         R"(<svg><rect width="10" height="5"/></svg>)"},
        {"<svg><rect x=5/></svg>", R"(<svg><rect x="5/"/></svg>)"},
        {"<svg><script><script/></script><circle r='1'/></svg>", R"(<svg><circle r="1"/></svg>)"},
        {"<svg><script><script>x</script>y</script><g/></svg>", "<svg><g/></svg>"},
        {"<svg><g/><style>rect{}", "<svg><g/>"},
        {"text<rect/><svg/>", "<svg/>"},
        {"<svg><a href='#x'><circle/></a></svg>", "<svg><circle/></svg>"},
        {"<svg><rect fill='url(#g)'/></svg>", R"x(<svg><rect fill="url(#g)"/></svg>)x"},
        {R"x(<svg><rect fill="url( '#g' )"/></svg>)x", R"x(<svg><rect fill="url( &#39;#g&#39; )"/></svg>)x"},
        {"<svg><rect fill='url(x.svg#g)'/><rect fill='url(#g'/><rect fill='URL(Data:x)'/></svg>",
         "<svg><rect/><rect/><rect/></svg>"},
        {"<svg><use href='#icon-1'/><use href='#'/><use href='img.png'/><use href='#a b'/></svg>",
         R"(<svg><use href="#icon-1"/><use/><use/><use/></svg>)"},
        {"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='HTTP://WWW.W3.ORG/1999/xlink'></svg>",
         R"(<svg xmlns="http://www.w3.org/2000/svg"></svg>)"},
        {"<svg><text id='a&amp;b'>A &amp; B</text></svg>", R"(<svg><text id="a&amp;amp;b">A &amp; B</text></svg>)"},
        {"<svg viewBox='0 0 1 1'><LinearGradient/><Text>t</Text></svg>",
         R"(<svg viewBox="0 0 1 1"><linearGradient/><text>t</text></svg>)"},
        {"<svg style='x' onclick='y' fill stroke='javascript:x' class=''></svg>", R"(<svg class=""></svg>)"},
        {"\xEF\xBB\xBF  <?xml version='1.0'?><!DOCTYPE svg [<!ENTITY x 'boom'>]><!-- c --><svg>&x;</svg>",
         "<svg>&x;</svg>"},
        {"<svg><![CDATA[<script>]]></svg>", "<svg><![CDATA[<script>]]></svg>"},
        {"<svg><foreignObject><div>html</div></foreignObject><image href='x.png'/></svg>", "<svg></svg>"},
        {"<svg><rect a='>'", "<svg>"},
        {"<rect/>", ""},
        {"<!-- only a comment -->", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(sanitize_svg(c.input), c.output) << c.input;
    EXPECT_EQ(sanitize_svg("<svg>" + std::string(kSvgSizeLimit, ' ') + "</svg>"), "");
}

TEST(SvgSanitizer, AttributesInSourceOrder) {
    const auto attributes = parse_tag_attributes(R"( a="1" b='2' c=3/ d e = "4" / >)");
    ASSERT_EQ(attributes.size(), 5u);
    EXPECT_EQ(attributes[0], (TagAttribute{"a", "1"}));
    EXPECT_EQ(attributes[2], (TagAttribute{"c", "3/"}));
    EXPECT_EQ(attributes[3], (TagAttribute{"d", std::nullopt}));
    EXPECT_EQ(attributes[4], (TagAttribute{"e", "4"}));
}

TEST(SvgSanitizer, Dimensions) {
    const struct {
        std::string text;
        std::optional<std::uint32_t> width, height;
    } cases[] = {
        // The root's own width, never a stroke-width; the viewBox where the size is missing.
        {R"(<svg stroke-width="2" width="100" height="50">)", 100, 50},
        {R"(<svg viewBox="0 0 40 30"><rect width="5" height="5"/></svg>)", 40, 30},
        {R"(<svg width="10.5px" height="1e2">)", 11, 100},
        {R"(<svg width="100%" height="-3">)", 100, std::nullopt},
        {R"(<svg width="inf" height="99999999999">)", 4294967295u, 4294967295u},
        {std::string(4090, ' ') + "\xC3\xA9" + R"( width="1">)", std::nullopt, std::nullopt},
        {R"(<svg width="7" height="8">)" + std::string(5000, ' ') + "\xC3\xA9", 7, 8},
    };
    for (const auto& c : cases) {
        const auto found = svg_dimensions(c.text);
        EXPECT_EQ(found.width, c.width) << c.text.substr(0, 60);
        EXPECT_EQ(found.height, c.height) << c.text.substr(0, 60);
    }
}

TEST(SvgPreview, LimitsStatusesAndSizes) {
    test_support::TempDir dir{"tervane-svg-preview"};
    const auto file = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / name, std::ios::binary) << text;
        return (dir.path() / name).string();
    };
    PreviewDocument base = new_preview_document(PreviewStatus::ready, "svg", "p", "n");
    base.size = kSvgSizeLimit + 1;
    EXPECT_EQ(preview_svg_file((dir.path() / "never-read.svg").string(), base).status, PreviewStatus::too_large);

    base.size = 10;
    const auto ready = preview_svg_file(file("a.svg", "<svg width='30' height='20'><rect/></svg>"), base);
    ASSERT_EQ(ready.status, PreviewStatus::ready);
    EXPECT_EQ(std::get<SvgContent>(*ready.content).svg, R"(<svg width="30" height="20"><rect/></svg>)");
    EXPECT_EQ(ready.metadata.dimensions, "30 \u00d7 20");
    EXPECT_EQ(preview_svg_file(file("b.svg", "<rect/>"), base).status, PreviewStatus::corrupt);
    EXPECT_EQ(preview_svg_file((dir.path() / "missing.svg").string(), base).status, PreviewStatus::error);
}

}  // namespace
}  // namespace tervane::preview
