// The JSON reader with its default and its strict options; a document that reads is written
// compact and pretty, and each text reads back to an equal tree.
#include "tervane/core/json.hpp"
#include "tervane/core/json_writer.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace json = tervane::core::json;
using tervane::testing::fuzz_require;

namespace {

void check_round_trip(const json::Value& tree) {
    for (const auto style : {json::TextStyle::compact, json::TextStyle::pretty}) {
        json::TextWriter writer(style);
        json::write_value(writer, tree);
        auto again = json::parse(writer.text());
        fuzz_require(again.has_value(), "the writer's text parses");
        fuzz_require(*again == tree, "the writer's text reads back equal");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = tervane::testing::fuzz_text(data, size);
    if (auto tree = json::parse(text)) check_round_trip(*tree);
    const json::ParseOptions strict{.allow_byte_order_mark = true, .refuse_duplicate_keys = true};
    (void)json::parse(text, strict);
    return 0;
}
