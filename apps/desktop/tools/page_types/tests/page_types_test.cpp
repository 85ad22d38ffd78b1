/*
 * Compares the TypeScript text generated from field tables and command shapes with literal
 * expected text. Sample records get their wire names from specialised field and enum tables; one
 * test renders them as a records module, another renders a commands module and sees the records it
 * reaches join the same collector, and the last gives two types one name and expects a throw. A
 * change to the generated wording must be matched in the expected strings here.
 */
#include <gtest/gtest.h>

#include "page_types/page_types.hpp"
#include "tervane/core/json_record_codec.hpp"

namespace tervane::page_types {
namespace {

enum class Shade { light, dark_blue, count };

struct Inner {
    std::uint32_t size = 0;
    bool operator==(const Inner&) const = default;
};

// The field options matter as much as the C++ types: nullable and omitted are both
// std::optional<std::string>, yet the first becomes a key that may hold null and the second a key
// that may be missing.
struct Outer {
    bool flag = false;
    float scale = 1.0f;
    std::string name;
    std::optional<std::string> nullable;
    std::optional<std::string> omitted;
    std::string omitted_text;
    std::vector<std::optional<std::int64_t>> counts;
    Shade shade = Shade::light;
    std::optional<Inner> inner;
    std::vector<Inner> inners;
    json::Value raw;
    bool operator==(const Outer&) const = default;
};

}  // namespace
}  // namespace tervane::page_types

namespace tervane::core::json {

template <>
struct EnumNames<page_types::Shade> {
    // Names stand in enumerator order, so dark_blue goes out as darkBlue. The count enumerator has
    // no name and must not appear in the generated union.
    static constexpr auto names = enum_table<page_types::Shade, std::string_view>({"light", "darkBlue"});
};

template <>
struct Fields<page_types::Inner> {
    static constexpr std::string_view name = "Inner";
    static constexpr auto list = std::tuple{field("size", &page_types::Inner::size)};
};

template <>
struct Fields<page_types::Outer> {
    using T = page_types::Outer;
    static constexpr std::string_view name = "Outer";
    static constexpr auto list = std::tuple{
        field("flag", &T::flag),
        field("scale", &T::scale),
        field("name", &T::name, required),
        field("nullable", &T::nullable),
        field("omitted", &T::omitted, omit_empty),
        field("omittedText", &T::omitted_text, omit_empty),
        field("counts", &T::counts),
        field("shade", &T::shade),
        field("inner", &T::inner),
        field("inners", &T::inners),
        field("raw", &T::raw),
    };
};

}  // namespace tervane::core::json

namespace tervane::page_types {
namespace {

// Each member as the writers put it on the wire: an absent optional as null, an empty
// omit_empty member left out, nested records by their own interface.
TEST(PageTypes, MembersTakeTheFormTheWritersGiveThem) {
    TypeScriptTypes types;
    types.add<Outer>();
    types.add<Inner>();  // already reached through Outer: written once
    const std::string text = types.module_text();
    // Inner comes before Outer because interfaces are kept in a map ordered by name, whatever
    // order they were added in. The parentheses in counts are needed: number | null[] would mean
    // one number or an array of nulls.
    const std::string expected =
        "\nexport interface Inner {\n"
        "  size: number;\n"
        "}\n"
        "\nexport interface Outer {\n"
        "  flag: boolean;\n"
        "  scale: number;\n"
        "  name: string;\n"
        "  nullable: string | null;\n"
        "  omitted?: string;\n"
        "  omittedText?: string;\n"
        "  counts: (number | null)[];\n"
        "  shade: \"light\" | \"darkBlue\";\n"
        "  inner: Inner | null;\n"
        "  inners: Inner[];\n"
        "  raw: unknown;\n"
        "}\n";
    // Only the start of the heading is checked; the comparison below begins at the first line
    // break followed by an export, so the rest of the heading may change freely.
    ASSERT_TRUE(text.starts_with("// Generated")) << text;
    EXPECT_EQ(text.substr(text.find("\nexport")), expected);
}

// Each command once, in byte order, with its keys and result; the records they name imported,
// and a row without a declared signature typed as unknown rather than guessed.
TEST(PageTypes, CommandsCarryTheirArgumentsAndResults) {
    TypeScriptTypes types;
    std::vector<CommandShape> commands;
    commands.push_back({.name = "open_item",
                        .declared = true,
                        .arguments = {{"path", &json::describe<std::string>, false}},
                        .result = nullptr});
    // Declared without arguments, which gives Record<string, never>: the page then cannot pass a
    // key at all.
    commands.push_back({.name = "get_outer", .declared = true, .arguments = {}, .result = &json::describe<Outer>});
    // Two separate sources make limit optional: the flag adds the question mark and the
    // std::optional type adds null, giving "limit?: number | null". A null type marks onBatch as a
    // channel.
    commands.push_back(
        {.name = "list_stream",
         .declared = true,
         .arguments = {{"limit", &json::describe<std::optional<std::uint32_t>>, true}, {"onBatch", nullptr, false}},
         .result = &json::describe<std::vector<Inner>>});
    // The null result means unknown here, while for open_item it means null: the declared flag
    // decides which.
    commands.push_back({.name = "bare", .declared = false, .arguments = {}, .result = nullptr});
    // Repeats open_item, so that the expected lists, which hold it once, also prove that
    // duplicates are dropped.
    commands.push_back(commands.front());
    const std::string text = commands_module(std::move(commands), types);
    // Each piece is searched for on its own, so text between the pieces is not pinned down, but
    // the order within each list is.
    for (const std::string_view expected : {
             "import type {\n  Inner,\n  Outer,\n} from \"./records\";\n",
             "export const COMMAND_NAMES = [\n  \"bare\",\n  \"get_outer\",\n  \"list_stream\",\n  \"open_item\",\n] "
             "as const;\n",
             "export type CommandName = (typeof COMMAND_NAMES)[number];\n",
             "export interface CommandArguments {\n  bare: Record<string, unknown>;\n  get_outer: Record<string, "
             "never>;\n"
             "  list_stream: { limit?: number | null; onBatch: ChannelArgument };\n  open_item: { path: string };\n}\n",
             "export interface CommandResults {\n  bare: unknown;\n  get_outer: Outer;\n  list_stream: Inner[];\n"
             "  open_item: null;\n}\n",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nin\n" << text;
    // Nothing was added to types by hand: Outer got there because get_outer answers with it.
    EXPECT_NE(types.module_text().find("export interface Outer {"), std::string::npos);
}

struct Twin {
    bool set = false;
    bool operator==(const Twin&) const = default;
};

}  // namespace
}  // namespace tervane::page_types

namespace tervane::core::json {
// A specialisation has to stand in a namespace that encloses its template, hence the closing and
// reopening around it. The name is deliberately that of the other record, while the member
// differs.
template <>
struct Fields<page_types::Twin> {
    static constexpr std::string_view name = "Inner";
    static constexpr auto list = std::tuple{field("set", &page_types::Twin::set)};
};
}  // namespace tervane::core::json

namespace tervane::page_types {
namespace {

// One page type must not stand for two back-end records.
TEST(PageTypes, TwoRecordsOfOneNameAreRefused) {
    TypeScriptTypes types;
    types.add<Inner>();
    // Adding Inner again would be accepted, as the first test shows; the clash comes from a
    // different record under the same name.
    EXPECT_THROW(types.add<Twin>(), RecordNameClash);
}

}  // namespace
}  // namespace tervane::page_types
