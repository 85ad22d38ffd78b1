/*
 * Tests how an SVG's pixel size is read from the start of its text. Single lengths are checked
 * first, then whole root tags, where width, height and viewBox combine into one size. The last two
 * tests cover the limits of the head itself: a cut inside a character and a root tag that starts
 * late.
 */
#include "tervane/metadata/svg_size.hpp"

#include <gtest/gtest.h>

using namespace tervane::metadata;

namespace {

TEST(SvgSize, Lengths) {
    // Halves round up: 10.5 gives 11 and 2.5 gives 3. Zero is refused before rounding, so "0" has
    // no value while "0.4" passes and becomes 0. Values too large for 32 bits, infinity included,
    // stop at 4294967295. A repeated px or % is stripped, but px followed by % is refused.
    const std::pair<std::string_view, std::optional<std::uint32_t>> cases[] = {
        {"100px", 100},
        {"50%", 50},
        {" 10.5 ", 11},
        {"0.4", 0},
        {"0", std::nullopt},
        {"auto", std::nullopt},
        {"-3", std::nullopt},
        {"12pt", 12},
        {"7pxpx", 7},
        {"5px%", std::nullopt},
        {"9%%", 9},
        {"+4", 4},
        {"+-4", std::nullopt},
        {"1e3", 1000},
        {"2.5", 3},
        {"inf", 4294967295u},
        {"nan", std::nullopt},
        {"99999999999", 4294967295u},
        {"", std::nullopt},
        {"1 px", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parse_svg_length(text), value) << text;
}

TEST(SvgSize, RootTagOnly) {
    struct Case {
        std::string_view head;
        std::optional<std::uint32_t> width, height;
    };
    // The last two viewBox numbers are its width and height, and commas or blanks may separate
    // them. A lone length is scaled by them: width 100 with 300 by 150 gives 100 * 150 / 300 = 50,
    // and height 30 gives 30 * 300 / 150 = 60. If one side stays unknown, neither is reported.
    const Case cases[] = {
        {R"(<svg width="100px" height="50%">)", 100, 50},
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="10.5" height="2"/>)", 11, 2},
        {R"(<svg width='100' height='50'>)", std::nullopt, std::nullopt},
        {R"(<svg width="0" height="5">)", std::nullopt, std::nullopt},
        // The root's own names, not a stroke-width in it, in a comment or in a later element.
        {R"(<svg stroke-width="2" width="30" height="40"><path stroke-width="9"/></svg>)", 30, 40},
        {R"(<svg height="40"><path stroke-width="2"/></svg>)", std::nullopt, std::nullopt},
        {R"(<?xml version="1.0"?><!-- <svg width="1" height="1"> --><svg width="64" height="32">)", 64, 32},
        {R"(<?xml version="1.0"?><style width="5" height="5"/><svg width="8" height="9">)", 8, 9},
        {R"(<svg title="a > b" width="3" height="4">)", 3, 4},
        {R"(<svgx width="3" height="4">)", std::nullopt, std::nullopt},
        {R"(<svg width="3" height="4)", std::nullopt, std::nullopt},
        // The viewBox stands in for what is missing, keeping its aspect for a lone length.
        {R"(<svg viewBox="0 0 48 24.4">)", 48, 24},
        {R"(<svg viewBox="-5,-5, 300,150" width="100">)", 100, 50},
        {R"(<svg height="30" viewBox="0 0 300 150">)", 60, 30},
        {R"(<svg width="10" height="20" viewBox="0 0 300 150">)", 10, 20},
        {R"(<svg width="auto" viewBox="0 0 0 150">)", std::nullopt, std::nullopt},
        {R"(<svg viewBox="0 0 30">)", std::nullopt, std::nullopt},
        {R"(<svg><path viewBox="0 0 30 40"/></svg>)", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto m = read_svg_size(c.head);
        EXPECT_EQ(m.width, c.width) << c.head;
        EXPECT_EQ(m.height, c.height) << c.head;
        // Width and the dimensions text are present together or not at all.
        EXPECT_EQ(m.dimensions.has_value(), c.width.has_value()) << c.head;
    }
}

TEST(SvgSize, HeadCutInsideACharacterHasNoSize) {
    std::string head = R"(<svg width="3" height="4"><title>)";
    // Fills the head to exactly 512 bytes, the last being 0xC3, which opens a two-byte character
    // that never ends.
    head += std::string(512 - head.size() - 1, 'a') + "\xc3";
    EXPECT_FALSE(read_svg_size(head).width);
    // Only the last byte changes, so the broken character alone explains the missing size above.
    head.back() = 'a';
    EXPECT_EQ(read_svg_size(head).dimensions, "3 \u00d7 4");
}

TEST(SvgSize, TheRootTagIsFoundBeyondTheFirstKilobytes) {
    const std::string file = "<?xml version=\"1.0\"?><!-- " + std::string(4000, 'c') +
                             R"( --><svg width="7" height="8">)";
    EXPECT_EQ(read_svg_size(file).dimensions, "7 \u00d7 8");
    // A caller that loads kSvgHeadBytes bytes gets this whole file, root tag included.
    EXPECT_GT(kSvgHeadBytes, file.size());
}

}  // namespace
