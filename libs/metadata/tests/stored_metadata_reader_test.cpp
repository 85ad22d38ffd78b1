/*
 * Holds the quick reader of stored metadata to the results of the general strict JSON reader. One
 * test sends records through the writer and back, and the other runs both readers over awkward
 * JSON texts and compares them. The quick reader may decline a text by returning nothing, but it
 * may not accept one with a different result.
 */
#include <gtest/gtest.h>

#include "tervane/core/json_codec.hpp"
#include "tervane/metadata/extracted_metadata.hpp"

using namespace tervane;
using namespace tervane::metadata;

namespace {

// The general strict reader alone, as the cache read before the quick one.
std::optional<ExtractedMetadata> general(std::string_view text) {
    core::json::ParseOptions options;
    // Without this option a repeated key would not count as an error, and the duplicate-key cases
    // below would have another reference result.
    options.refuse_duplicate_keys = true;
    auto read = core::json::read_text<ExtractedMetadata>(text, options);
    if (!read) return std::nullopt;
    return std::move(*read);
}

ExtractedMetadata full_record() {
    ExtractedMetadata m;
    m.mime = "image/jpeg";
    m.kind_label = "JPEG Image";
    m.dimensions = "640 \u00d7 480";
    // The largest 64-bit value loses digits if it passes through a double, so it shows that
    // integers are read as integers.
    m.duration_ms = UINT64_MAX;
    m.title = "quote \" backslash \\ tab \t line\n nul \u0001 \U0001F600";
    m.width = UINT32_MAX;
    m.height = 0;
    // 0xff never occurs in UTF-8, and EF B7 90 encodes U+FDD0, a noncharacter. Both must come back
    // unchanged.
    m.camera = std::string("bad \xff byte and \xef\xb7\x90 mark");
    m.details = {{"Kind", "JPEG Image"}, {"Title", "x"}};
    return m;
}

TEST(StoredMetadataReader, ReadsWhatTheWriterWrites) {
    for (const auto& record : {ExtractedMetadata{}, full_record()}) {
        const auto text = serialize_extracted_metadata(record);
        // An empty result differs from the record, so the quick reader may not decline what the
        // writer produces.
        EXPECT_EQ(read_stored_metadata(text), record) << text;
        EXPECT_EQ(deserialize_extracted_metadata(text).value(), record);
    }
}

// Whatever the quick reader accepts, the general reader reads the same; what it declines, the
// general reader still decides.
TEST(StoredMetadataReader, NeverDiffersFromTheGeneralReader) {
    // No expected values are listed, because general() supplies them at run time. The width rows
    // sit on both sides of the 32-bit limit, 4294967295 and 4294967296.
    const std::string_view cases[] = {
        R"({"title":"a","title":"b"})",
        R"({"width":4294967296})",
        R"({"width":4294967295})",
        R"({"width":01})",
        R"({"width":1.0})",
        R"({"width":1e2})",
        R"({"width":-1})",
        R"({"width":"1"})",
        R"({"title":null})",
        R"({"unknown":{"a":1,"a":2}})",
        R"({"unknown":[1,2]})",
        R"({"details":[{"label":"a"}]})",
        R"({"details":[{"value":"v","label":"l"}]})",
        R"({"details":[{"label":"l","value":"v","extra":1}]})",
        R"({"details":[{"label":"l","label":"m","value":"v"}]})",
        R"({"details":[]})",
        R"({"details":[],})",
        R"({"title":"\ud83d\ude00"})",
        R"({"title":"\ud83d"})",
        R"({"title":"\udc00x"})",
        R"({"title":"\u00e9\/"})",
        "{\"title\":\"raw\x01control\"}",
        "{\"title\":\"bad \xc3\x28 utf8\"}",
        R"( { "title" : "a" , "width" : 7 }  )",
        R"({"title":"a"} x)",
        R"({"title":"a"}{})",
        R"([])",
        R"({})",
        R"({)",
        R"({"title":"unterminated)",
        R"({"title":"\x"})",
    };
    for (const auto text : cases) {
        const auto quick = read_stored_metadata(text);
        const auto strict = general(text);
        // Declining is allowed. Once the quick reader accepts, the check also fails if the strict
        // one refused the text.
        if (quick) {
            EXPECT_EQ(quick, strict) << text;
        }
        // Here the outcome must match in both directions, for refused texts too.
        EXPECT_EQ(deserialize_extracted_metadata(text).has_value(), strict.has_value()) << text;
        if (strict) {
            EXPECT_EQ(deserialize_extracted_metadata(text).value(), *strict) << text;
        }
    }
}

}  // namespace
