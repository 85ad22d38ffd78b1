/*
 * Checks that a fault met while reading JSON into a record is reported with its line and column in
 * the source text. Faults come from two stages, the parser and the typed reader, and both must end
 * in the same kind of place.
 */
#include <gtest/gtest.h>

#include "tervane/core/json_located_read.hpp"
#include "tervane/core/json_record_codec.hpp"

namespace tervane::core::json {

struct LocatedItem {
    std::string id;
    std::vector<std::string> tags;
};
struct LocatedRoot {
    std::uint32_t version = 1;
    std::vector<LocatedItem> items;
    std::optional<LocatedItem> extra;
};

// The specialization has to stand in the namespace of the template, outside the unnamed one, so
// the two structs live there as well.
template <>
struct Fields<LocatedItem> {
    static constexpr std::string_view name = "LocatedItem";
    static constexpr auto list = std::tuple{field("id", &LocatedItem::id), field("tags", &LocatedItem::tags)};
};
template <>
struct Fields<LocatedRoot> {
    static constexpr std::string_view name = "LocatedRoot";
    static constexpr auto list = std::tuple{field("version", &LocatedRoot::version),
                                            field("items", &LocatedRoot::items), field("extra", &LocatedRoot::extra)};
};

namespace {

TEST(JsonLocatedRead, ReadFaultsArePlacedAtTheFailingValue) {
    struct Case {
        std::string_view text, error;
    };
    const Case cases[] = {
        {R"({"version": -1})", "invalid value: integer `-1`, expected u32 at line 1 column 14"},
        {"{\n  \"items\": [\n    {\"id\": \"a\"},\n    {\"id\": null}\n  ]\n}",
         "invalid type: null, expected a string at line 4 column 15"},
        {"{\"items\": [{\"tags\": [\"x\", 7]}]}", "invalid type: integer `7`, expected a string at line 1 column 27"},
        {R"({"extra": {"id": true}})", "invalid type: boolean `true`, expected a string at line 1 column 21"},
        // A key that is not a field is never looked at, whatever its value.
        {R"({"skip": [null], "items": 3})", "invalid type: integer `3`, expected a sequence at line 1 column 27"},
        {"[]", "<ok>"},
        {"\"x\"", "invalid type: string \"x\", expected struct LocatedRoot at line 1 column 3"},
    };
    for (const auto& c : cases) {
        auto read = read_text_located<LocatedRoot>(c.text);
        EXPECT_EQ(read ? std::string("<ok>") : read.error(), c.error) << c.text;
    }
}

TEST(JsonLocatedRead, ParseFaultsKeepTheParsersPlace) {
    ParseOptions strict;
    strict.refuse_duplicate_keys = true;
    auto read = read_text_located<LocatedRoot>("{\"version\": 1,\n \"version\": 1}", strict);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "duplicate key `version` at line 2 column 10");
}

}  // namespace
}  // namespace tervane::core::json
