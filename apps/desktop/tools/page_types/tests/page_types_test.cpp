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
    ASSERT_TRUE(text.starts_with("// Generated")) << text;
    EXPECT_EQ(text.substr(text.find("\nexport")), expected);
}

TEST(PageTypes, CommandNamesSortedOnceEach) {
    const std::string text = command_names_module({"open_item", "get_settings", "open_item"});
    EXPECT_NE(text.find("export const COMMAND_NAMES = [\n  \"get_settings\",\n  \"open_item\",\n] as const;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("export type CommandName = (typeof COMMAND_NAMES)[number];"), std::string::npos) << text;
}

}  // namespace
}  // namespace tervane::page_types
