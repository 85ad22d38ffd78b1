/*
 * Pins the exact compact JSON of tags and smart folders: member names, their order, members left
 * out when unset, and the escaping of strings.
 */
#include <optional>

#include <gtest/gtest.h>

#include "tervane/search/smart_folder.hpp"
#include "tervane/search/tag_entry.hpp"

namespace tervane::search {
namespace {

namespace json = core::json;

TEST(SearchRecords, TagEntryAndSmartFolderGoldenForms) {
    // The count is the largest unsigned 32-bit value, which must not come out negative.
    EXPECT_EQ(json::to_compact(TagEntry{"t-red", "Red", "#ff3b30", true, 4294967295u}),
              R"({"id":"t-red","name":"Red","color":"#ff3b30","builtin":true,"count":4294967295})");

    // The values follow the declaration order of the struct. An optional without a value leaves
    // its member out entirely instead of writing null.
    SmartFolder folder{"sf1",        "Photos", std::nullopt, std::nullopt,  "kind:image",
                       {"/home/u"},  "all",    std::nullopt, std::nullopt,  std::nullopt,
                       std::nullopt, false,    -1,           1700000000000, 1700000000001};
    EXPECT_EQ(json::to_compact(folder),
              R"({"id":"sf1","name":"Photos","query":"kind:image","scopes":["/home/u"],"matchMode":"all",)"
              R"("pinned":false,"sortOrder":-1,"createdAt":1700000000000,"updatedAt":1700000000001})");
    folder = {"sf2", "Docs", "star", "#00ff00", "ext:pdf", {}, "any", "grid", "name", "asc", "kind", true, 2, 1, 2};
    // An empty scopes list still appears, as []; only unset optionals vanish.
    EXPECT_EQ(json::to_compact(folder),
              R"({"id":"sf2","name":"Docs","icon":"star","color":"#00ff00","query":"ext:pdf","scopes":[],)"
              R"("matchMode":"any","viewMode":"grid","sortKey":"name","sortDir":"asc","groupBy":"kind",)"
              R"("pinned":true,"sortOrder":2,"createdAt":1,"updatedAt":2})");
}

TEST(SearchRecords, StringsEscapeOnlyWhatJsonRequires) {
    // Control characters with a short escape use it, the others take the four-digit form; the
    // slash and the non-ASCII characters pass unchanged.
    const TagEntry tag{"q\"b\\s/", "\b\t\n\f\r\x01\x1f é ✓", "#000000", false, 0};
    EXPECT_EQ(json::to_compact(tag),
              "{\"id\":\"q\\\"b\\\\s/\",\"name\":\"\\b\\t\\n\\f\\r\\u0001\\u001f é ✓\","
              "\"color\":\"#000000\",\"builtin\":false,\"count\":0}");
}

}  // namespace
}  // namespace tervane::search
