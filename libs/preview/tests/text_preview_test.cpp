// The text, CSV, JSON and XML previews: decoding marks and hints, the not-text check, line
// counts, the CSV grid and its caps, the JSON depth limit and layout, and the XML re-indent.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tervane/preview/text_preview.hpp"
#include "tervane/testing/temp_dir.hpp"

namespace tervane::preview {
namespace {

namespace fs = std::filesystem;

class TextPreview : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path file = dir_.path() / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    static PreviewDocument base(const std::string& path) {
        return new_preview_document(PreviewStatus::ready, "text", path, fs::path(path).filename().string());
    }
    test_support::TempDir dir_;
};

TEST(TextDecoding, MarksAndHints) {
    struct Case {
        std::string bytes;
        std::optional<std::string> hint;
        bool truncated;
        std::string text, label;
    };
    const Case cases[] = {
        {std::string("\xFF\xFE"
                     "a\0b\0c",
                     7),
         std::nullopt, false, "ab", "UTF-16 LE"},
        {std::string("\xFE\xFF\0a", 4), std::nullopt, false, "a", "UTF-16 BE"},
        {"\xEF\xBB\xBFhi", std::nullopt, false, "hi", "UTF-8"},
        {std::string("\0a", 2), "utf-16be", false, "a", "utf-16be"},
        {std::string("a\0", 2), "UTF-16", false, "a", "UTF-16"},
        {"caf\xC3\xA9", "Shift_JIS", false, "café", "UTF-8"},
        {"caf\xC3", std::nullopt, true, "caf\uFFFD", "UTF-8"},
        // a high surrogate cut at the window is dropped; uncut, it is replaced
        {std::string("\xFF\xFE"
                     "a\0\x3D\xD8",
                     6),
         std::nullopt, true, "a", "UTF-16 LE"},
        {std::string("\xFF\xFE"
                     "a\0\x3D\xD8",
                     6),
         std::nullopt, false, "a\uFFFD", "UTF-16 LE"},
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), std::nullopt, false, "\U0001F600", "UTF-16 LE"},
    };
    for (const auto& c : cases) {
        const DecodedText decoded = decode_text_bytes(c.bytes, c.hint, c.truncated);
        EXPECT_EQ(decoded.text, c.text) << c.label;
        EXPECT_EQ(decoded.encoding, c.label);
    }
    EXPECT_EQ(replace_control_chars("a\tb\nc\rd\x0B\x0C\x7F\xC2\x85"), "a\tb\nc\rd\uFFFD\uFFFD\uFFFD\xC2\x85");
}

TEST(TextDecoding, LineCounts) {
    struct Case {
        const char* text;
        std::uint64_t lines;
    };
    const Case cases[] = {{"", 1}, {"a\n", 1}, {"a\nb", 2}, {"a\n\n", 2}, {"a\r\nb\r\n", 2}, {"\n", 1}, {"a", 1}};
    for (const auto& c : cases) EXPECT_EQ(count_text_lines(c.text), c.lines) << c.text;
}

TEST_F(TextPreview, PlainText) {
    const auto empty = preview_text_file(write("empty.txt", ""), base("empty.txt"), "text", 2097152);
    ASSERT_TRUE(empty.content);
    EXPECT_EQ(std::get<TextContent>(empty.content.value()), (TextContent{"", "UTF-8", "plaintext", 1, 0}));
    EXPECT_FALSE(empty.truncated);

    const std::string exact(1024, 'a');
    const auto at_limit = preview_text_file(write("a.rs", exact), base("a.rs"), "text", 1024);
    EXPECT_FALSE(at_limit.truncated);
    EXPECT_EQ(std::get<TextContent>(at_limit.content.value()).language, "rust");
    const auto over = preview_text_file(write("b.txt", exact + "b"), base("b.txt"), "text", 1024);
    EXPECT_TRUE(over.truncated);
    EXPECT_EQ(over.message, "Showing the first 1024 of 1025 bytes.");
    EXPECT_EQ(std::get<TextContent>(over.content.value()).text, exact);
    EXPECT_EQ(std::get<TextContent>(over.content.value()).total_bytes, 1025u);
    EXPECT_EQ(over.metadata.encoding, "UTF-8");
    // A limit below 1024 still reads 1024.
    EXPECT_FALSE(preview_text_file(write("c.txt", exact), base("c.txt"), "text", 10).truncated);

    const auto html = preview_text_file(write("x.html", "<p>"), base("x.html"), "html", 2097152);
    EXPECT_EQ(std::get<TextContent>(html.content.value()).language, "html");
}

TEST_F(TextPreview, OneFifthRule) {
    std::string twenty(100, 'a');
    for (int i = 0; i < 20; ++i) twenty[static_cast<std::size_t>(i)] = '\x01';
    std::string twenty_one = twenty;
    twenty_one[20] = '\x01';
    const auto shown = preview_text_file(write("20.txt", twenty), base("20.txt"), "text", 2097152);
    EXPECT_EQ(shown.status, PreviewStatus::ready);
    const auto refused = preview_text_file(write("21.txt", twenty_one), base("21.txt"), "text", 2097152);
    EXPECT_EQ(refused.status, PreviewStatus::unsupported);
    EXPECT_EQ(refused.message, "This file does not look like text and cannot be shown as plain text.");
    EXPECT_FALSE(refused.content);
    // Vertical tab and form feed pass the check but show as U+FFFD.
    const auto feeds = preview_text_file(write("f.txt", "\x0B\x0C\t"), base("f.txt"), "text", 2097152);
    EXPECT_EQ(std::get<TextContent>(feeds.content.value()).text, "\uFFFD\uFFFD\t");
    // A UTF-16 hint skips the check.
    PreviewDocument hinted = base("u.txt");
    hinted.metadata.encoding = "UTF-16 LE";
    EXPECT_EQ(preview_text_file(write("u.txt", std::string("a\0b\0", 4)), hinted, "text", 2097152).status,
              PreviewStatus::ready);
    const auto missing = preview_text_file((dir_.path() / "none.txt").string(), base("none.txt"), "text", 2097152);
    EXPECT_EQ(missing.status, PreviewStatus::error);
    EXPECT_EQ(missing.message, "The text file could not be read.");
    EXPECT_TRUE(missing.detail);
}

TEST(CsvGrid, StateMachine) {
    struct Case {
        std::string text;
        std::vector<std::vector<std::string>> rows;
        std::uint64_t total;
    };
    const Case cases[] = {
        {"a,\"b,c\"\r\nd", {{"a", "b,c"}, {"d"}}, 2},   {"ab\"c\"d,e", {{"ab\"c\"d", "e"}}, 1},
        {"\"a\"\"b\"x,y\n", {{"a\"bx", "y"}}, 1},       {"\"a\"", {{"a"}}, 1},
        {"a\n\nb\n\n\n", {{"a"}, {""}, {"b"}}, 3},      {"a;b\tc\n", {{"a;b\tc"}}, 1},
        {"\"x\ny\",z\rw\n", {{"x\ny", "z"}, {"w"}}, 2}, {"", {}, 0},
    };
    for (const auto& c : cases) {
        const CsvContent grid = parse_csv_text(c.text);
        EXPECT_EQ(grid.rows, c.rows) << c.text;
        EXPECT_EQ(grid.total_rows, c.total) << c.text;
        EXPECT_FALSE(grid.truncated) << c.text;
    }
}

TEST(CsvGrid, Caps) {
    std::string lines;
    for (int i = 0; i < 300; ++i) lines += "r" + std::to_string(i) + "\n";
    const CsvContent tall = parse_csv_text(lines);
    EXPECT_EQ(tall.rows.size(), 200u);
    EXPECT_EQ(tall.total_rows, 300u);
    EXPECT_TRUE(tall.truncated);
    std::string wide;
    for (int i = 0; i < 60; ++i) wide += (i ? "," : "") + std::to_string(i);
    const CsvContent cut = parse_csv_text(wide);
    ASSERT_EQ(cut.rows.size(), 1u);
    EXPECT_EQ(cut.rows[0].size(), 50u);
    EXPECT_EQ(cut.rows[0].back(), "49");
    EXPECT_TRUE(cut.truncated);
}

TEST(JsonPretty, LayoutAndDepth) {
    EXPECT_EQ(pretty_json(R"({"b":1,"a":[]})"), "{\n  \"a\": [],\n  \"b\": 1\n}");
    EXPECT_EQ(pretty_json(R"({"a":1,"a":{"c":[1.5,18446744073709551616,-0.0,true,null]}})"),
              "{\n  \"a\": {\n    \"c\": [\n      1.5,\n      1.8446744073709552e19,\n      -0.0,\n"
              "      true,\n      null\n    ]\n  }\n}");
    EXPECT_EQ(pretty_json(std::string(128, '[') + std::string(128, ']')).has_value(), true);
    EXPECT_FALSE(pretty_json(std::string(129, '[') + std::string(129, ']')));
    EXPECT_FALSE(pretty_json("{} x"));
}

TEST_F(TextPreview, JsonFiles) {
    const auto invalid = preview_json_file(write("deep.json", std::string(129, '[') + std::string(129, ']')),
                                           base("deep.json"), 2097152);
    EXPECT_EQ(invalid.status, PreviewStatus::ready);
    EXPECT_EQ(invalid.message, "This file is not valid JSON; showing it as text.");
    const auto& text = std::get<TextContent>(invalid.content.value());
    EXPECT_EQ(text.language, "json");
    EXPECT_EQ(text.total_bytes, 258u);

    const auto big = preview_json_file(write("big.json", "[" + std::string(3u << 20, ' ') + "]"), base("big.json"),
                                       2097152);
    const auto& raw = std::get<StructuredContent>(big.content.value());
    EXPECT_TRUE(raw.truncated);
    EXPECT_EQ(raw.text.size(), 2097152u);
    EXPECT_TRUE(big.truncated);
    EXPECT_EQ(big.message, "Showing the first 2097152 of 3145730 bytes.");
}

TEST(XmlReindent, Examples) {
    struct Case {
        const char *in, *out;
    };
    const Case cases[] = {
        {"<a><b>x</b></a>", "<a>\n  <b>x</b>\n</a>"},
        {"<?xml version='1.0'?><r><i/></r>", "<?xml version='1.0'?>\n<r>\n  <i/></r>"},
        {"<a><!-- c --></a>", "<a>\n  <!-- c --></a>"},
        {"  <a>\n  text  \n</a>", "<a>text</a>"},
        {"<a><b", "<a><b"},
        {"</x></y>", "</x>\n</y>"},
    };
    for (const auto& c : cases) EXPECT_EQ(reindent_xml(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace tervane::preview
