// The smart-folder, recent-search and external-index commands through tervane-invoke, as the
// page calls them: their argument keys, answers and refusals.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "running_invoke.hpp"
#include "stores_fixture.hpp"
#include "tervane/core/json.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;
using testing::answered_call;
using testing::RunningInvoke;

class SavedSearchInvoke : public testing::StoreTest {};

TEST_F(SavedSearchInvoke, SmartFoldersRecentsAndTheExternalIndexAnswerThePage) {
    // HOME points below the test's root, so whatever the tool derives from it stays out of the
    // real home folder.
    RunningInvoke tool(root(), {"HOME=" + (root() / "home").string()});
    ASSERT_TRUE(tool.started());
    // A null id asks for a new folder, and the answer carries the id it was given. The name is
    // stored without its outer spaces.
    const json::Value saved = answered_call(
        tool, "save_smart_folder", {{"input", {{"name", " Reports "}, {"query", "kind:document"}, {"id", nullptr}}}});
    ASSERT_TRUE(saved.contains("resolve")) << json::to_compact(saved);
    const std::string id = saved["resolve"]["id"];
    EXPECT_EQ(saved["resolve"]["name"], "Reports");
    // The copy is an entry of its own with its own id, which the reordering below relies on.
    const json::Value copy = answered_call(tool, "duplicate_smart_folder", {{"id", id}})["resolve"];
    EXPECT_EQ(copy["name"], "Reports Copy");
    // The ids are sent in the wanted order, copy first, and the answer is the list in that order.
    const json::Value order = answered_call(tool, "reorder_smart_folders",
                                            {{"orderedIds", {copy["id"], id}}})["resolve"];
    EXPECT_EQ(order[0]["name"], "Reports Copy");
    EXPECT_EQ(answered_call(tool, "list_smart_folders", json::Value::object())["resolve"].size(), 2u);

    // A null path selects the default file. The answer says where that is, so the page can show it
    // without knowing the rule.
    const json::Value exported = answered_call(tool, "export_smart_folders", {{"path", nullptr}})["resolve"];
    EXPECT_EQ(exported["count"], 2);
    EXPECT_TRUE(fs::is_regular_file(exported["path"].get<std::string>())) << json::to_compact(exported);
    EXPECT_EQ(fs::path(exported["path"].get<std::string>()).filename(), "saved-searches.json");
    // Without a path, the import reads the file just exported. Both folders still exist at this
    // point, yet they count as imported and not as skipped, so a name already in use is no reason
    // to pass an entry over.
    const json::Value imported = answered_call(tool, "import_smart_folders", json::Value::object())["resolve"];
    EXPECT_EQ(imported["imported"], 2);
    EXPECT_EQ(imported["skipped"], 0);
    EXPECT_EQ(answered_call(tool, "delete_smart_folder", {{"id", id}})["resolve"], true);
    // Deleting an id that is gone answers false instead of rejecting. It also shows that the
    // import did not bring the old id back.
    EXPECT_EQ(answered_call(tool, "delete_smart_folder", {{"id", id}})["resolve"], false);
    // The name is acceptable; the lone opening parenthesis is what gets the folder refused, so
    // queries are checked on saving.
    const json::Value bad = answered_call(tool, "save_smart_folder", {{"input", {{"name", "x"}, {"query", "("}}}});
    EXPECT_EQ(bad["reject"]["message"], "The Smart Folder query is not valid.");

    // Recording answers with the updated list, which spares the page a second call. The query is
    // trimmed like a folder's name.
    EXPECT_EQ(answered_call(tool, "record_recent_search", {{"query", " Tax "}})["resolve"][0]["query"], "Tax");
    EXPECT_EQ(answered_call(tool, "list_recent_searches", json::Value::object())["resolve"].size(), 1u);
    EXPECT_EQ(answered_call(tool, "clear_recent_searches", json::Value::object())["resolve"], json::Value::array());
    EXPECT_TRUE(answered_call(tool, "record_recent_search", {{"query", 5}}).contains("reject"));

    // The connector is listed even where it cannot be used, with available set to false, so the
    // page can show it as switched off.
    const json::Value connectors = answered_call(tool, "list_external_index_connectors",
                                                 json::Value::object())["resolve"];
    ASSERT_EQ(connectors.size(), 1u);
    EXPECT_EQ(connectors[0]["id"], "windows-search");
    EXPECT_EQ(connectors[0]["available"], false);
    json::Value refused = answered_call(tool, "search_external_index",
                                        {{"connector", "windows-search"}, {"query", "report"}})["reject"];
    EXPECT_EQ(refused["code"], "PROVIDER_UNSUPPORTED");
    EXPECT_EQ(refused["message"], "Windows Search is not available on this system.");
    // An unknown connector is refused by its id, with a message other than the one for a known but
    // unavailable connector. The empty query and the null limit do not get in the way of that
    // answer.
    refused = answered_call(tool, "search_external_index",
                            {{"connector", "other"}, {"query", ""}, {"limit", nullptr}})["reject"];
    EXPECT_EQ(refused["message"], "External index connector 'other' is not available on Windows.");
    EXPECT_EQ(tool.finish(), 0);
}

}  // namespace
}  // namespace tervane::desktop
